#include "client/character/char_inst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/character/char_anim_set.h"
#include "client/ui/ui_win_ctrl.h"
#include "tests/client/character/char_world_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using character_test::CharWorld;

// Blows within the merge age add up in one number pair; a hostile run of
// them stops at nine digits instead of overflowing.
TEST(CharInstDamageText, MergedNumbersAddUpAndStopAtNineDigits) {
  gCharInst c;
  c.AddDamageText(30, 0);
  c.AddDamageText(12, 5);
  ASSERT_EQ(c.m_damageTexts.size(), 1u);
  EXPECT_EQ(c.m_damageTexts[0].hp, "42");
  EXPECT_EQ(c.m_damageTexts[0].mp, "5");
  for (int i = 0; i < 40000; ++i) c.AddDamageText(65535, 65535);
  ASSERT_EQ(c.m_damageTexts.size(), 1u);
  EXPECT_EQ(c.m_damageTexts[0].hp, "999999999");
  EXPECT_EQ(c.m_damageTexts[0].mp, "999999999");
}

TEST(CharInstDamageText, MissAndTheMergeWindow) {
  gCharInst c;
  c.AddDamageText(30, 0);
  c.AddDamageText(20, 0);
  c.AddDamageText(0, 0);  // nothing to add: the text stays
  ASSERT_EQ(c.m_damageTexts.size(), 1u);
  EXPECT_EQ(c.m_damageTexts[0].hp, "50");
  EXPECT_EQ(c.m_damageTexts[0].mp, "");
  c.m_damageTexts[0].age = 64.5f;  // risen past the window
  c.AddDamageText(0, 0);
  ASSERT_EQ(c.m_damageTexts.size(), 2u);
  EXPECT_EQ(c.m_damageTexts[1].hp, "miss");
}

class InstTest : public CharWorld {
 protected:
  // Runs UpdateFrame at the frame clock `ms`.
  static void FrameAt(gCharInst& c, std::uint32_t ms) {
    frameClockMs = ms;
    c.UpdateFrame();
  }
};

TEST_F(InstTest, AnimationTypesAreFoundOrFallBack) {
  gCharInst& c = Add(1, CT_PLAYER_WARRIOR);
  c.SetAnimType(AT_WALK);
  c.m_frame = 4;
  EXPECT_EQ(c.SetAnimType(AT_WALK), 1);
  EXPECT_EQ(c.m_frame, 4.0f);  // the type playing goes on
  c.SetAnimations({testing_support::EveryAnimation()[4], testing_support::EveryAnimation()[9]});
  EXPECT_EQ(c.SetAnimType(AT_RUN), 0);
  EXPECT_EQ(c.m_animType, AT_NOTUSE);
  EXPECT_EQ(c.m_anim, testing_support::EveryAnimation()[4]);
  // A character with no animations stays unanimated and keeps the pose as its state.
  gCharInst bare;
  EXPECT_EQ(bare.SetAnimType(AT_STAND), 0);
  EXPECT_EQ(bare.m_anim, nullptr);
  EXPECT_EQ(bare.m_animType, AT_STAND);
  bare.UpdateFrame();
  EXPECT_EQ(bare.m_anim, nullptr);
  // Its death lasts; a skill pose has nothing to play and ends.
  bare.SetAnimType(AT_DIE1);
  bare.UpdateFrame();
  bare.UpdateFrame();
  EXPECT_EQ(bare.m_animType, AT_DIE1);
  bare.SetAnimType(33);
  bare.UpdateFrame();
  EXPECT_EQ(bare.m_animType, AT_STAND);
}

TEST_F(InstTest, TheBowShotDrawsThenReleasesThenStands) {
  gCharInst& archer = Add(1, CT_PLAYER_ARCHER);
  archer.SetAnimType(AT_ARCHER_ATKS_BOW);
  archer.m_frame = 9.5f;
  archer.UpdateFrame();
  EXPECT_EQ(archer.m_animType, AT_ARCHER_ATKH_BOW);
  archer.m_frame = 9.5f;
  archer.UpdateFrame();
  EXPECT_TRUE(gCharInstAct(&archer).IsStand());
}

