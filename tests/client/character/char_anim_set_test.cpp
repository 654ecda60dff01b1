/*
 * Checks how animation files become sets in an archive and how poses are read back from them. Each
 * test describes a file in memory, writes it to disk and loads it, then looks at the sets in
 * archive_. Blended poses go into one buffer shared by all sets: BuildBlendedPose fills it, and
 * GetFrame reads it only for the set that filled it last and only while frameSeconds is small,
 * falling back to whole keys otherwise. The remaining tests damage files and expect a fatal error
 * that leaves no set behind.
 */
#include "client/character/char_anim_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/character/char_archive.h"
#include "client/core/frame_time.h"
#include "tests/client/character/character_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using namespace character_test;

// Half of pi, rounded. At 10 units from the joint the error stays far below the 1e-3 that
// ExpectNear allows.
constexpr float kQuarterTurn = 1.5708f;

void ExpectNear(const gVector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-3f);
  EXPECT_NEAR(v.y, y, 1e-3f);
  EXPECT_NEAR(v.z, z, 1e-3f);
}

// The expected matrix comes from EulerRotation itself, so these checks rest on the separate test
// that compares that function with the written-out formula.
void ExpectRotation(const gMatrix& m, float a, float b, float c) {
  const float r[3] = {a, b, c};
  const gMatrix e = EulerRotation(r);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], e.m[i], 1e-4f) << "element " << i;
}

// A parent turned a quarter about z at key 1 and a child 10 along its x.
dw::CaxAnim ParentAndChild(const std::string& name) {
  // Key takes a position and then three angles. Only the angles differ between the two keys, so
  // any change in the child's world position comes from the parent's turn.
  dw::CaxAnim anim;
  anim.name = name;
  dw::CaxBone parent{"Pelvis", -1, {Key(5, 6, 7), Key(5, 6, 7, 0, 0, kQuarterTurn)}, {}};
  dw::CaxBone child{"Hand", 0, {Key(10, 0, 0), Key(10, 0, 0, 0.3f, 0, 0)}, {}};
  anim.bones = {parent, child};
  return anim;
}

// Four keys: the root at x = 10k turned 0.1k about z.
dw::CaxAnim Turning() {
  // Position and angle both grow evenly with the key number, so a blended frame can be worked out
  // by hand.
  dw::CaxAnim anim;
  anim.name = "turn";
  dw::CaxBone root{"Root", -1, {}, {}};
  for (int k = 0; k < 4; ++k) root.keys.push_back(Key(10.0f * k, 0, 0, 0, 0, 0.1f * k));
  anim.bones = {root};
  return anim;
}

class CharAnimSetTest : public CharacterFiles {
 protected:
  // The base class must set up its files first. Tests that want whole keys raise frameSeconds
  // themselves.
  void SetUp() override {
    CharacterFiles::SetUp();
    frameSeconds = 0.016f;  // blending on
  }
  // Returns the first set that this file added, or null if it added none, found by the number of
  // sets before the load. The file name is the same each time, so a second load overwrites the
  // first file. tableLength limits the tables that give type and speed.
  gCharAnimSet* Load(const dw::Cax& cax, std::size_t tableLength = 16) {
    const std::size_t before = archive_.animSets.size();
    LoadAnim(Write("Hero/anim.cax", dw::WriteCax(cax)), tableLength);
    return archive_.animSets.size() > before ? archive_.animSets[before] : nullptr;
  }
};

// Three animations meet tables of two entries, so the third one shows what happens past their end.
TEST_F(CharAnimSetTest, EveryAnimationBecomesASetWithItsTableValues) {
  dw::Cax cax;
  cax.anims = {ParentAndChild("stand"), FiveBones("walk", 3), Turning()};
  gCharAnimSet* first = Load(cax, 2);
  ASSERT_EQ(archive_.animSets.size(), 3u);
  // The first set loaded serves as the archive's skeleton.
  EXPECT_EQ(archive_.Skeleton(), first);
  const gCharAnimSet& walk = *archive_.animSets[1];
  EXPECT_EQ(first->name, "stand");
  EXPECT_EQ(walk.name, "walk");
  EXPECT_EQ(walk.fileName, dir_ / "Data/Hero/anim.cax");
  EXPECT_EQ(walk.boneCount, 5);
  EXPECT_EQ(walk.keyCount, 3);
  EXPECT_EQ(walk.bones[4].name, "R_Hand_tip");
  EXPECT_EQ(walk.bones[4].parent, 3);
  EXPECT_EQ(first->type, 1);
  EXPECT_EQ(walk.type, 2);
  EXPECT_EQ(walk.speed, 1.0f);
  // Past the tables' two entries: the tables' zeros.
  EXPECT_EQ(archive_.animSets[2]->type, 0);
  EXPECT_EQ(archive_.animSets[2]->speed, 0.0f);
  // The script's values start at their defaults.
  EXPECT_EQ(walk.effectTemplate, -1);
  EXPECT_EQ(walk.sound, nullptr);
  EXPECT_EQ(walk.trailFade[3], 255);
  EXPECT_EQ(walk.global, 0u);
}

