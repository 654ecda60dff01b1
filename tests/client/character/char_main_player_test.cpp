#include "client/character/char_main_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/character/player_events.h"
#include "client/ui/ui_win_under.h"
#include "client/world/view.h"
#include "tests/client/character/char_world_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using character_test::CharWorld;

class MainPlayerTest : public CharWorld {
 protected:
  // An item record of the kind at the place and inventory cell.
  static gPlayerItem* Give(std::uint32_t handle, int kind, int where, int row, int column, int count = 1,
                           std::uint32_t index = 500, int slot = 0) {
    auto item = std::make_unique<gPlayerItem>();
    std::memset(item.get(), 0, sizeof(gPlayerItem));
    item->dwItemHandle = handle;
    item->nKind = static_cast<std::uint16_t>(kind);
    item->nWHERE = static_cast<std::uint8_t>(where);
    item->nY = static_cast<std::uint8_t>(row);
    item->nX = static_cast<std::uint8_t>(column);
    item->nCount = static_cast<std::uint16_t>(count);
    item->dwItemIDX = index;
    item->nSlotType = static_cast<std::uint8_t>(slot);
    gPlayerItem* raw = item.get();
    Player().AddItem(std::move(item));
    return raw;
  }
};

// The slot shows the potion furthest down the grid and the total of all.
TEST_F(MainPlayerTest, PotionSlotsShowTheLastPotionAndTheTotal) {
  gUIWinUnder bar;
  Give(1, 2, ITEM_WHERE_GRID, 0, 3, 2);
  gPlayerItem* low = Give(2, 2, ITEM_WHERE_GRID, 2, 1, 3);
  Give(3, 2, ITEM_WHERE_BANK, 5, 5, 4);  // banked: not counted
  Give(4, 4, ITEM_WHERE_GRID, 1, 1, 1);
  EXPECT_EQ(bar.m_potionItems[0], low);
  EXPECT_EQ(bar.m_potionTotals[0], 5u);
  EXPECT_EQ(bar.m_potionItems[1], nullptr);
  EXPECT_EQ(bar.m_potionTotals[1], 0u);
  EXPECT_EQ(bar.m_potionTotals[2], 1u);
  std::unique_ptr<gPlayerItem> taken = Player().RemoveItemByUID(2);
  ASSERT_EQ(taken.get(), low);  // handed over, not freed
  EXPECT_EQ(bar.m_potionTotals[0], 2u);
  EXPECT_EQ(Player().RemoveItemByUID(2), nullptr);
  Player().ClearItems();
  EXPECT_EQ(bar.m_potionItems[0], nullptr);
}

TEST_F(MainPlayerTest, StacksHoldAtMostFive) {
  Give(1, 2, ITEM_WHERE_GRID, 0, 0, 5, 600);
  gPlayerItem* four = Give(2, 2, ITEM_WHERE_GRID, 0, 1, 4, 600);
  Give(3, 6, ITEM_WHERE_GRID, 0, 2, 1, 600);
  EXPECT_EQ(Player().FindStackableItem(2, 600, 1), four);
  EXPECT_EQ(Player().FindStackableItem(2, 600, 2), nullptr);
  EXPECT_EQ(Player().FindStackableItem(6, 600, 1), nullptr);
  EXPECT_EQ(Player().FirstItemOfKind(2, ITEM_WHERE_GRID)->dwItemHandle, 1u);
}

