// The character message handlers against a game server peer: moves and
// their paths, walking up to act or pick up, attacks, deaths, players
// arriving and leaving, and the player's status changes.

#include <gtest/gtest.h>

#include <optional>

#include "client/scene/world_pick.h"
#include "client/world/path_finder.h"
#include "tests/client/character/char_messages_fixture.h"
#include "tests/support/item_templates.h"
#include "tests/support/log_lines.h"

using namespace char_messages_test;

namespace {

// A move's target field can hold a character's handle or a ground item's, so the tests give each
// kind its own number.
constexpr std::uint32_t kOther = 2, kMonster = 300, kVendor = 400, kGround = 900;

// Game message 102.
Bytes Move(std::uint32_t handle, std::uint16_t fromX, std::uint16_t fromZ, std::uint16_t toX, std::uint16_t toZ,
           std::uint32_t target = 0, std::uint8_t act = 0, std::uint8_t run = 0) {
  using R = gGameMsg::MoveRep;
  // Offsets and size come from the handler's own layout type, so these bodies follow it if a field
  // moves.
  return Body(R::kSize, [&](gBodyWriter& w) {
    w.U32(R::kHandle, handle);
    w.U32(R::kTarget, target);
    w.U8(R::kAct, act);
    w.U16(R::kFromX, fromX);
    w.U16(R::kFromZ, fromZ);
    w.U16(R::kToX, toX);
    w.U16(R::kToZ, toZ);
    w.U8(R::kRun, run);
  });
}

// A lone 32-bit value serves as a handle in deletions, as the new amount in HP and MP changes, and
// as the expected payload of the question for an unknown character.
Bytes Value(std::uint32_t v) {
  return Body(4, [&](gBodyWriter& w) { w.U32(0, v); });
}
// The new total comes first and the signed difference second. A loss travels as two's complement:
// -120 is written as 0xFFFFFF88.
Bytes Change(std::uint32_t value, std::int32_t change) {
  return Body(8, [&](gBodyWriter& w) {
    w.U32(0, value);
    w.U32(4, static_cast<std::uint32_t>(change));
  });
}

// Adds a frame step and builders for ground and bag items to the shared fixture. The builders
// write straight into Chars() and Player(), past the message handlers, so a test can set up a
// state without relying on the messages it is checking.
class CharActTest : public CharMessagesFixture {
 protected:
  // Both clocks must be set before the queue is processed, because queued work such as a delayed
  // death is compared with the frame's time.
  void RunFrame(std::uint32_t ms) {
    frameStartMs = frameClockMs = ms;
    Queue().Process();
  }
  // A ground item of index 30, type `kind`, `count` at (x, z).
  static void GroundItem(float x, float z, std::uint16_t index = 30, std::uint16_t kind = 2, std::uint16_t count = 1) {
    // Handle, index, kind and count go into the raw record at fixed offsets, while the position is
    // kept beside it in x and z. A change to the record's layout has to be made here too.
    auto g = std::make_unique<gCharCtrl::GroundItem>();
    gBodyWriter w(g->record.data(), g->record.size());
    w.U32(0, kGround);
    w.U16(4, index);
    w.U16(6, kind);
    w.U16(18, count);
    g->x = x;
    g->z = z;
    // Storing under the same key replaces the earlier item, so one test can call this several
    // times and still have a single item on the ground.
    Chars().m_groundItems[kGround] = std::move(g);
  }
  // Puts an item into the player's bag with its top left cell at column x, row y, and a size of w
  // by h cells. The bag owns it, so the returned reference ends with m_items.clear().
  static gPlayerItem& Item(std::uint32_t handle, std::uint16_t kind, std::uint32_t index, int x, int y, int w = 1,
                           int h = 1, std::uint16_t count = 1) {
    auto item = std::make_unique<gPlayerItem>();
    item->dwItemHandle = handle;
    item->nKind = kind;
    item->dwItemIDX = index;
    item->nX = static_cast<std::uint8_t>(x);
    item->nY = static_cast<std::uint8_t>(y);
    item->nWidth = static_cast<std::uint8_t>(w);
    item->nHeight = static_cast<std::uint8_t>(h);
    item->nCount = count;
    Player().m_items.push_back(std::move(item));
    return *Player().m_items.back();
  }
};

// The question carries the same handle that the move named, and no character is created until an
// answer comes.
TEST_F(CharActTest, AMoveOfAnUnknownCharacterAsksForItAndMovesNothing) {
  Dispatch(gGameMsg::vp_move_rep, Move(77, 2000, 2000, 2500, 2000));
  const auto sent = SentOne();
  EXPECT_EQ(sent.id, gGameMsg::vp_playerinfo_ask);
  EXPECT_EQ(sent.payload, Value(77));
  EXPECT_FALSE(Chars().FindChar(77));
}

// On either axis 9900 is the last destination accepted and 9901 the first refused. A refused move
// has no side effect at all, which is why the unknown handle 77 is tried with a bad destination as
// well.
TEST_F(CharActTest, ADestinationPastTheGridLessOneTileIsIgnoredWhole) {
  gCharInst& other = AddPlayer(kOther, 9000, 9000);
  Dispatch(gGameMsg::vp_move_rep, Move(kOther, 9000, 9000, 9901, 9000));
  Dispatch(gGameMsg::vp_move_rep, Move(kOther, 9000, 9000, 9000, 9901));
  // Checked before the good move is sent, since that one starts the walk and would hide a wrongly
  // accepted one.
  EXPECT_EQ(other.m_animType, AT_STAND);
  Dispatch(gGameMsg::vp_move_rep, Move(kOther, 9000, 9000, 9900, 9000));
  EXPECT_EQ(other.m_animType, AT_WALK);
  Dispatch(gGameMsg::vp_move_rep, Move(77, 5000, 5000, 9901, 5000));
  EXPECT_TRUE(Sent().empty());  // not even the question for the unknown handle
}

// The limit itself is still tolerated: 300 units off the reported start stays, 300.5 is put back.
// The cases try x upwards and z downwards, so both axes and both signs of the difference are
// covered.
TEST_F(CharActTest, AnotherCharacterIsPutBackOnTheReportedStartBeyond300Units) {
  gCharInst& other = AddPlayer(kOther, 5000, 5000);
  struct Case {
    float x, z, wantX, wantZ;
  } cases[] = {
      {5300.5f, 5000, 5000, 5000}, {5300, 5000, 5300, 5000}, {5000, 4699.5f, 5000, 5000}, {5000, 4700, 5000, 4700}};
  for (const Case& c : cases) {
    // One character serves all the cases, so its place is set anew each time. No frame runs after
    // the message, so m_pos shows the correction alone and no walking.
    other.m_pos = gVector3(c.x, 0, c.z);
    Dispatch(gGameMsg::vp_move_rep, Move(kOther, 5000, 5000, 6000, 5000));
    EXPECT_FLOAT_EQ(other.m_pos.x, c.wantX) << c.x << "," << c.z;
    EXPECT_FLOAT_EQ(other.m_pos.z, c.wantZ) << c.x << "," << c.z;
  }
  // It stands 400 units from the reported start, which would move any other character back.
  own_->m_pos = gVector3(2400, 0, 2000);  // the player's own character is never corrected
  Dispatch(gGameMsg::vp_move_rep, Move(kOwn, 2000, 2000, 3000, 2000));
  EXPECT_FLOAT_EQ(own_->m_pos.x, 2400);
}

TEST_F(CharActTest, APathOf64StepsIsTakenAndOneOf65IsNot) {
  // Two walls with their gaps at opposite ends: the path runs a zigzag from
  // row 30 to row 34, its length set by the first wall's length.
  struct Layout {
    int wall, goalColumn;
  };
  // Lays out the grid and returns the step count, or 0 without a path. The start is column 3, row
  // 30. The wall in row 31 covers columns 0 to `wall`, and the one in row 33 leaves only column 0
  // open. The path must go right around the first, back left through the second, then on to the
  // goal column in row 34.
  auto steps = [](const Layout& l) {
    FlatGrid(100, 100);
    for (int x = 0; x <= l.wall; ++x) TileAt(x * 100 + 50.0f, 3150).flags |= TILE_BLOCKED;
    for (int x = 1; x < 100; ++x) TileAt(x * 100 + 50.0f, 3350).flags |= TILE_BLOCKED;
    gPathFinder finder;
    if (!finder.FindPath(350, 3050, l.goalColumn * 100 + 50, 3450)) return 0;
    return finder.GetStepCount();
  };
  std::optional<Layout> steps64, steps65;
  // The layouts are searched for instead of being written down, because the exact count depends on
  // how the path finder cuts corners. A longer first wall stretches the detour, and the goal
  // column varies the end. The first layout of each length is kept.
  for (int wall = 10; wall <= 34; ++wall)
    for (int g = 0; g <= 6; ++g) {
      const int n = steps({wall, g});
      if (n == 64 && !steps64) steps64 = Layout{wall, g};
      if (n == 65 && !steps65) steps65 = Layout{wall, g};
    }
  // Without one layout of each length the loop below would have nothing to compare.
  ASSERT_TRUE(steps64 && steps65);
  for (const auto& [layout, taken] : {std::pair{*steps64, true}, std::pair{*steps65, false}}) {
    // Called for its effect on the grid: the search left the walls of its last layout standing,
    // and the move has to meet the chosen ones.
    steps(layout);
    const auto goalX = static_cast<std::uint16_t>(layout.goalColumn * 100 + 50);
    gCharInst& other = AddPlayer(kOther, 350, 3050);
    // A known pose makes the refused move visible, since the character must still be standing
    // afterwards.
    other.SetAnimType(AT_STAND);
    Dispatch(gGameMsg::vp_move_rep, Move(kOther, 350, 3050, goalX, 3450));
    EXPECT_EQ(other.m_animType, taken ? int{AT_WALK} : int{AT_STAND}) << layout.wall;
    EXPECT_EQ(other.m_path.GetStepCount(), taken ? 63 : 0) << layout.wall;  // the first step is taken at once
    Chars().RemovePlayer(kOther);
  }
}

// The target's radius is 60, so kind 100 is in reach up to 60 + 500 = 560 units and kind 1 up to
// 60 + 150 = 210; one unit more means walking. With act 128 a target in reach brings neither an
// attack nor a walk, while one out of reach is still approached.
TEST_F(CharActTest, AMoveToActIsInReachWithinTheTargetsRadiusPlus500ForVendorsAnd150ForMonsters) {
  struct Case {
    std::uint16_t kind;
    float distance;
    std::uint8_t act;
    bool attacks, walks;
  } cases[] = {
      {100, 560, 0, true, false}, {100, 561, 0, false, true},  {1, 210, 0, true, false},
      {1, 211, 0, false, true},   {1, 210, 128, false, false}, {1, 211, 128, false, true},
  };
  // Both characters are made anew for each case, so no attack target or walk carries over into the
  // next.
  for (const Case& c : cases) {
    gCharInst& actor = AddPlayer(kOther, 5000, 5000);
    gCharInst& target = Monster(kMonster, 5000 + c.distance, 5000, c.kind, 60);
    Dispatch(gGameMsg::vp_move_rep, Move(kOther, 5000, 5000, 6000, 5000, kMonster, c.act));
    EXPECT_EQ(actor.m_attackTarget == static_cast<std::int32_t>(kMonster), c.attacks) << c.kind << " " << c.distance;
    EXPECT_EQ(gCharInstAct(&actor).IsAttackAnim() != 0, c.attacks) << c.kind << " " << c.distance;
    EXPECT_EQ(actor.m_animType == AT_WALK, c.walks) << c.kind << " " << c.distance;
    // The approach target is remembered only while walking to it; -1 stands for none.
    EXPECT_EQ(actor.m_approachTarget, c.walks ? static_cast<std::int32_t>(kMonster) : -1);
    Chars().RemovePlayer(kOther);
    Chars().RemovePlayer(target.m_handle);
  }
}

TEST_F(CharActTest, APickUpWithinReachGoesOntoAFittingStackIntoAFreeCellOrForMoneyAnywhere) {
  using R = gGameMsg::PickupAsk;
  // Builds the request expected for the ground item. The stack field names the bag item to add to,
  // and is 0 when the item goes into a cell of its own.
  auto pickup = [](std::uint16_t column, std::uint16_t row, std::uint32_t stack) {
    return Body(R::kSize, [&](gBodyWriter& w) {
      w.U32(R::kItem, kGround);
      w.U16(R::kColumn, column);
      w.U16(R::kRow, row);
      w.U32(R::kStack, stack);
    });
  };
  // The item lies 199 units from the start, just inside the reach of 200, so the request must go
  // out without a walk.
  const Bytes move = Move(kOwn, 2000, 2000, 2199, 2000, kGround, 1);
  GroundItem(2199, 2000);
  // The stack sits at column 4, row 2, and both its cell and its handle 777 must come back in the
  // request.
  Item(777, 2, 30, 4, 2, 1, 1, 3);  // a stack of 3 of the same potion
  Dispatch(gGameMsg::vp_move_rep, move);
  EXPECT_EQ(SentOne().payload, pickup(4, 2, 777));

  Player().m_items.clear();
  testing_support::AddModelTemplate(40, 1, 1, 0);  // items with a model take their cells
  // An item 2 columns wide and 10 rows high fills columns 0 and 1 from top to bottom, so the first
  // free cell is column 2, row 0.
  Item(1, 9, 40, 0, 0, 2, 10);                     // the first two columns are taken
  Dispatch(gGameMsg::vp_move_rep, move);
  EXPECT_EQ(SentOne().payload, pickup(2, 0, 0));

  Player().m_items.clear();
  // At 8 by 10 cells this one item covers the whole bag.
  Item(1, 9, 40, 0, 0, 8, 10);  // the grid is full
  Dispatch(gGameMsg::vp_move_rep, move);
  EXPECT_TRUE(Sent().empty());
  // The player is told that there is not enough room to store the item, and no request is sent.
  EXPECT_EQ(Lines().back(), "아이템을 저장할 공간이 부족합니다.");

  // The bag is still full from the step before, so a request here proves that money skips the
  // search for a cell. Its column, row and stack are all 0.
  GroundItem(2199, 2000, 1, 1);  // money needs no place
  Dispatch(gGameMsg::vp_move_rep, move);
  EXPECT_EQ(SentOne().payload, pickup(0, 0, 0));

  GroundItem(2201, 2000);  // beyond 200 units the player walks to it
  Dispatch(gGameMsg::vp_move_rep, Move(kOwn, 2000, 2000, 2201, 2000, kGround, 1));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(own_->m_animType, AT_WALK);
  // Unlike a walk to a character, which stores that character's handle, a walk to a ground item
  // leaves 0 here.
  EXPECT_EQ(own_->m_approachTarget, 0);
}

// The item's index 555 has no template to give a size. The bag item covers rows 0 to 8 of all
// eight columns, so only something one cell high still fits, and the request must name row 9.
TEST_F(CharActTest, AGroundItemWithoutATemplateIsPickedUpAsOneCell) {
  GroundItem(2100, 2000, 555);
  testing_support::AddModelTemplate(40, 1, 1, 0);
  Item(1, 9, 40, 0, 0, 8, 9);  // only the last row is free
  Dispatch(gGameMsg::vp_move_rep, Move(kOwn, 2000, 2000, 2100, 2000, kGround, 1));
  const auto sent = SentOne();
  EXPECT_EQ(gBodyReader(sent.payload.data(), sent.payload.size()).U16(gGameMsg::PickupAsk::kRow), 9);
}

// When byte 5 is set, the cause picks the wait: 1000 ms for 23, 1500 for 28, 2000 for 25 and 27.
// When it is 0 the cause does not matter, as the first case shows with cause 28 and no wait.
TEST_F(CharActTest, ADeathIsShownAfterItsDelayAndThePendingBlowsLandFirst) {
  struct Case {
    std::uint8_t delayed;
    std::uint16_t cause;
    std::uint32_t delay;
  } cases[] = {{0, 28, 0}, {1, 23, 1000}, {1, 28, 1500}, {1, 25, 2000}, {1, 27, 2000}};
  std::uint32_t now = 100000;
  for (const Case& c : cases) {
    gCharInst& monster = Monster(kMonster, 3000, 3000);
    // The clock is set before the message arrives, because the delay counts from that moment.
    RunFrame(now);
    Dispatch(gGameMsg::vp_dead_rep, Body(8, [&](gBodyWriter& w) {
               w.U32(0, kMonster);
               w.U8(5, c.delayed);
               w.U16(6, c.cause);
             }));
    // The time must be strictly past the delay. At exactly now + delay the monster still lives,
    // even with a delay of 0, and one millisecond later it is dead.
    RunFrame(now + c.delay);
    EXPECT_FALSE(gCharInstAct(&monster).IsDie()) << c.cause;
    RunFrame(now + c.delay + 1);
    EXPECT_TRUE(gCharInstAct(&monster).IsDie()) << c.cause;
    Chars().RemovePlayer(kMonster);
    // Time only moves forward from case to case, and by more than the longest delay.
    now += 10000;
  }
  // The player's HP is 0 at once, after the blow that was still on its way.
  gCharInst& monster = Monster(kMonster, 3000, 3000);
  // This blow carries an HP of 5 and a damage of 40, and waits in the queue when the death
  // arrives.
  Dispatch(gGameMsg::vp_npcphysical_attack_rep, Body(20, [&](gBodyWriter& w) {
             w.U32(0, kMonster);
             w.U32(4, kOwn);
             w.U16(8, 5);
             w.U16(16, 40);
           }));
  EXPECT_TRUE(gCharInstAct(&monster).IsAttackAnim());
  // The player is picked first so that the last check can see the death clear the pick.
  gWorldPick::GetInstance().SetPickChar(own_);
  RunFrame(frameStartMs + 1);  // the blow was posted in an earlier frame
  Dispatch(gGameMsg::vp_dead_rep, Body(8, [&](gBodyWriter& w) { w.U32(0, kOwn); }));
  // The one damage text proves that the blow landed. The HP of 0 proves the order: had the blow
  // come after the death, its own value of 5 would have replaced the 0.
  EXPECT_EQ(own_->m_damageTexts.size(), 1u);
  EXPECT_EQ(Player().m_hp, 0u);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
}

// Player() goes on pointing at its character, so a deletion naming the player's own handle must
// leave that character in place.
TEST_F(CharActTest, DeletingThePlayersOwnHandleKeepsItsCharacter) {
  Dispatch(gGameMsg::vp_player_delete, Value(kOwn));
  EXPECT_EQ(Player().GetCharInst(), own_);
  EXPECT_EQ(Chars().FindChar(kOwn), own_);
  AddPlayer(kOther, 3000, 3000);
  // Deleting a picked character has to clear the pick as well, or the pick would outlive the
  // character.
  gWorldPick::GetInstance().SetPickChar(Chars().FindChar(kOther));
  Dispatch(gGameMsg::vp_player_delete, Value(kOther));
  EXPECT_EQ(Chars().FindChar(kOther), nullptr);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
}

TEST_F(CharActTest, ArrivingAndUpdatedPlayersKeepTheirPlaceAndNewNpcsAreAdded) {
  Dispatch(gGameMsg::vp_player_new, world_test::PlayerRecord(kOther, 3000, 3100));
  gCharInst* other = Chars().FindChar(kOther);
  ASSERT_TRUE(other);
  EXPECT_FLOAT_EQ(other->m_pos.z, 3100);
  // Moved away from where it arrived, so that the update's 100, 100 would show if it were taken
  // over.
  other->m_pos = gVector3(3333, 0, 3444);
  Bytes update = world_test::PlayerRecord(kOther, 100, 100);
  update[34] = 30;  // a right weapon of a known template
  Dispatch(gGameMsg::vp_player_update, update);
  EXPECT_FLOAT_EQ(other->m_pos.x, 3333);
  ASSERT_FALSE(other->Attachments().empty());  // the weapon, then the default parts
  EXPECT_EQ(other->Attachments()[0].item, Chars().FindCharItem(30));
  Bytes npc = world_test::NpcRecord(kMonster, 10, 20);
  // Cut off after the position, which must still be read.
  npc.resize(32);
  Dispatch(gGameMsg::np_npccreate_rep, npc);
  ASSERT_TRUE(Chars().FindChar(kMonster));  // short: the rest of the record is zero
  EXPECT_FLOAT_EQ(Chars().FindChar(kMonster)->m_pos.z, 20);
}

// The body holds the new HP at offset 8, the maximum MP at 14 and the damage at 16. No frame runs
// here: a player's blow takes effect within the dispatch, while an NPC's waits in the queue.
TEST_F(CharActTest, AMeleeBlowOnThePlayerSetsItsValuesAndReportsTheAttackersPosition) {
  AddPlayer(kOther, 2345, 2456);
  Dispatch(gGameMsg::vp_physical_attack_rep, Body(20, [](gBodyWriter& w) {
             w.U32(0, kOther);
             w.U32(4, kOwn);
             w.U16(8, 90);
             w.U16(10, 20);
             w.U16(12, 300);
             w.U16(14, 40);
             w.U16(16, 12);
           }));
  // The answer names the attacker, not the player, with the place where this client has it, in
  // whole units.
  EXPECT_EQ(SentOne().payload, Body(8, [](gBodyWriter& w) {
              w.U32(0, kOther);
              w.U16(4, 2345);
              w.U16(6, 2456);
            }));
  EXPECT_EQ(Player().m_hp, 90u);
  EXPECT_EQ(Player().m_maxMp, 40u);
  ASSERT_EQ(own_->m_damageTexts.size(), 1u);
  EXPECT_EQ(own_->m_damageTexts[0].hp, "12");
}

// Each message carries new totals, which replace the player's values; a difference, where there is
// one, only serves the printed line.
TEST_F(CharActTest, StatusChangesSetThePlayersValuesAndPrintTheirLines) {
  // Equal to the level in the first message, which shows that experience and HP are taken over
  // even when the level stays the same.
  Player().m_level = 4;
  auto level = [](std::uint32_t handle, std::uint16_t value) {
    return Body(40, [&](gBodyWriter& w) {
      w.U32(0, handle);
      w.U16(4, value);
      w.U32(12, 5000);
      w.U32(24, 321);
      w.U32(32, 400);
    });
  };
  Dispatch(gGameMsg::vp_change_level_rep, level(kOwn, 4));
  EXPECT_EQ(Player().m_exp, 5000u);
  EXPECT_EQ(Player().m_hp, 321u);
  EXPECT_EQ(Player().m_maxHp, 400u);
  Dispatch(gGameMsg::vp_change_level_rep, level(kOwn, 5));
  EXPECT_EQ(Player().m_level, 5u);
  AddPlayer(kOther, 3000, 3000);
  Dispatch(gGameMsg::vp_change_level_rep, level(kOther, 9));
  EXPECT_EQ(Player().m_level, 5u);  // another player's level is not the player's

  // Counted only now, so lines printed by the level changes do not matter.
  const std::size_t before = Lines().size();
  // A gain in experience changes the total silently; only the loss that follows prints a line.
  Dispatch(gGameMsg::vp_change_exp_rep, Change(7000, 500));
  EXPECT_EQ(Lines().size(), before);
  Dispatch(gGameMsg::vp_change_exp_rep, Change(6880, -120));
  EXPECT_EQ(Player().m_exp, 6880u);
  EXPECT_EQ(Lines().back(), "경험치 -120 감소");

  // A difference of 0 still sets the total and plays the coin sound, but prints nothing: the one
  // extra line is that of the experience loss.
  Dispatch(gGameMsg::vp_change_gold_rep, Change(90, 0));
  EXPECT_EQ(Player().m_gold, 90u);
  EXPECT_EQ(Lines().size(), before + 1);
  EXPECT_TRUE(Playing("ui_coin.ssx"));
  Dispatch(gGameMsg::vp_change_gold_rep, Change(120, 30));
  EXPECT_EQ(Lines().back(), "30 카엘 얻음");

  Dispatch(gGameMsg::vp_change_hp_rep, Value(77));
  Dispatch(gGameMsg::vp_change_mp_rep, Value(66));
  EXPECT_EQ(Player().m_hp, 77u);
  EXPECT_EQ(Player().m_mp, 66u);
  Dispatch(gGameMsg::vp_change_playerbase_rep, Body(52, [](gBodyWriter& w) {
             w.U16(0, 11);
             // Read as a signed 16-bit number, 0xFFFE is -2, so this field can lower a value.
             w.U16(12, 0xFFFE);
             w.U32(28, 500);
             w.U32(40, 80);
             w.U32(48, 3);
           }));
  EXPECT_EQ(Player().m_str, 11);
  EXPECT_EQ(Player().m_value151_12, -2);
  EXPECT_EQ(Player().m_hp, 500u);
  EXPECT_EQ(Player().m_maxMp, 80u);
  EXPECT_EQ(Player().m_statPoints, 3u);
}

TEST_F(CharActTest, AZoneArrivalPutsTheCharacterAtTheNewPlaceInItsSpawnPose) {
  // A damage number left from the old place, which the arrival must remove.
  own_->AddDamageText(5, 0);
  const Bytes zone = Body(8, [](gBodyWriter& w) {
    w.U32(0, kOwn);
    w.U16(4, 4100);
    w.U16(6, 4200);
  });
  gCharAct::GetInstance().OnMoveZone(zone.data(), zone.size());
  EXPECT_FLOAT_EQ(own_->m_pos.x, 4100);
  EXPECT_FLOAT_EQ(own_->m_pos.z, 4200);
  EXPECT_EQ(own_->m_animType, AT_SPAWN);
  // -1 means no target: an attack must not go on across a change of zone.
  EXPECT_EQ(own_->m_attackTarget, -1);
  EXPECT_TRUE(own_->m_damageTexts.empty());
}

// A revival in town: the bite still on its way from before it is dropped
// with its HP.
TEST_F(CharActTest, ABiteQueuedBeforeTheZoneArrivalIsDroppedWithItsStatus) {
  Monster(kMonster, 3000, 3000);
  // The bite carries an HP of 6, far from the 120 reported later, so the final check can tell
  // which of the two values won.
  Dispatch(gGameMsg::vp_npcphysical_attack_rep, Body(20, [&](gBodyWriter& w) {
             w.U32(0, kMonster);
             w.U32(4, kOwn);
             w.U16(8, 6);
             w.U16(12, 120);
             w.U16(16, 6);
           }));
  // The bite must really be waiting, or the rest of the test would prove nothing.
  ASSERT_EQ(Queue().Count(), 1u);
  const Bytes zone = Body(8, [](gBodyWriter& w) {
    w.U32(0, kOwn);
    w.U16(4, 4100);
    w.U16(6, 4200);
  });
  gCharAct::GetInstance().OnMoveZone(zone.data(), zone.size());
  Dispatch(gGameMsg::vp_change_hp_rep, Value(120));
  // Five seconds on, a surviving bite would have landed, set the HP back to 6 and added a damage
  // text.
  RunFrame(frameStartMs + 5000);
  EXPECT_EQ(Player().m_hp, 120u);
  EXPECT_TRUE(own_->m_damageTexts.empty());
}

// Every received layout with a body one byte short, exact and longer: the
// short one is ignored whole, none reads past the body.
TEST_F(CharActTest, ShortBodiesAreIgnoredAndLongOnesReadUpToTheirLayout) {
  // The filled bodies start with this handle, so the handlers find a character and go on reading
  // past their first field.
  AddPlayer(kOther, 2100, 2000);
  Monster(kMonster, 2050, 2000);
  // The first four bytes make the little-endian handle kOther. The others run through 1 to 7, for
  // example 5 at offset 4 and 1 at offset 7, so no later field is zero by chance.
  auto filled = [](std::size_t n) {
    Bytes b(n, 0);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i < 4 ? (i == 0 ? kOther : 0) : 1 + i % 7);
    return b;
  };
  // Message id and exact body size. A new received message belongs in this table with the size of
  // its layout.
  const struct {
    std::uint16_t id;
    std::size_t size;
  } layouts[] = {{102, 20}, {104, 8},  {112, 20}, {113, 20}, {116, 8},  {123, 84}, {124, 4},  {129, 84},
                 {151, 52}, {152, 40}, {153, 8},  {154, 8},  {156, 4},  {157, 4},  {183, 68}, {133, 156},
                 {138, 5},  {140, 5},  {145, 6},  {147, 22}, {148, 28}, {115, 28}, {150, 14}, {132, 158}};
  for (const auto& l : layouts)
    for (std::size_t n : {std::size_t{0}, l.size - 1, l.size, l.size + 8}) {
      Bytes body = filled(n);
      // Equipment without a template is fatal: players' slots and NPCs' items stay empty.
      const std::size_t from = l.size == 84 ? 30 : 36, to = l.size == 84 ? 60 : 56;
      // Both ends are capped at the body's length, so a short body is cleared only as far as it
      // reaches and an empty one not at all.
      if (l.size == 84 || l.size == 68) std::fill(body.begin() + std::min(n, from), body.begin() + std::min(n, to), 0);
      if (l.id == gGameMsg::vp_movezone_rep)  // the dispatch would also send the login server's keep-alive
        gCharAct::GetInstance().OnMoveZone(body.data(), body.size());
      else
        Dispatch(l.id, body);
    }
  // Blows and delayed work queued by the loop must run here, inside the test, with the values
  // those bodies gave them.
  Queue().FlushNpcAttacks();
  RunFrame(frameStartMs + 5000);
  // A short HP change changes nothing; an exact one does.
  Player().m_hp = 10;
  Dispatch(gGameMsg::vp_change_hp_rep, Bytes{50, 0, 0});
  EXPECT_EQ(Player().m_hp, 10u);
  // The fifth byte lies past the layout and is ignored, so the HP becomes 50.
  Dispatch(gGameMsg::vp_change_hp_rep, Bytes{50, 0, 0, 0, 9});
  EXPECT_EQ(Player().m_hp, 50u);
  // A short move of an unknown handle asks for nothing.
  Sent();
  // What the loop sent has just been taken out with the bare Sent() call, so the last check sees
  // this move alone.
  Bytes move = Move(77, 2000, 2000, 2500, 2000);
  move.pop_back();
  Dispatch(gGameMsg::vp_move_rep, move);
  EXPECT_TRUE(Sent().empty());
}