TEST_F(CharAnimSetTest, WorldPosesFollowTheParentAtEachKey) {
  dw::Cax cax;
  cax.anims = {ParentAndChild("a")};
  const gCharAnimSet* set = Load(cax);
  const gCharKey& root0 = set->bones[0].keys[0];
  // A root has no parent, so its world pose equals its local one.
  ExpectNear(root0.worldPos, 5, 6, 7);
  ExpectRotation(root0.worldRot, 0, 0, 0);
  // The parent is not turned at key 0, so the child's offset is simply added: 5 + 10 = 15 along x.
  ExpectNear(set->bones[1].keys[0].worldPos, 15, 6, 7);
  // Parent turned a quarter about z: the child's (10, 0, 0) lands 10 along y.
  ExpectNear(set->bones[1].keys[1].worldPos, 5, 16, 7);
  gMatrix expected;
  const float parentTurn[3] = {0, 0, kQuarterTurn}, childTurn[3] = {0.3f, 0, 0};
  // The order matters: the parent's turn multiplied by the child's. The two turn about different
  // axes, so swapping them would give another matrix.
  EulerRotation(parentTurn).Multiply(expected, EulerRotation(childTurn));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(set->bones[1].keys[1].worldRot.m[i], expected.m[i], 1e-5f);
  // The angles from the file are kept as they were, beside the matrix made from them.
  EXPECT_EQ(set->bones[1].keys[1].localRotation[0], 0.3f);
}

