// Skill use: the selected skill turned into requests, with the range, the
// waiting times, the charge, the area and the archer's ammunition.

#include <gtest/gtest.h>

#include "tests/client/character/char_messages_fixture.h"

using namespace char_messages_test;

namespace {

// Each test adds a skill table entry, selects a record for it, places a target at a measured
// distance from the own character at (2000, 2000), and calls the skill code with an Aim. Time
// stands still unless a test moves the clock with At or backdates skillTimeA, so the waits can be
// checked to the millisecond. Sent and SentOne then drain the requests at the peer, so each check
// sees only what was sent since the one before.
constexpr std::uint32_t kSkill = 5001, kMonster = 300;
constexpr std::uint16_t kBoltId = 1, kSlashId = 11, kTeleportId = 31;

class CharSkillActTest : public CharMessagesFixture {
 protected:
  void SetUp() override {
    CharMessagesFixture::SetUp();
    // The base fixture sets both times to the current clock, which would leave every wait running.
    // Ten seconds back is past the longest wait tested here, 2000 ms.
    skillTimeA = skillTimeB = frameStartMs - 10000;  // long ago
    own_->m_pickHeight = 200;
    own_->m_type = CT_PLAYER_MAGE;  // an unarmed warrior uses no skill
  }
  static gCharSkillAct& Skills() { return gCharSkillAct::GetInstance(); }
  // What the skills are aimed at, as the router hands them the pick.
  gCharSkillAct::Aim Aim() const { return {target_, ground_}; }
  // A second call in one test leaves the earlier record in the player's list under the same handle
  // and points the bar at the new one.
  void Select(std::uint16_t skillId, std::uint16_t type) {
    bar_.m_selectedSkill = AddSkillRecord(kSkill, skillId, type);
  }
  // Leaves skillTimeA and skillTimeB alone, so moving the clock forward also lengthens the time
  // since the last skill.
  static void At(std::uint32_t ms) { frameStartMs = frameClockMs = ms; }

  // A weapon template whose mesh has `kind`, attached to the own character.
  void Wield(int kind) {
    // The item holds a plain pointer to the mesh, and both must outlive this call, so the
    // character manager takes them over at the end. Moving the owners does not move the objects. A
    // second call with the same kind replaces the template at that index and frees the old one.
    auto mesh = std::make_unique<gCharMesh>();
    mesh->kind = kind;
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = 1000 + kind;
    item->mesh = mesh.get();
    own_->AttachTemplate(item.get(), 0);
    Chars().m_meshes.push_back(std::move(mesh));
    Chars().m_charItems[item->itemIndex] = std::move(item);
  }
  static gPlayerItem& Item(std::uint32_t handle, std::uint16_t kind, std::uint8_t where, int x, int y,
                           const char* name = "") {
    auto item = std::make_unique<gPlayerItem>();
    *item = gPlayerItem{};
    item->dwItemHandle = handle;
    item->nKind = kind;
    item->nWHERE = where;
    item->nX = static_cast<std::uint8_t>(x);
    item->nY = static_cast<std::uint8_t>(y);
    item->nSlotType = 9;
    std::snprintf(item->szName, sizeof item->szName, "%s", name);
    Player().m_items.push_back(std::move(item));
    return *Player().m_items.back();
  }
  // Built with the client's own builder, so comparisons with it check the arguments chosen, not
  // the byte layout.
  static Bytes SkillAsk(std::vector<std::uint32_t> targets, std::uint8_t power, std::uint8_t flag) {
    const auto b = gGameMsg::BuildSkillAsk(kOwn, targets.data(), targets.size(), kSkill, power, flag);
    return Bytes(b.begin(), b.end());
  }
  // Reads the eight 32-bit target slots at bytes 4 to 35, keeps their order and drops the zero
  // ones.
  static std::vector<std::uint32_t> Targets(const test_peer::Frame& f) {
    std::vector<std::uint32_t> out;
    const gBodyReader r(f.payload.data(), f.payload.size());
    for (std::size_t i = 0; i < 8; ++i)
      if (const std::uint32_t t = r.U32(4 + 4 * i)) out.push_back(t);
    return out;
  }