// Equipped items rebuild the look: the right weapon first, a two-hander
// clears the left-weapon slot, an item without a template is left out.
TEST_F(MainPlayerTest, EquipmentRebuildsTheOwnCharactersLook) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR);
  Player().SetCharInst(&me);
  Item(700, 3);
  Item(701, 6);
  Item(702, 5);
  Give(10, 20, ITEM_WHERE_EQUIPPED, 0, 0, 1, 700, 6);
  Give(11, 20, ITEM_WHERE_EQUIPPED, 0, 0, 1, 701, 3);
  Give(12, 20, ITEM_WHERE_GRID, 0, 0, 1, 702, 1);  // in the grid: not worn
  (*me.m_playerRecord)[42] = 9;
  EXPECT_EQ(Player().SyncInstItem(), 1);
  const gCharInst::PlayerRecord& r = *me.m_playerRecord;
  EXPECT_EQ(r[34] | (r[35] << 8), 701);
  EXPECT_EQ(r[42] | (r[43] << 8), 65535);
  EXPECT_EQ(r[46] | (r[47] << 8), 700);
  ASSERT_EQ(me.Attachments().size(), 2u);  // no default templates exist here
  Give(13, 20, ITEM_WHERE_EQUIPPED, 0, 0, 1, 702, 1);
  Player().SyncInstItem();
  EXPECT_EQ(me.Attachments().front().item->itemIndex, 702);
  Give(14, 20, ITEM_WHERE_EQUIPPED, 0, 0, 1, 999, 4);
  EXPECT_EQ(testing_support::FatalMessageOf([] { EXPECT_EQ(Player().SyncInstItem(), 1); }), std::nullopt);
  EXPECT_EQ(me.Attachments().size(), 3u);
  Player().SetCharInst(nullptr);
}

// The look follows the pointer within 60 degrees; a steady pointer turns a
// standing player after 0.1 s.
TEST_F(MainPlayerTest, TheLookIsClampedAndASteadyLookTurnsTheBody) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR, 1000, 1000);
  Player().SetCharInst(&me);
  me.m_facingPoint.Set(1500, 0, 1000);  // 90 degrees to the right
  Player().UpdateTurn();
  EXPECT_FLOAT_EQ(Player().m_lookAngle, 1.047192f);
  me.m_facingPoint.Set(500, 0, 1000);
  Player().UpdateTurn();
  EXPECT_FLOAT_EQ(Player().m_lookAngle, -1.047192f);
  for (int i = 0; i < 3; ++i) Player().UpdateTurn();  // 0.15 s steady
  EXPECT_EQ(me.m_facing, 0.0f);
  Player().UpdateTurn();
  EXPECT_EQ(Player().m_lookAngle, 0.0f);
  EXPECT_NEAR(me.m_facing, -1.5708f, 1e-4f);
  Player().SetCharInst(nullptr);
}

TEST_F(MainPlayerTest, TheReturnAsksFromThreeSecondsAfterDeath) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR);
  Player().SetCharInst(&me);
  frameClockMs = 300000;
  gCharInstAct(&me).Die();
  frameClockMs = 302999;
  EXPECT_EQ(Player().RequestMoveZone(), 0);
  frameClockMs = 303000;
  EXPECT_EQ(Player().RequestMoveZone(), 1);
  EXPECT_EQ(Player().RequestMoveZone(), 0);
  Player().SetCharInst(nullptr);
}

TEST_F(MainPlayerTest, TheBaseRecordFillsTheStatusBlock) {
  gUIWinUnder bar;
  gSkillRecord skill;
  bar.m_quickSlots[3] = &skill;
  gCharMainPlayer::BaseRecord r{};
  r[0] = 7, r[4] = 3, r[6] = 11, r[16] = 12, r[36] = 100, r[116] = 0x10, r[117] = 0x27, r[124] = 3, r[126] = 1;
  std::memset(r.data() + 64, 'g', 52);  // no zero inside the field
  Player().SetPlayerBase(r);
  EXPECT_EQ(Player().m_handle, 7u);
  EXPECT_EQ(Player().m_class, 3);
  EXPECT_EQ(Player().m_str, 11);
  EXPECT_EQ(Player().m_level, 12u);
  EXPECT_EQ(Player().m_hp, 100u);
  EXPECT_EQ(Player().m_gold, 10000u);
  EXPECT_EQ(Player().m_gameMaster, 1);
  EXPECT_EQ(std::strlen(Player().Guild), 51u);
  EXPECT_EQ(bar.m_selectedSkill, &skill);
  bar.m_selectedSkill = nullptr;
  r[124] = 8;  // no slot
  Player().SetPlayerBase(r);
  EXPECT_EQ(bar.m_selectedSkill, nullptr);
}

TEST_F(MainPlayerTest, TheVisibleTilesLeanTowardTheCamerasView) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR, 2050, 2050);
  Player().SetCharInst(&me);
  gUtil::RectI rect{};
  Player().GetVisibleTileRect(rect);
  EXPECT_EQ(rect.left, 6);
  EXPECT_EQ(rect.right, 42);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.bottom, 34);
  gMapTileProp::GetInstance().Clear();
  Player().GetVisibleTileRect(rect);
  EXPECT_LT(rect.right, rect.left);  // no grid: empty
  Player().SetCharInst(nullptr);
}