// A corpse holds its last frame and sinks from 2 s to 12 s after death.
TEST_F(InstTest, ADeadMonsterSinksFromTwoToTwelveSeconds) {
  gCharInst& wolf = Add(1, CT_NPC);
  frameClockMs = 50000;
  gCharInstAct(&wolf).Die();
  wolf.m_pos.y = 100;
  struct Step {
    std::uint32_t after;
    bool sinks;
  };
  for (const Step s : {Step{2000, false}, Step{2001, true}, Step{11999, true}, Step{12000, false}}) {
    const float before = wolf.m_pos.y;
    FrameAt(wolf, 50000 + s.after);
    EXPECT_EQ(wolf.m_pos.y < before, s.sinks) << s.after;
    if (s.sinks) {
      EXPECT_NEAR(before - wolf.m_pos.y, 30 * frameSeconds, 1e-4f);
    }
  }
  wolf.m_frame = 25;
  wolf.UpdateFrame();
  EXPECT_EQ(wolf.m_frame, 9.0f);  // the last of ten keys
}

// After 16 s the own warrior is sent home once per 3 s with its line; an archer is not.
TEST_F(InstTest, TheOwnDeadWarriorIsSentHomeAfterSixteenSeconds) {
  auto last = [] { return gUIWinCtrl::GetInstance().GetSystemLines().Lines().back().text; };
  const std::string home = "마을로 강제 송환합니다.";
  for (int type : {CT_PLAYER_WARRIOR, CT_PLAYER_ARCHER}) {
    gCharInst& me = Add(type + 1, type);
    Player().SetCharInst(&me);
    frameClockMs = 100000 * static_cast<std::uint32_t>(type + 1);
    gCharInstAct(&me).Die();
    const std::uint32_t died = me.m_deathTime;
    FrameAt(me, died + 16000);
    EXPECT_NE(last(), home);
    FrameAt(me, died + 16001);
    if (type == CT_PLAYER_ARCHER) {
      EXPECT_NE(last(), home);
      continue;
    }
    EXPECT_EQ(last(), home);
    EXPECT_EQ(Player().RequestMoveZone(), 0);  // asked this frame
    frameClockMs = died + 19000;
    EXPECT_EQ(Player().RequestMoveZone(), 0);
    frameClockMs = died + 19001;
    EXPECT_EQ(Player().RequestMoveZone(), 1);
  }
  Player().SetCharInst(nullptr);
}

TEST_F(InstTest, AWalkerOnTheLastPathCellStands) {
  gCharInst& c = Add(1, CT_PLAYER_WARRIOR, 0, 0);  // the empty path's node is (0, 0)
  c.SetAnimType(AT_WALK);
  c.UpdateFrame();
  EXPECT_TRUE(gCharInstAct(&c).IsStand());
}

TEST_F(InstTest, AWalkerThatReachesItsApproachTargetStands) {
  gCharInst& target = Add(2, CT_NPC, 1000, 1150);
  target.m_pickHalfWidth = 60;
  gCharInst& c = Add(1, CT_PLAYER_WARRIOR, 1000, 1000);
  c.SetAnimType(AT_WALK);
  c.m_approachTarget = 2;
  c.UpdateFrame();
  EXPECT_TRUE(gCharInstAct(&c).IsStand());
  EXPECT_EQ(c.m_approachTarget, -1);
  c.SetAnimType(AT_WALK);
  c.m_approachTarget = 99;  // unknown: never reached
  c.MoveStep();
  EXPECT_EQ(c.m_approachTarget, 99);
}