  gCharInst* target_ = nullptr;  // the character under the pointer
  gVector3 ground_;              // the ground point under it
};

TEST_F(CharSkillActTest, AMagicAttackChargesOnThePressAndCastsWithThePowerOfTheTimeHeld) {
  AddEntry(kBoltId, SK_FIREBOLT, 1000, 50);
  Select(kBoltId, 5);
  target_ = &Monster(kMonster, 2500, 2000);
  // The samples fit one point of power for each 25 ms held, kept within 10 and 100: 1000 / 25 is
  // 40, 100 / 25 is 4 and becomes 10, 9000 / 25 is 360 and becomes 100.
  for (const auto& [held, power] :
       {std::pair{100u, 10}, std::pair{1000u, 40}, std::pair{2500u, 100}, std::pair{9000u, 100}}) {
    // The previous round's cast restarted the wait, so the next press comes 5000 ms later.
    const std::uint32_t start = frameStartMs + 5000;
    At(start);
    Skills().UseSkillKey(Aim());
    EXPECT_EQ(gMouse::GetInstance().GetCursorKind(), gMouse::CURSOR_SKILL);
    const auto charge = Sent();
    ASSERT_EQ(charge.size(), 2u);
    EXPECT_EQ(charge[0].id, gGameMsg::vp_skillkey_ask);
    EXPECT_EQ(charge[0].payload, Body(8, [](gBodyWriter& w) {
                w.U32(0, kOwn);
                w.U32(4, kSkill);
              }));
    EXPECT_EQ(charge[1].id, gGameMsg::vp_playerpos_ask);
    At(start + held);
    Skills().CastSelectedSkill(0, Aim());
    // The skill cursor marks a running charge; it is put back by hand so that the next round
    // starts without one.
    gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_NORMAL);
    const auto cast = SentOne();
    EXPECT_EQ(cast.id, gGameMsg::vp_skill_ask);
    EXPECT_EQ(cast.payload, SkillAsk({kMonster}, static_cast<std::uint8_t>(power), 0)) << held;
    EXPECT_EQ(skillTimeA, start + held);
  }
}

TEST_F(CharSkillActTest, TheWaitingTimesGateCharges1150CastsAt1200SlashesAt2000AndTeleportsAt1000) {
  AddEntry(kBoltId, SK_FIREBOLT, 1000, 50);
  Select(kBoltId, 5);
  target_ = &Monster(kMonster, 2500, 2000);
  const std::uint32_t now = frameStartMs;
  // One millisecond short of the charge wait, so the press must leave the cursor alone and the
  // cast after it finds no charge.
  skillTimeA = now - 1149;
  Skills().UseSkillKey(Aim());
  Skills().CastSelectedSkill(0, Aim());  // no charge started: nothing to cast
  EXPECT_TRUE(Sent().empty());
  skillTimeA = now - 1150;
  Skills().UseSkillKey(Aim());
  EXPECT_EQ(Sent().size(), 2u);
  skillTimeA = now - 1199;  // charged, but cast too soon after the last skill
  Skills().CastSelectedSkill(0, Aim());
  EXPECT_TRUE(Sent().empty());
  // No new press is made here: the cast refused at 1199 ms left the charge in place.
  skillTimeA = now - 1200;
  Skills().CastSelectedSkill(0, Aim());
  EXPECT_EQ(SentOne().id, gGameMsg::vp_skill_ask);

  gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_NORMAL);
  own_->m_type = CT_PLAYER_WARRIOR;
  Wield(5);  // a warrior needs a weapon
  // The slash reaches 300 units, as 50 + 100 + 150. At the old distance of 500 the warrior would
  // walk instead of striking.
  target_->m_pos.x = 2200;
  AddEntry(kSlashId, SK_SLASH, 100, 100, 100);
  Select(kSlashId, 1);
  skillTimeA = now - 1999;
  Skills().UseSkillKey(Aim());
  EXPECT_TRUE(Sent().empty());
  skillTimeA = now - 2000;
  Skills().UseSkillKey(Aim());
  // This record type has no charge: the press itself sends the one request, at full power.
  EXPECT_EQ(SentOne().payload, SkillAsk({kMonster}, 100, 1));
  EXPECT_EQ(skillTimeA, now);
  EXPECT_EQ(skillTimeB, now);
}