// The server picks an NPC's items, and so its animations: an NPC whose
// items bring no stand (or no attack) pose keeps the pose it has, through
// 183, a cell refresh and its blow (113), with a line naming it.
TEST_F(CharActTest, AnNpcWhoseItemsLackAStandOrAnAttackPoseKeepsItsPose) {
  // Walking is the only pose this item brings, so both a stand and an attack are missing.
  testing_support::AddPoseTemplate(900, {AT_WALK});
  const auto npc = [](std::uint32_t handle, std::uint16_t at) {
    return Body(68, [&](gBodyWriter& w) {
      w.U32(0, handle);
      w.U16(28, at);
      w.U16(30, at);
      w.U32(36, 900);          // its first item
      w.U32(40, 0xFFFFFFFFu);  // and no other
    });
  };
  testing_support::LogLines log;
  // The two NPCs come in by different messages, a creation and a cell list, and both ways must
  // cope with the missing pose.
  Dispatch(gGameMsg::np_npccreate_rep, npc(5, 3000));
  Dispatch(gGameMsg::vp_cell_npclist_rep, npc(6, 1000));
  Dispatch(gGameMsg::vp_cell_refresh_rep, world_test::Refresh(0, 0, 20, 20));
  for (std::uint32_t h : {5u, 6u}) {
    const gCharInst* c = Chars().FindChar(h);
    ASSERT_NE(c, nullptr) << h;
    EXPECT_EQ(c->Animations().size(), 1u);
    EXPECT_EQ(c->m_anim, nullptr);  // no pose picked
  }
  // Two lines in all for two NPCs, the refresh included.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].find("NPC 5 has no stand animation"), std::string::npos) << log.Lines()[0];

  log.Clear();
  gCharInst* walker = Chars().FindChar(5);
  // Puts the NPC into the one pose it has, so the failed attack has something to leave unchanged.
  gCharInstAct(walker).SetWalk();
  Dispatch(gGameMsg::vp_npcphysical_attack_rep, Body(20, [](gBodyWriter& w) {
             w.U32(0, 5);
             w.U32(4, kOwn);
           }));
  EXPECT_EQ(walker->m_animType, AT_WALK);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("NPC 5 has no attack animation"), std::string::npos) << log.Lines()[0];
}

}  // namespace
