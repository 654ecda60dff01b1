/*
 * Checks which animation a character takes for standing, moving, attacking and casting, and what a
 * swing does to its target. Each pose test adds characters to a test world, hands them weapons,
 * calls the action object and reads the animation type left on the character. The action object is
 * a thin wrapper made anew around a character; the state lives in the character, so it carries
 * over between calls. The ground decides between town and field, which changes both gait and
 * attack.
 */
#include "client/character/char_inst_act.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/client/character/char_world_fixture.h"

namespace {

using character_test::CharWorld;

// Item kinds as the weapon checks read them; only the kinds that these tests carry are named.
enum Kind { ONEHAND = 5, TWOHAND = 6, AXE = 7, SPEAR = 8, WAND = 10, STAFF = 11, BOW = 12, XBOW = 13, ARROW = 14 };

class PoseTest : public CharWorld {};

// The stand, walk and run of each class with its weapons, in and out of town.
TEST_F(PoseTest, ClassWeaponsAndTownChooseTheGait) {
  struct Case {
    const char* name;
    int type;
    std::vector<int> kinds;
    bool town;
    // Expected animation types; -1 means that the call leaves the cleared pose as it is.
    int stand, walk, run;
  };
  // In town the axe and the bow give way to the bare gait 1, 2, 3, but the crossbow has a town
  // gait of its own, 70 to 72. Arrows without a bow count as bare hands.
  const Case cases[] = {
      {"warrior bare", CT_PLAYER_WARRIOR, {}, false, 1, 2, 3},
      {"warrior axe", CT_PLAYER_WARRIOR, {AXE}, false, 7, 8, 9},
      {"warrior axe in town", CT_PLAYER_WARRIOR, {AXE}, true, 1, 2, 3},
      {"warrior spear", CT_PLAYER_WARRIOR, {SPEAR}, false, 10, 11, 12},
      {"warrior sword", CT_PLAYER_WARRIOR, {ONEHAND}, false, 4, 5, 6},
      {"warrior two swords", CT_PLAYER_WARRIOR, {ONEHAND, ONEHAND}, false, 4, 5, 6},
      {"mage staff", CT_PLAYER_MAGE, {STAFF}, false, 10, 11, 12},
      {"mage wand", CT_PLAYER_MAGE, {WAND}, false, 4, 5, 6},
      {"archer bow and arrows", CT_PLAYER_ARCHER, {BOW, ARROW}, false, 60, 62, 64},
      {"archer crossbow", CT_PLAYER_ARCHER, {XBOW}, false, 61, 63, 65},
      {"archer crossbow in town", CT_PLAYER_ARCHER, {XBOW}, true, 70, 71, 72},
      {"archer arrows only", CT_PLAYER_ARCHER, {ARROW}, false, 1, 2, 3},
      {"archer bow in town", CT_PLAYER_ARCHER, {BOW}, true, 1, 2, 3},
      {"cleric", CT_PLAYER_CLERIC, {}, false, -1, 2, 3},
  };
  int handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ground(c.town);
    gCharInst& ch = Add(handle++, c.type);
    Carry(ch, c.kinds);
    gCharInstAct act(&ch);
    // Without this the pose from being added could pass for the result, above all for the cleric,
    // whose stand is expected to set nothing.
    act.ClearAnim();
    act.SetStand(0);
    EXPECT_EQ(ch.m_animType, c.stand);
    act.SetWalk();
    EXPECT_EQ(ch.m_animType, c.walk);
    act.SetRun();
    EXPECT_EQ(ch.m_animType, c.run);
  }
}

TEST_F(PoseTest, ACrossbowStandInTownStartsAtFrameZero) {
  Ground(true);
  gCharInst& archer = Add(1, CT_PLAYER_ARCHER);
  Carry(archer, {XBOW});
  // Repeated, because a start frame drawn at random could be 0 once by chance.
  for (int i = 0; i < 20; ++i) {
    gCharInstAct(&archer).ClearAnim();
    gCharInstAct(&archer).SetStand(1);
    ASSERT_EQ(archer.m_animType, AT_ARCHER_STAND_CT);
    EXPECT_EQ(archer.m_frame, 0.0f);
  }
}