TEST_F(CharSkillActTest, ATeleportAimedAtABlockedTileSendsNothingButRestartsTheWait) {
  // The distance is large enough that range plays no part in this test.
  AddEntry(kTeleportId, SK_TELEPORT, 100000);
  Select(kTeleportId, 3);
  const std::uint32_t now = frameStartMs;
  TileAt(2000, 2000).flags |= TILE_BLOCKED;  // the ground point of the mouse: the player's own tile
  ground_ = gVector3(2000, 0, 2000);
  skillTimeA = now - 999;
  Skills().UseSkillKey(Aim());
  // A press refused by the wait must not restart it; only the press at 1000 ms, which gets as far
  // as the blocked tile, does.
  EXPECT_EQ(skillTimeA, now - 999);
  skillTimeA = now - 1000;
  Skills().UseSkillKey(Aim());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(skillTimeA, now);
  TileAt(2000, 2000).flags &= static_cast<std::uint16_t>(~TILE_BLOCKED);
  // The blocked attempt restarted the wait, so a full 1000 ms must pass again.
  At(now + 1000);
  Skills().UseSkillKey(Aim());
  const auto sent = SentOne();
  EXPECT_EQ(sent.id, gGameMsg::vp_skillcontinue_ask);
  EXPECT_EQ(sent.payload, Body(16, [](gBodyWriter& w) {
              w.U32(0, kOwn);
              w.U16(4, 2000);
              w.U16(6, 2000);
              w.U32(8, kSkill);
              w.U16(12, kTeleportId);
            }));
}

TEST_F(CharSkillActTest, AnAreaSendsTheFirstEightHandlesAndNeverThePlayers) {
  AddEntry(kBoltId, SK_FIREBOLT, 2000, 500);
  Select(kBoltId, 5);
  // Setting the cursor stands in for the key press, so the cast goes ahead without a charge
  // request to drain first.
  gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_SKILL);
  auto& visible = gCharCtrl::GetInstance().m_nearChars;
  // The own character comes first in the list, so it would take the first slot if it were not
  // skipped.
  visible.push_back(own_);
  for (std::uint32_t i = 0; i < 10; ++i) visible.push_back(&Monster(kMonster + i, 2100 + 20.0f * i, 2100));
  visible.push_back(&Monster(999, 2200, 2200, 100));  // a vendor is never struck
  // Index 5 is handle 304, since the own character holds index 0. The handles expected below still
  // start at 300: they follow the list, not the target.
  target_ = visible[5];
  Skills().CastSelectedSkill(0, Aim());
  const auto targets = Targets(SentOne());
  EXPECT_EQ(targets, (std::vector<std::uint32_t>{300, 301, 302, 303, 304, 305, 306, 307}));
  plat::SetKeyDown(VK_CONTROL, true);  // every character, still not the player's own
  // The cast above restarted the wait and the clock has not moved, so the time is backdated again.
  skillTimeA = frameStartMs - 5000;
  Skills().CastSelectedSkill(0, Aim());
  EXPECT_EQ(Targets(SentOne()).size(), 8u);
}

