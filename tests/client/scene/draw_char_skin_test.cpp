// Posing: vertices carried by their bones, the head turn, weapons on the
// hand tips and on the back, and the weapon trails (the bone effects are
// the character's frame step's).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/client/scene/draw_char_fixture.h"
#include "tests/support/gl_context.h"

namespace {

using namespace draw_char_test;

using SkinTest = DrawCharTest;

TEST_F(SkinTest, VerticesFollowTheirBonesAndUnknownBonesTheRoot) {
  gCharItem* body = Item(Mesh(
      3, kWarrior, {Vertex(kSpine, 10, 0, 0), Vertex(kLeftTip, 0, 0, 10), Vertex(7, 10, 0, 0), Vertex(-1, 10, 0, 0)}));
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  renderer_.SkinPart(0, *c, *body);
  ExpectPoint(SkinnedPosition(0), 0, 10, 50);  // turned a quarter about z, then lifted
  ExpectPoint(SkinnedNormal(0), 0, 1, 0);
  ExpectPoint(SkinnedPosition(1), 0, 20, 60);
  ExpectPoint(SkinnedPosition(2), 10, 0, 0);  // bone 7 of a five-bone set: the root
  ExpectPoint(SkinnedPosition(3), 10, 0, 0);
  EXPECT_FLOAT_EQ(gScratchVertexBuffer[0], 0.25f);
  EXPECT_FLOAT_EQ(gScratchVertexBuffer[1], 0.75f);
}

TEST_F(SkinTest, OnlyTheOwnCharacterTurnsItsHead) {
  gCharItem* helm = Item(Mesh(2, kWarrior, {Vertex(kHead, 10, 0, 0), Vertex(kSpine, 10, 0, 0)}));
  gCharInst* own = Char(1, CT_PLAYER_WARRIOR);
  gCharInst* other = Char(2, CT_PLAYER_WARRIOR);
  gCharMainPlayer::GetInstance().SetCharInst(own);
  gCharMainPlayer::GetInstance().m_lookAngle = 0.5f;
  renderer_.SkinPart(0, *own, *helm);
  // (0, 10, 0) after the bone, turned 0.5 about z about the bone's origin.
  ExpectPoint(SkinnedPosition(0), -10 * std::sin(0.5f), 10 * std::cos(0.5f), 80);
  ExpectPoint(SkinnedPosition(1), 0, 10, 50);  // the neck stays
  renderer_.SkinPart(0, *other, *helm);
  ExpectPoint(SkinnedPosition(0), 0, 10, 80);
}

TEST_F(SkinTest, WeaponBonesByClassKindAndCount) {
  struct Case {
    int kind, charClass, oneHand, bone;
  } cases[] = {
      {5, kWarrior, 0, kRightTip}, {5, kWarrior, 1, kLeftTip},  {5, kWarrior, 2, -1},       {6, kWarrior, 1, kRightTip},
      {7, kWarrior, 0, kRightTip}, {8, kWarrior, 0, kRightTip}, {9, kWarrior, 0, kLeftTip}, {9, kMage, 0, kLeftTip},
      {10, kMage, 0, kRightTip},   {10, kMage, 1, -1},          {11, kMage, 0, kRightTip},  {12, kArcher, 0, -1},
      {14, kArcher, 0, -1},        {3, kWarrior, 0, -1},        {10, kWarrior, 0, -1},
  };
  for (const Case& c : cases) {
    renderer_.m_oneHandCount = c.oneHand;
    EXPECT_EQ(renderer_.GetWeaponBone(*PointItem(c.kind, c.charClass)), c.bone)
        << "kind " << c.kind << " class " << c.charClass << " count " << c.oneHand;
  }
  gCharItem* sword = PointItem(5, kWarrior);
  gCharItem* wand = PointItem(10, kMage);
  renderer_.m_oneHandCount = 0;
  renderer_.CountOneHand(*wand);
  EXPECT_EQ(renderer_.m_oneHandCount, 0);  // wands are not counted
  renderer_.CountOneHand(*sword);
  EXPECT_EQ(renderer_.m_oneHandCount, 1);
}

TEST_F(SkinTest, TwoSwordsHangOnBothHandTipsInTheField) {
  gCharItem* sword = PointItem(5, kWarrior);
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  renderer_.SkinPart(0, *c, *sword);
  ExpectPoint(SkinnedPosition(0), 0, -20, 60);
  renderer_.CountOneHand(*sword);
  renderer_.SkinPart(0, *c, *sword);
  ExpectPoint(SkinnedPosition(0), 0, 20, 60);
}

TEST_F(SkinTest, TwoSwordsInTownAreCarriedOnTheBackMirrored) {
  UseTown();
  gCharItem* sword = PointItem(5, kWarrior);
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  gMatrix position, normal;
  // Hand-computed: q = q2 (q3 q1) with q1 = E(1.5707879, 1.5707879, 0),
  // q2 = E(d, 0.5235960, 0), q3 = E(0, 0, e); P = T(0, c, -60) then N.
  EXPECT_EQ(renderer_.GetBackMount(*c, *sword, position, normal), kSpine);
  const float firstN[] = {-0.48295f, 0.86603f, -0.1294f, 0, 0.25882f, 0, -0.96593f, 0, -0.83652f, -0.5f, -0.22415f, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(normal.m[i], firstN[i], 1e-4f) << i;
  EXPECT_NEAR(position.m[12], 57.4382f, 2e-3f);
  EXPECT_NEAR(position.m[13], 29.9995f, 2e-3f);
  EXPECT_NEAR(position.m[14], -13.5971f, 2e-3f);
  renderer_.SkinPart(0, *c, *sword);
  // P (0, 0, 10) = (49.073, 25.0, -15.839), then the spine's quarter turn and lift.
  ExpectPoint(SkinnedPosition(0), -25.0f, 49.073f, 34.161f, 5e-3f);

  renderer_.CountOneHand(*sword);  // d = -0.2617980, e = -180, c = -32
  renderer_.GetBackMount(*c, *sword, position, normal);
  const float secondN[] = {-0.48297f, -0.86602f, -0.12943f, 0,        -0.25882f, 0,
                           0.96593f,  0,         -0.83651f, 0.50001f, -0.22413f, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(normal.m[i], secondN[i], 1e-4f) << i;
  renderer_.SkinPart(0, *c, *sword);
  ExpectPoint(SkinnedPosition(0), 25.0f, 50.108f, 30.297f, 5e-3f);
}

TEST_F(SkinTest, InTownShieldsAndWandsStayInHandAndBowsUseTheirOwnBones) {
  UseTown();
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  renderer_.SkinPart(0, *c, *PointItem(9, kWarrior));
  ExpectPoint(SkinnedPosition(0), 0, 20, 60);  // the shield on "L_Hand_tip"
  renderer_.SkinPart(0, *c, *PointItem(10, kMage));
  ExpectPoint(SkinnedPosition(0), 0, -20, 60);  // the wand on "R_Hand_tip"
  renderer_.SkinPart(0, *c, *Item(Mesh(12, kArcher, {Vertex(kLeftTip, 0, 0, 10), Vertex(kSpine, 10, 0, 0)})));
  ExpectPoint(SkinnedPosition(0), 0, 20, 60);  // the bow by its own bone numbers
  ExpectPoint(SkinnedPosition(1), 0, 10, 50);
}

TEST_F(SkinTest, ACharacterWithoutAnimationIsNotPosed) {
  gCharItem* body = Item(Mesh(3, kWarrior, {Vertex(kSpine, 10, 0, 0)}));
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  c->m_anim = nullptr;
  gScratchVertexBuffer[5] = 123;
  renderer_.SkinPart(0, *c, *body);
  EXPECT_EQ(gScratchVertexBuffer[5], 123);
}

// Weapon trails on a real context: the strip is drawn as the points are kept.
class TrailTest : public DrawCharTest {
 protected:
  void SetUp() override {
    DrawCharTest::SetUp();
    ASSERT_TRUE(gl_.Ok());
    frameSeconds = 0.05f;
    set_->trailBrightness = 80;
    set_->trailFadeSpeed = 1;
  }
  // A frame of one character's trail: recorded, drawn, then cut.
  void TrailFrame(gCharInst& c) {
    c.RecordTrail(0);
    renderer_.DrawWeaponTrail(c);
    c.CutTrails();
  }

  testing_support::GLContext gl_{16, 16};
};

TEST_F(TrailTest, ColoursFadeFromTheNewestPair) {
  std::vector<std::array<float, 4>> colours;
  set_->TrailColours(4, colours);
  ASSERT_EQ(colours.size(), 4u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(colours[p][0], 0.8f - 0.05f * p, 1e-5f) << p;
    EXPECT_NEAR(colours[p][2], 0.8f - 0.05f * p, 1e-5f) << p;
    EXPECT_NEAR(colours[p][3], 1.0f - 0.05f * p, 1e-5f) << p;
  }
  set_->trailFadeSpeed = 255;
  set_->TrailColours(3, colours);
  EXPECT_NEAR(colours[0][0], 0.8f, 1e-6f);
  EXPECT_EQ(colours[0][3], 1.0f);
  EXPECT_EQ(colours[1], (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(colours[2], (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(TrailTest, TwoSwordsLeaveAPairAFrameUntilAnAnimationWithoutTrail) {
  gCharItem* sword = Item(Mesh(5, kWarrior, {Vertex(0, 0, 0, 10)}));
  sword->mesh->header2 = gVector3(0, 0, 40);  // the blade length
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR, gVector3(500, 0, 500));
  Attach(*c, sword);
  Attach(*c, sword);
  Attach(*c, PointItem(9, kWarrior));  // a shield leaves none
  TrailFrame(*c);
  ASSERT_EQ(c->m_trailB.size(), 2u);
  ASSERT_EQ(c->m_trailA.size(), 2u);
  // The right tip (0, -20, 50) upright: 50 up and 20 toward +z; its blade end 40 higher.
  ExpectPoint(c->m_trailB[0], 500, 50, 520, 0.05f);
  ExpectPoint(c->m_trailB[1], 500, 90, 520, 0.05f);
  ExpectPoint(c->m_trailA[0], 500, 50, 480, 0.05f);
  TrailFrame(*c);
  EXPECT_EQ(c->m_trailB.size(), 4u);
  gCharAnimSet still;
  c->m_anim = &still;  // no trail brightness
  TrailFrame(*c);
  EXPECT_TRUE(c->m_trailA.empty());
  EXPECT_TRUE(c->m_trailB.empty());
}

TEST_F(TrailTest, FadedPairsAreDroppedAndLongTrailsCut) {
  gCharItem* sword = PointItem(5, kWarrior);
  gCharInst* c = Char(1, CT_PLAYER_WARRIOR);
  Attach(*c, sword);
  set_->trailFadeSpeed = 255;  // every pair after the newest is black
  for (int frame = 0; frame < 10; ++frame) TrailFrame(*c);
  EXPECT_EQ(c->m_trailB.size(), 4u);  // the newest and one faded pair
  set_->trailFadeSpeed = 0;           // nothing fades: the cap holds it
  for (int frame = 0; frame < 300; ++frame) TrailFrame(*c);
  EXPECT_EQ(c->m_trailB.size(), 2 * gCharInst::kMaxTrailPairs);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