// The attack swings each class may pick, sampled often enough to see them all.
TEST_F(PoseTest, AttacksComeFromTheWeaponsRange) {
  struct Case {
    const char* name;
    int type;
    std::vector<int> kinds;
    std::set<int> swings;  // empty: no attack
  };
  const Case cases[] = {
      {"mage staff", CT_PLAYER_MAGE, {STAFF}, {27, 28}},
      {"mage wand", CT_PLAYER_MAGE, {WAND}, {13, 14}},
      {"warrior axe", CT_PLAYER_WARRIOR, {AXE}, {22, 23, 24, 25, 26}},
      {"warrior spear", CT_PLAYER_WARRIOR, {SPEAR}, {27, 28, 29, 30}},
      {"warrior bare", CT_PLAYER_WARRIOR, {}, {31, 32}},
      {"archer bow", CT_PLAYER_ARCHER, {BOW}, {}},
      {"npc", CT_NPC, {}, {44, 45, 46, 47}},
  };
  int handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCharInst& ch = Add(handle++, c.type);
    Carry(ch, c.kinds);
    std::set<int> seen;
    // The swing is drawn at random, so one call proves little. The sets must match exactly: a
    // swing from outside the weapon's range fails the test just as one that does not turn up.
    for (int i = 0; i < 200; ++i) {
      gCharInstAct act(&ch);
      act.ClearAnim();
      act.SetAttack();
      // -1 is what clearing left behind, so no attack was set; this is how the bow ends with an
      // empty set.
      if (ch.m_animType != -1) seen.insert(ch.m_animType);
    }
    EXPECT_EQ(seen, c.swings);
  }
}

TEST_F(PoseTest, InTownAnAttackBecomesAWalk) {
  Ground(true);
  gCharInst& w = Add(1, CT_PLAYER_WARRIOR);
  Carry(w, {ONEHAND});
  // The sword would give a swing in the field; on town ground the same call sets the plain walk.
  gCharInstAct(&w).SetAttack();
  EXPECT_EQ(w.m_animType, AT_WALK);
}

TEST_F(PoseTest, BusyCharactersKeepTheirPose) {
  // The death, the spawn and type 33 each block all five calls below. The type also serves as the
  // handle, which keeps the three characters apart.
  for (int busy : {int{AT_DIE1}, int{AT_SPAWN}, 33}) {
    gCharInst& c = Add(busy, CT_PLAYER_WARRIOR);
    c.SetAnimType(busy);
    // A frame other than 0 shows whether a call restarted the same animation.
    c.m_frame = 3;
    gCharInstAct act(&c);
    act.SetStand(1);
    act.SetWalk();
    act.SetRun();
    act.SetAttack();
    act.RefreshPose();
    EXPECT_EQ(c.m_animType, busy);
    EXPECT_EQ(c.m_frame, 3.0f);
  }
}

TEST_F(PoseTest, ANonPlayerWithoutAnyStandKeepsItsPoseAndOneWithoutAnimationsStaysStill) {
  gCharInst& bare = Add(1, CT_NPC);
  bare.SetAnimations({});
  gCharInstAct(&bare).ClearAnim();
  gCharInstAct(&bare).SetStand(1);
  EXPECT_EQ(bare.m_animType, -1);
  EXPECT_EQ(bare.m_anim, nullptr);

  gCharInst& attacker = Add(2, CT_NPC);
  // Type n sits at index n - 1 in the full list, so index 43 is type 44, an attack and no stand.
  attacker.SetAnimations({testing_support::EveryAnimation()[43]});  // type 44 only
  gCharInstAct(&attacker).ClearAnim();
  // The pose is read after clearing and compared with itself after SetStand: with no stand to
  // choose from, the call must change neither the type nor the set.
  const int pose = attacker.m_animType;
  const gCharAnimSet* anim = attacker.m_anim;
  gCharInstAct(&attacker).SetStand(1);
  EXPECT_EQ(attacker.m_animType, pose);
  EXPECT_EQ(attacker.m_anim, anim);
}