TEST_F(CharSkillActTest, ASlashBeyondReachWalksTowardTheTargetAndAttackRecordsReach150Farther) {
  own_->m_type = CT_PLAYER_WARRIOR;
  Wield(5);
  AddEntry(kSlashId, SK_SLASH, 100, 100, 100);
  Select(kSlashId, 1);  // reach: radius 50 + distance 100 + 150
  // At 301 units the target is one past the reach of 300.
  target_ = &Monster(kMonster, 2301, 2000);
  Skills().UseSkillKey(Aim());
  const auto move = SentOne();
  EXPECT_EQ(move.id, gGameMsg::vp_move_ask);
  gGameMsg::MoveAsk want;
  want.handle = kOwn;
  want.act = 128;
  want.fromX = want.fromZ = 2000;
  want.toX = 2301;
  want.toZ = 2000;
  const auto body = gGameMsg::BuildMoveAsk(want);
  EXPECT_EQ(move.payload, Bytes(body.begin(), body.end()));
  target_->m_pos.x = 2300;  // exactly the reach
  // The clock has not moved since the walk, so this strike also shows that walking does not
  // restart the wait.
  Skills().UseSkillKey(Aim());
  EXPECT_EQ(SentOne().id, gGameMsg::vp_skill_ask);

  // Another record type reaches 150 less; out of reach it prints the line.
  AddEntry(kBoltId, SK_FIREBOLT, 100, 50);
  Select(kBoltId, 5);
  // Without the extra 150 the reach is 50 + 100 = 150, and the target stands at 151. The line is
  // printed although the slash's wait is still running.
  target_->m_pos.x = 2151;
  Skills().UseSkillKey(Aim());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Lines().back(), "스킬영역을 초과하였습니다.");
  target_->m_pos.x = 2150;
  At(frameStartMs + 5000);  // past the slash's wait
  Skills().UseSkillKey(Aim());
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(CharSkillActTest, AnArchersBowNeedsArrowsAndABowAloneEquipsTheFirstStackInGridOrder) {
  own_->m_type = CT_PLAYER_ARCHER;
  target_ = &Monster(kMonster, 2200, 2000);
  Skills().AutoReloadArrow(target_);  // no weapon
  EXPECT_TRUE(Playing("ui_error.ssx"));
  StopSounds();

  Wield(12);
  Wield(15);  // a bow with bolts
  Skills().AutoReloadArrow(target_);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Playing("ui_error.ssx"));
  StopSounds();

  own_->ClearAttachments();  // the bow alone
  Wield(12);
  Skills().AutoReloadArrow(target_);
  EXPECT_EQ(Lines().back(), "화살이 없습니다.");
  // Grid order goes by row, then column: handle 72 in row 0 comes before 71 in row 2, though 71
  // was added first. Handle 73 lies in the very first cell but is of the bolts' kind, so it is
  // passed over.
  Item(71, 6, 0, 1, 2, "low");
  Item(72, 6, 0, 5, 0, "first");
  Item(73, 7, 0, 0, 0, "bolts");
  Skills().AutoReloadArrow(target_);
  EXPECT_EQ(Lines().back(), "자동화살 장전 (first)");
  const auto sent = SentOne();
  EXPECT_EQ(sent.id, gGameMsg::vp_itemmove_ask);
  EXPECT_EQ(sent.payload, Body(16, [](gBodyWriter& w) {
              w.U32(0, 72);
              w.U8(5, 1);
              w.U8(6, 9);
            }));
  // The peer never answers, so the client itself marks the stack as equipped when it sends the
  // request.
  EXPECT_EQ(Player().m_items[1]->nWHERE, ITEM_WHERE_EQUIPPED);

  Wield(12);  // the look was rebuilt from the equipped items
  Wield(14);  // bow and arrows shoot
  Skills().AutoReloadArrow(target_);
  // Written out byte by byte, so this check pins the layout too: one target, the other seven slots
  // empty, then the fields from byte 36. No skill is selected in this test, so the shot does not
  // need one.
  EXPECT_EQ(SentOne().payload, Body(44, [](gBodyWriter& w) {
              w.U32(0, kOwn);
              w.U32(4, kMonster);
              w.U32(36, 0xFFFFFFFFu);
              w.U8(40, 100);
              w.U8(41, 1);
            }));
}

TEST_F(CharSkillActTest, NothingIsUsedInTownOrWithoutASelectedSkill) {
  AddEntry(kBoltId, SK_FIREBOLT, 1000, 50);
  target_ = &Monster(kMonster, 2500, 2000);
  // The entry and a target within range are ready, so only the missing selection stops this press.
  Skills().UseSkillKey(Aim());
  Select(kBoltId, 5);
  TileAt(2500, 2000).flags |= TILE_TOWN;
  Skills().UseSkillKey(Aim());
  // The target's tile is cleared before the player's is marked, so that each town tile is shown to
  // block the skill by itself.
  TileAt(2500, 2000).flags = 0;
  TileAt(2000, 2000).flags |= TILE_TOWN;
  Skills().UseSkillKey(Aim());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(gMouse::GetInstance().GetCursorKind(), gMouse::CURSOR_NORMAL);
}

}  // namespace
