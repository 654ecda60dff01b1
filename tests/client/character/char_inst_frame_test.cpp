// The frame step of a drawn character's parts: its bone effects at the
// posed bones, their live-effect ids, their stop while dying, and the end
// of the process with live effects on a character.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "client/world/draw_decal.h"
#include "client/world/sfx_simple.h"
#include "tests/client/character/char_skeleton_fixture.h"

namespace {

using namespace char_skeleton_test;

// Bone effects: a flare decal at a posed bone, the live-effect ids, the stop
// while dying.
class BoneEffectTest : public CharSkeletonTest {
 protected:
  gCharItem* WithEffect(gCharItem* item, int kind, int bone, float oz) {
    auto fx = std::make_unique<gCharBoneFX>();
    fx->kind = kind;
    fx->bone = bone;
    fx->offset[2] = oz;
    if (kind == gSfxSimple::kDecal) fx->decal = std::make_unique<gSfxDecal>();
    if (kind == gSfxSimple::kEffect) fx->emx = std::make_unique<gSfxEmx>();
    item->boneEffects.push_back(std::move(fx));
    return item;
  }
  void SetUp() override {
    CharSkeletonTest::SetUp();
    gDrawDecal::GetInstance().Clear();
  }
};

TEST_F(BoneEffectTest, AFlareStandsAtItsBoneCarriedIntoTheWorld) {
  gCharItem* helm = WithEffect(PointItem(2, kWarrior), gSfxSimple::kDecal, kHead, 10);
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR, gVector3(500, 20, 700));
  c->m_facing = kQuarter;
  c->UpdateBoneEffects(0, *helm, 0, 0);
  ASSERT_EQ(gDrawDecal::GetInstance().Count(), 1);
  // (0, 0, 90) upright is 90 up; the facing turns nothing on the axis.
  ExpectPoint(gVector3(gDrawDecal::GetInstance().Entry(0).position[0], gDrawDecal::GetInstance().Entry(0).position[1],
                       gDrawDecal::GetInstance().Entry(0).position[2]),
              500, 110, 700, 0.05f);
  // A bone the set lacks shows nothing.
  gDrawDecal::GetInstance().Clear();
  c->UpdateBoneEffects(0, *WithEffect(PointItem(2, kWarrior), gSfxSimple::kDecal, 9, 0), 0, 0);
  EXPECT_EQ(gDrawDecal::GetInstance().Count(), 0);
}

// The managers outlive the exit's destructors, whatever the order they
// were made in: a character the process ends with stops its live effects in
// an effect controller that still stands (here made after the character
// manager, so destroyed before it, were managers destroyed at exit).
TEST_F(BoneEffectTest, TheProcessEndsWithLiveEffectsOnItsCharacters) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gCharItem* staff = PointItem(11, kMage);
  WithEffect(staff, gSfxSimple::kEffect, kPelvis, 0);
  gCharInst* c = Char(7, CT_PLAYER_MAGE);
  EXPECT_EXIT(
      {
        c->UpdateBoneEffects(0, *staff, 0, 0);
        std::exit(c->m_boneEffectIds.empty() ? 2 : 0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(BoneEffectTest, LiveEffectsTakeHandleTimesTenAndStopWhileDying) {
  gCharItem* staff = PointItem(11, kMage);
  WithEffect(staff, gSfxSimple::kDecal, kPelvis, 0);
  WithEffect(staff, gSfxSimple::kEffect, kPelvis, 0);
  WithEffect(staff, gSfxSimple::kEffect, kPelvis, 0);
  gCharInst* c = Char(7, CT_PLAYER_MAGE);
  c->UpdateBoneEffects(0, *staff, 0, 0);
  c->UpdateBoneEffects(0, *staff, 0, 0);
  EXPECT_EQ(c->m_boneEffectIds, (std::vector<std::int32_t>{70, 71}));
  EXPECT_EQ(gDrawDecal::GetInstance().Count(), 2);  // the flare is played, one a frame
  c->m_animType = 41;                               // dying
  c->UpdateBoneEffects(0, *staff, 0, 0);
  EXPECT_TRUE(c->m_boneEffectsStopped);
  EXPECT_EQ(gDrawDecal::GetInstance().Count(), 2);  // stopped, not played
  c->m_animType = 1;
  c->UpdateBoneEffects(0, *staff, 0, 0);
  EXPECT_FALSE(c->m_boneEffectsStopped);  // enabled again
  EXPECT_EQ(gDrawDecal::GetInstance().Count(), 3);
}

}  // namespace