TEST_F(InstTest, SmoothTurnsAreLimitedToTenRadiansASecond) {
  gCharInst c;
  frameSeconds = 0.05f;
  c.SetDirection(1, 0, 1);  // target pi/2 from facing 0
  EXPECT_NEAR(c.m_facing, 0.5f, 1e-5f);
  c.SetDirection(0, -1, 0);
  EXPECT_NEAR(c.m_facing, 3.14159f, 1e-4f);
  c.SetDirection(0, 0, 0);  // no direction: the angle of (0, 0) is pi/2, not a NaN
  EXPECT_NEAR(c.m_facing, 1.5708f, 1e-4f);
  c.SetDirection(-1e-20f, 1.0f, 0);
  EXPECT_FALSE(std::isnan(c.m_facing));
}

// The first key's bone extents size a monster: 300 tall gives a body of
// 230 and overhead 300; no animation gives extents 0.
TEST_F(InstTest, AMonstersSizeComesFromItsFirstKey) {
  gCharAnimSet set;
  set.keyCount = 1;
  for (float z : {0.0f, 300.0f}) {
    gCharBone bone;
    bone.keys.resize(1);
    bone.keys[0].worldPos.Set(z / 3, 40, z);
    set.bones.push_back(bone);
  }
  gCharInst& ogre = Add(1, CT_NPC);
  ogre.SetAnimations({&set});
  ogre.m_anim = &set;
  ogre.ComputeSize();
  EXPECT_FLOAT_EQ(ogre.m_pickHeight, 230.0f);
  EXPECT_FLOAT_EQ(ogre.m_overheadHeight, 300.0f);
  EXPECT_FLOAT_EQ(ogre.m_pickHalfWidth, 130.0f);  // x extent 100 + 30
  ogre.m_anim = nullptr;
  ogre.ComputeSize();
  EXPECT_FLOAT_EQ(ogre.m_pickHalfWidth, 30.0f);
  EXPECT_FLOAT_EQ(ogre.m_pickHeight, 0.0f);
  gCharInst& hero = Add(2, CT_PLAYER_MAGE);
  hero.ComputeSize();
  EXPECT_FLOAT_EQ(hero.m_pickHalfWidth, 60.0f);
  EXPECT_FLOAT_EQ(hero.m_overheadHeight, 200.0f);
}

// The equipment slots attach right and left weapon last; clerics get no
// default parts; indices without a template are left out.
TEST_F(InstTest, ThePlayerRecordAttachesItsEquipmentThenTheDefaults) {
  for (int part = 0; part < 5; ++part) Item(gCharCtrl::DefaultPartItem(CT_PLAYER_WARRIOR, part), part);
  Item(40, 5);
  Item(41, 9);
  Item(42, 1);
  gCharInst::PlayerRecord record{};
  record[30 + 4] = 40;  // right weapon at 34
  record[42] = 41;      // left at 42
  record[50] = 42;      // boots
  record[26] = 0x10;    // x 16
  gCharInst c;
  c.m_type = CT_PLAYER_WARRIOR;
  c.SetPlayerRecord(record);
  ASSERT_EQ(c.Attachments().size(), 7u);
  EXPECT_EQ(c.Attachments()[0].item->itemIndex, 42);
  EXPECT_EQ(c.Attachments()[1].item->itemIndex, 40);
  EXPECT_EQ(c.Attachments()[2].item->itemIndex, 41);
  EXPECT_EQ(c.HasPart(1), 1);
  EXPECT_EQ(c.FindAttachment(1)->item->itemIndex, 42);  // boots not doubled
  EXPECT_EQ(c.m_pos.x, 16.0f);
  gCharInst cleric;
  cleric.m_type = CT_PLAYER_CLERIC;
  cleric.SetPlayerRecord(gCharInst::PlayerRecord{});
  EXPECT_TRUE(cleric.Attachments().empty());
  record[34] = 77;
  EXPECT_EQ(testing_support::FatalMessageOf([&] { c.SetPlayerRecord(record); }), std::nullopt);
  ASSERT_EQ(c.Attachments().size(), 6u);
  EXPECT_EQ(c.Attachments()[1].item->itemIndex, 41);
}

}  // namespace