TEST_F(CharAnimSetTest, EulerRotationIsZThenYThenX) {
  // Three different angles, one of them negative, so that a swapped axis, order or sign shows up.
  const float r[3] = {0.2f, -0.7f, 1.1f};
  const gMatrix e = EulerRotation(r);
  const float sa = std::sin(0.2f), ca = std::cos(0.2f), sb = std::sin(-0.7f), cb = std::cos(-0.7f);
  const float sc = std::sin(1.1f), cc = std::cos(1.1f);
  // With the first two angles 0, the first row becomes (cos c, sin c, 0). A quarter turn about z
  // therefore carries an offset along x onto +y, as the parent and child test expects.
  const float expected[16] = {cb * cc,
                              cb * sc,
                              -sb,
                              0,
                              sa * sb * cc - ca * sc,
                              sa * sb * sc + ca * cc,
                              sa * cb,
                              0,
                              ca * sb * cc + sa * sc,
                              ca * sb * sc - sa * cc,
                              ca * cb,
                              0,
                              0,
                              0,
                              0,
                              1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(e.m[i], expected[i], 1e-6f) << i;
}

TEST_F(CharAnimSetTest, FindBoneWantsTheWholeName) {
  dw::Cax cax;
  cax.anims = {FiveBones("a", 1)};
  // The longer name comes first, so a search that matched only the beginning would return 0
  // instead of 1. Case counts too.
  cax.anims[0].bones[0].name = "HeadBand";
  cax.anims[0].bones[1].name = "Head";
  const gCharAnimSet* set = Load(cax);
  EXPECT_EQ(set->FindBone("Head"), 1);
  EXPECT_EQ(set->FindBone("R_Hand_tip"), 4);
  EXPECT_EQ(set->FindBone("head"), -1);
  EXPECT_EQ(set->FindBone("Hea"), -1);
}

TEST_F(CharAnimSetTest, WithoutBlendingFramesAreWholeKeysClampedToTheAnimation) {
  // Too long a frame for blending, so BuildBlendedPose makes no buffer and GetFrame hands out the
  // loaded keys themselves.
  frameSeconds = 0.25f;
  dw::Cax cax;
  cax.anims = {Turning()};
  gCharAnimSet* set = Load(cax);
  set->BuildBlendedPose(2.5f);
  EXPECT_EQ(gCharAnimSet::SharedPose(), nullptr);
  // The fraction is dropped, not rounded: 2.5 and 2.99 both give key 2. Frames outside 0 to 3 give
  // the nearest end.
  EXPECT_EQ(&set->GetFrame(2.5f, 0), &set->bones[0].keys[2]);
  EXPECT_EQ(&set->GetFrame(2.99f, 0), &set->bones[0].keys[2]);
  EXPECT_EQ(&set->GetFrame(-1.0f, 0), &set->bones[0].keys[0]);
  EXPECT_EQ(&set->GetFrame(7.0f, 0), &set->bones[0].keys[3]);
  // NaN fails every ordered comparison, so plain range checks let it through, and converting it to
  // an integer is undefined. It has to end up at key 0.
  EXPECT_EQ(&set->GetFrame(std::numeric_limits<float>::quiet_NaN(), 0), &set->bones[0].keys[0]);
  // A bone the set lacks (a mesh bound to a longer skeleton) stays put.
  const gCharKey& missing = set->GetFrame(1.0f, 3);
  // The missing bone gets a pose at the origin without any turn, not a read past the bones.
  ExpectNear(missing.worldPos, 0, 0, 0);
  ExpectRotation(missing.worldRot, 0, 0, 0);
}

TEST_F(CharAnimSetTest, BlendingRunsFromTheLastKeyBackToTheFirst) {
  dw::Cax cax;
  cax.anims = {Turning()};
  gCharAnimSet* set = Load(cax);
  // The animation loops, so past the last key it blends towards the first: x is 30 * 0.25 + 0 *
  // 0.75 = 7.5, and the turn is 0.3 * 0.25 = 0.075.
  set->BuildBlendedPose(3.75f);  // keys 3 and 0, f = 0.75
  ASSERT_NE(gCharAnimSet::SharedPose(), nullptr);
  const gCharKey& pose = set->GetFrame(3.75f, 0);
  EXPECT_EQ(&pose, &gCharAnimSet::SharedPose()[0]);
  ExpectNear(pose.worldPos, 7.5f, 0, 0);
  ExpectRotation(pose.worldRot, 0, 0, 0.075f);
  // At a whole key the blend gives that key back.
  set->BuildBlendedPose(1.0f);
  ExpectNear(set->GetFrame(1.0f, 0).worldPos, 10, 0, 0);
  ExpectRotation(set->GetFrame(1.0f, 0).worldRot, 0, 0, 0.1f);
}

TEST_F(CharAnimSetTest, OnlyTheSetThatFilledTheBufferReadsItUntilARelease) {
  dw::Cax cax;
  cax.anims = {Turning(), Turning()};
  gCharAnimSet* a = Load(cax);
  gCharAnimSet* b = archive_.animSets[1];
  a->BuildBlendedPose(0.5f);
  EXPECT_EQ(&a->GetFrame(0.5f, 0), &gCharAnimSet::SharedPose()[0]);
  // Set b did not fill the buffer, so it falls back to its own key 0 instead of showing the pose
  // of a.
  EXPECT_EQ(&b->GetFrame(0.5f, 0), &b->bones[0].keys[0]);
  b->BuildBlendedPose(0.5f);
  // Filling the buffer for b takes it away from a, so a pose must be built and read before another
  // set builds its own.
  EXPECT_EQ(&a->GetFrame(0.5f, 0), &a->bones[0].keys[0]);

  // Any release drops the buffer; the next blend makes it again.
  b->Release();
  EXPECT_EQ(gCharAnimSet::SharedPose(), nullptr);
  EXPECT_TRUE(b->bones.empty());
  EXPECT_TRUE(b->name.empty() && b->fileName.empty());
  // With the buffer gone, reading must still work, here from the whole keys.
  EXPECT_EQ(&a->GetFrame(0.5f, 0), &a->bones[0].keys[0]);
  a->BuildBlendedPose(0.5f);
  EXPECT_NE(gCharAnimSet::SharedPose(), nullptr);
  EXPECT_EQ(&a->GetFrame(0.5f, 0), &gCharAnimSet::SharedPose()[0]);
  // GetFrame looks at the frame time on each call, so a buffer that is still filled goes unused.
  frameSeconds = 0.3f;  // the frame rate dropped: whole keys again
  EXPECT_EQ(&a->GetFrame(0.5f, 0), &a->bones[0].keys[0]);
}

// An empty file is no error: it adds no set and must not replace the skeleton loaded before.
TEST_F(CharAnimSetTest, AFileWithoutAnimationsKeepsTheSkeleton) {
  dw::Cax cax;
  cax.anims = {FiveBones("a", 1)};
  gCharAnimSet* skeleton = Load(cax);
  EXPECT_EQ(Load(dw::Cax()), nullptr);
  EXPECT_EQ(archive_.Skeleton(), skeleton);
}

// ---- Files the reader refuses ----

struct BadCax {
  // Also becomes the test's name, so it must be unique and hold only letters and digits.
  const char* what;
  void (*change)(dw::Cax&);
};

// Most entries change a count, a length or a parent and leave the real contents alone, so the file
// claims something that it does not hold. A parent must be -1 or the index of an earlier bone,
// since world poses are built from the parent's.
const BadCax kBadFiles[] = {
    {"NegativeCount", [](dw::Cax& c) { c.animCount = -1; }},
    {"CountPastEnd", [](dw::Cax& c) { c.animCount = 1000; }},
    {"NamePastEnd", [](dw::Cax& c) { c.anims[0].nameLength = 5000; }},
    {"NoKey", [](dw::Cax& c) { c.anims[1].keyCount = 0; }},
    {"MoreBonesThanTheBlendBuffer",
     [](dw::Cax& c) {
       // All bones are made roots, so their number is the only thing wrong with the file.
       c.anims[0].bones.resize(129, c.anims[0].bones[0]);
       for (dw::CaxBone& b : c.anims[0].bones) b.parent = -1;
     }},
    {"BonesPastEnd", [](dw::Cax& c) { c.anims[1].boneCount = 60; }},
    {"KeysPastEnd", [](dw::Cax& c) { c.anims[1].keyCount = 0x0AAAAAAB; }},
    {"BoneNamePastEnd", [](dw::Cax& c) { c.anims[1].bones[2].nameLength = 0xFFFFFFFFu; }},
    {"ParentIsItself", [](dw::Cax& c) { c.anims[1].bones[2].parent = 2; }},
    {"ParentComesLater", [](dw::Cax& c) { c.anims[1].bones[2].parent = 4; }},
    {"ParentBelowMinusOne", [](dw::Cax& c) { c.anims[1].bones[0].parent = -2; }},
};

// The second animation has five bones, so the entries above can damage bone 2 or name bone 4 as a
// parent while those bones exist.
dw::Cax TwoAnimations() {
  dw::Cax cax;
  cax.anims = {ParentAndChild("stand"), FiveBones("walk", 3)};
  return cax;
}

class CharAnimBadFileTest : public CharAnimSetTest, public testing::WithParamInterface<BadCax> {};

TEST_P(CharAnimBadFileTest, IsFatalWithTheFileName) {
  dw::Cax cax = TwoAnimations();
  GetParam().change(cax);
  const std::string path = Write("Hero/bad_anim.cax", dw::WriteCax(cax));
  // The load runs in a child process that must end with code 3, so the archive of this process is
  // untouched. The message has to name the file.
  EXPECT_EXIT(LoadAnim(path), testing::ExitedWithCode(3), "\\[E1024\\] .* = .*bad_anim\\.cax");
}

INSTANTIATE_TEST_SUITE_P(Cases, CharAnimBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadCax>& i) { return std::string(i.param.what); });

TEST_F(CharAnimSetTest, MissingFileIsFatal) {
  EXPECT_EXIT(LoadAnim("Hero/none.cax"), testing::ExitedWithCode(3), "\\[E1024\\] .* = Hero/none\\.cax");
}

// Cuts the file at each length from 0 to one byte short of whole. The fatal message is caught
// within this process, unlike in the tests above, so the archive can be checked afterwards for
// sets left by animations read before the cut.
TEST_F(CharAnimSetTest, EveryCutOfAValidFileIsRefusedWithoutKeepingASet) {
  const dw::Bytes whole = dw::WriteCax(TwoAnimations());
  for (std::size_t keep = 0; keep < whole.size(); ++keep) {
    const std::string path = Write("Hero/cut.cax", dw::Bytes(whole.begin(), whole.begin() + keep));
    const auto message = testing_support::FatalMessageOf([&] { LoadAnim(path); });
    ASSERT_TRUE(message.has_value()) << keep;
    EXPECT_NE(message->find("[E1024]"), std::string::npos) << *message;
  }
  EXPECT_TRUE(archive_.animSets.empty());
  EXPECT_EQ(archive_.Skeleton(), nullptr);
}

}  // namespace