// Skills pick one of the four animations by class and weapon.
TEST_F(PoseTest, SkillAnimationsFollowTheWeapon) {
  gCharSkill skill;
  std::vector<gCharAnimSet*> sets = testing_support::EveryAnimation();
  // Slot i gets type 52 + i, which sits at index 52 + i - 1.
  for (int i = 0; i < 4; ++i) skill.anims[i] = sets[static_cast<std::size_t>(52 + i - 1)];  // types 52..55
  struct Case {
    int type;
    std::vector<int> kinds;
    int anim;
  };
  // One one-handed weapon takes slot 0, a pair slot 1, the axe slot 2 and the spear slot 3. Staff
  // and crossbow take slot 1 as well, and an archer with only arrows falls back to standing.
  const Case cases[] = {{CT_PLAYER_WARRIOR, {ONEHAND}, 52},   {CT_PLAYER_WARRIOR, {ONEHAND, ONEHAND}, 53},
                        {CT_PLAYER_WARRIOR, {AXE}, 54},       {CT_PLAYER_WARRIOR, {SPEAR}, 55},
                        {CT_PLAYER_MAGE, {STAFF}, 53},        {CT_PLAYER_ARCHER, {XBOW}, 53},
                        {CT_PLAYER_ARCHER, {ARROW}, AT_STAND}};
  int handle = 1;
  for (const Case& c : cases) {
    gCharInst& ch = Add(handle++, c.type);
    Carry(ch, c.kinds);
    gCharInstAct(&ch).SetSkillAnim(&skill);
    EXPECT_EQ(ch.m_animType, c.anim) << handle;
  }
}

class SwingTest : public CharWorld {};

// A monster 250 tall shakes 180 / 250 x 10; a standing target turns to its
// attacker and remembers it; the attacker stands again.
TEST_F(SwingTest, AMonsterSwingLandsOnItsTarget) {
  gCharInst& wolf = Add(7, CT_NPC, 1000, 1000);
  gCharInst& ogre = Add(8, CT_NPC, 1000, 1300);
  (*ogre.m_npcRecord)[60] = 250;
  wolf.m_attackTarget = 8;
  wolf.SetAnimType(44);
  // Lands the hit within the call and then clears the attacker's target, where 0 stands for none.
  // That is why the target has to be set again before the second swing.
  gCharInstAct(&wolf).RequestPhysicalAttack();
  // The height comes from the record, byte 60: 180 / 250 * 10 = 7.2.
  EXPECT_NEAR(ogre.m_hitShake, 7.2f, 1e-5f);
  EXPECT_EQ(ogre.m_attackTarget, 7);
  EXPECT_NEAR(ogre.m_facing, 3.14159f, 1e-4f);  // toward -z
  EXPECT_EQ(wolf.m_attackTarget, 0);
  EXPECT_TRUE(gCharInstAct(&wolf).IsStand());
  // A player target shakes fully.
  gCharInst& hero = Add(9, CT_PLAYER_WARRIOR, 1300, 1000);
  wolf.m_attackTarget = 9;
  gCharInstAct(&wolf).RequestPhysicalAttack();
  EXPECT_EQ(hero.m_hitShake, 10.0f);
}

TEST_F(SwingTest, ThreeWeaponsCountAsTwo) {
  gCharInst& w = Add(1, CT_PLAYER_WARRIOR);
  Carry(w, {ONEHAND, WAND, BOW});
  const gCharItem *first = nullptr, *second = nullptr;
  // The count stops at 2, and the pair is made of the first and the last weapon, so the wand in
  // the middle is passed over.
  EXPECT_EQ(gCharInstAct(&w).GetWeapons(&first, &second), 2);
  EXPECT_EQ(first, w.Attachments()[0].item);
  EXPECT_EQ(second, w.Attachments()[2].item);
  // The flag is raised by the surplus weapon and stays up until the attachments are cleared.
  EXPECT_TRUE(w.m_weaponWarned);
  w.ClearAttachments();
  EXPECT_FALSE(w.m_weaponWarned);
}

}  // namespace