// The view reads the own character's position where it lives, so it
// follows the character's moves; the player's view names are the view's.
TEST_F(MainPlayerTest, TheOwnCharacterLinkPointsTheViewAtItsPosition) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR, 2050, 2050);
  Player().m_pCharInst = &me;
  EXPECT_EQ(gView::GetInstance().OwnPosition(), &me.m_pos);
  me.m_pos.x = 4950;  // tile 49: the window stops at the grid's edge
  gUtil::RectI rect{};
  gView::GetInstance().GetVisibleTileRect(rect);
  EXPECT_EQ(rect.left, 35);
  EXPECT_EQ(rect.right, 49);
  Player().m_mapHeaderWord2 = 9;
  EXPECT_EQ(gView::GetInstance().m_mapHeaderWord2, 9u);
  Player().m_pCharInst = nullptr;
  EXPECT_EQ(gView::GetInstance().OwnPosition(), nullptr);
  EXPECT_EQ(Player().GetCharInst(), nullptr);
  gView::GetInstance().GetVisibleTileRect(rect);
  EXPECT_EQ(rect.left, 0);  // no own character: around tile (0, 0)
}

// A listener that writes down what the player tells the windows.
class RecordingEvents : public gPlayerEvents {
 public:
  void ItemFreed(const gPlayerItem& item) override {
    seen.push_back("freed item " + std::to_string(item.dwItemHandle));
  }
  void SkillFreed(const gSkillRecord& skill) override {
    seen.push_back("freed skill " + std::to_string(skill.SkillHandle()));
  }
  void ItemUsed(gPlayerItem& item) override { seen.push_back("used " + std::to_string(item.dwItemHandle)); }
  std::vector<std::string> seen;
};

// Each record is announced before it is freed; without a listener the
// records go all the same.
TEST_F(MainPlayerTest, TheEventsReachTheRegisteredListener) {
  gPlayerEvents& wired = gPlayerEvents::Get();
  RecordingEvents events;
  gPlayerEvents::SetListener(&events);
  Give(1, 2, ITEM_WHERE_GRID, 0, 0);
  Give(2, 2, ITEM_WHERE_GRID, 3, 0);
  gPlayerItem* third = Give(3, 9, ITEM_WHERE_GRID, 5, 0);
  Player().UseItemOfKind(2);
  EXPECT_EQ(Player().RemoveItem(third), 1);
  EXPECT_NE(Player().RemoveItemByUID(1), nullptr);
  auto skill = std::make_unique<gSkillRecord>();
  skill->bytes[0] = 7;
  Player().m_skills.push_back(std::move(skill));
  Player().ClearItems();
  EXPECT_EQ(events.seen,
            (std::vector<std::string>{"used 2", "freed item 3", "freed item 1", "freed item 2", "freed skill 7"}));

  gPlayerEvents::SetListener(nullptr);
  Give(4, 2, ITEM_WHERE_GRID, 0, 0);
  EXPECT_EQ(Player().RemoveItemByUID(4)->dwItemHandle, 4u);
  EXPECT_EQ(events.seen.size(), 5u);
  gPlayerEvents::SetListener(&wired);
}

// The potion slots are filled only while a bar shows them, and go empty
// with the bar.
TEST_F(MainPlayerTest, ThePotionSlotsAreFilledOnlyWhileABarShowsThem) {
  ASSERT_FALSE(Player().m_barSlots.shown);
  Give(1, 2, ITEM_WHERE_GRID, 0, 0, 3);
  EXPECT_EQ(Player().m_barSlots.potionItems[0], nullptr);
  EXPECT_EQ(Player().m_barSlots.potionTotals[0], 0u);
  {
    gUIWinUnder bar;
    Player().RefreshPotionSlots();
    EXPECT_EQ(Player().m_barSlots.potionTotals[0], 3u);
  }
  EXPECT_EQ(Player().m_barSlots.potionTotals[0], 0u);  // emptied with the bar
}

}  // namespace
