/*
 * Checks map objects on small hand-built meshes, scripts and sounds whose results can be worked
 * out by hand. The mesh tests fill a mesh with numbered coordinates, hang it on an object and
 * compare what comes out. The emitter tests place objects in the shared gMapObjectProp list and
 * read back what a recorder, installed through gMapEmitterEffects::Use, was asked. The sound tests
 * move a player through the shared gCharMainPlayer at chosen distances. Both fixtures undo these
 * shared settings in TearDown, because the recorder and the player end with the test.
 */
#include "client/world/map_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/map_mesh.h"
#include "client/core/script_base.h"
#include "client/world/map_object_prop.h"
#include "platform/random.h"
#include "tests/client/core/sound_fixture.h"

namespace {

// A key-framed mesh of `frames` parts of two vertices; vertex coordinate k
// of frame p is 10 p + k.
gMapMesh FramedMesh(int frames) {
  gMapMesh mesh;
  mesh.kind = frames > 1 ? 1 : 0;
  mesh.parts.resize(static_cast<std::size_t>(frames));
  for (int p = 0; p < frames; ++p) {
    gMapMeshPart& part = mesh.parts[static_cast<std::size_t>(p)];
    part.vertexCount = 2;
    // Two vertices of x, y, z make six floats, so frame 2 holds 20 to 25 and a blended value shows
    // which frames it came from.
    for (int k = 0; k < 6; ++k) part.positions.push_back(float(10 * p + k));
  }
  mesh.partCount = frames;
  return mesh;
}

// The mesh instance keeps only the address of the mesh, so the mesh must outlive the returned
// object, and later changes to it show through the object.
gMapObject ObjectShowing(gMapMesh& mesh) {
  gMapObject object;
  object.meshInst = std::make_unique<gMapMeshInst>();
  object.meshInst->mesh = &mesh;
  return object;
}

// At t = 2.25 frame 2 weighs 0.75 and frame 3 weighs 0.25, so coordinate 0 is 0.75 x 20 + 0.25 x
// 30 = 22.5. The returned 2 is the vertex count, not the frame; the next test gets it for other
// values of t too.
TEST(MapObjectTest, InterpolationWeighsTheTwoFramesAroundT) {
  gMapMesh mesh = FramedMesh(4);
  const gMapObject object = ObjectShowing(mesh);
  std::vector<float> out(6, -1);
  EXPECT_EQ(object.InterpolateFrames(out, 2.25f), 2);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(out[k], 0.75f * (20 + k) + 0.25f * (30 + k)) << k;

  object.meshInst->phase = 0.5f;  // t = -1 takes the phase
  // Phase 0.5 lies halfway between frames 0 and 1, so coordinate 0 is the mean of 0 and 10.
  object.InterpolateFrames(out, -1.0f);
  EXPECT_FLOAT_EQ(out[0], 5.0f);
  // An explicit 0 means frame 0 and not the phase: coordinate 5 is 5 here, where the phase of 0.5
  // would give 10.
  object.InterpolateFrames(out, 0.0f);
  EXPECT_FLOAT_EQ(out[5], 5.0f);
}

TEST(MapObjectTest, InterpolationShowsPartZeroWhenTheFramesAreNotThere) {
  gMapMesh mesh = FramedMesh(3);
  gMapObject object = ObjectShowing(mesh);
  std::vector<float> out(6, -1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With three frames a blend needs t below 2, since the frame after it must exist. Of the
  // negative values only -1 stands for the phase, so -0.5 falls back to part 0 like 7.5 and NaN
  // do.
  for (float t : {2.0f, 7.5f, -0.5f, nan}) {
    // Refilled each time, so that values left by the previous t can't pass for a result.
    std::fill(out.begin(), out.end(), -1.0f);
    EXPECT_EQ(object.InterpolateFrames(out, t), 2) << t;
    EXPECT_EQ(out[4], 4.0f) << t;
  }
  // A frame with another vertex count than part 0 is not blended.
  mesh.parts[2].positions.resize(3);
  // Blending at 1.5 needs frames 1 and 2, and frame 2 now has three floats instead of six.
  // Coordinate 1 is then 1 from part 0, where a blend would give 16.
  std::fill(out.begin(), out.end(), -1.0f);
  object.InterpolateFrames(out, 1.5f);
  EXPECT_EQ(out[1], 1.0f);
  // Too small a buffer is left alone.
  std::vector<float> small(5, -1);
  EXPECT_EQ(object.InterpolateFrames(small, 0.5f), 0);
  EXPECT_EQ(small[0], -1.0f);
}

// One step of AdvancePhase: from `phase`, at `rate` frames per second for `seconds`, to
// `expected`.
struct PhaseCase {
  const char* what;
  int frames;
  float phase, rate, seconds, expected;
};

class PhaseTest : public testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseTest, PhaseStaysWithinTheFrames) {
  const PhaseCase& c = GetParam();
  gMapMesh mesh = FramedMesh(c.frames);
  gMapObject object = ObjectShowing(mesh);
  object.meshInst->phase = c.phase;
  object.meshInst->rate = c.rate;
  object.AdvancePhase(c.seconds);
  EXPECT_NEAR(object.meshInst->phase, c.expected, 1e-5f);
  EXPECT_GE(object.meshInst->phase, 0.0f);
  // The phase stays below the last frame because a blend also reads the frame after it. For a
  // single frame that bound would be 0, which the phase itself takes, so it isn't checked.
  if (c.frames > 1) {
    EXPECT_LT(object.meshInst->phase, float(c.frames - 1));
  }
}

const float kInf = std::numeric_limits<float>::infinity();

// Four frames make a cycle of 3. Forward gives 0.5 + 10 x 0.1 = 1.5; 2.5 + 0.5 reaches 3 and
// restarts at 0 without carrying a remainder. Backwards, 0.5 - 1 = -0.5 wraps to 2.5, and 0.5 - 11
// = -10.5 needs four cycles to reach 1.5. Infinite rates have no place in the cycle and give 0,
// and a single frame has its phase set to 0 whatever it was.
INSTANTIATE_TEST_SUITE_P(Rates, PhaseTest,
                         testing::Values(PhaseCase{"Forward", 4, 0.5f, 10, 0.1f, 1.5f},
                                         PhaseCase{"PastTheLastFrameStartsOver", 4, 2.5f, 10, 0.05f, 0.0f},
                                         PhaseCase{"WithinTheMarginOfTheEnd", 4, 2.99995f, 0, 0.1f, 0.0f},
                                         PhaseCase{"BackwardsWrapsToTheEnd", 4, 0.5f, -10, 0.1f, 2.5f},
                                         PhaseCase{"BackwardsSeveralTimesRound", 4, 0.5f, -110, 0.1f, 1.5f},
                                         PhaseCase{"InfiniteRate", 4, 1.0f, kInf, 0.1f, 0.0f},
                                         PhaseCase{"MinusInfiniteRate", 4, 1.0f, -kInf, 0.1f, 0.0f},
                                         PhaseCase{"OneFrameNeverMoves", 1, 0.3f, 10, 0.1f, 0.0f}),
                         [](const testing::TestParamInfo<PhaseCase>& i) { return std::string(i.param.what); });

TEST(MapObjectTest, TransformVerticesTurnsByTheYawAndPlaces) {
  gMapMesh mesh = FramedMesh(1);
  // At yaw 90 the first vertex (100, 5, 0) turns to (0, 5, -100) and lands at (1000, 15, 1900).
  // The second, (0, 0, 50), turns to (50, 0, 0) and lands at (1050, 10, 2000).
  mesh.parts[0].positions = {100, 5, 0, 0, 0, 50};
  gMapObject object = ObjectShowing(mesh);
  object.position.Set(1000, 10, 2000);
  object.yaw = 90;
  std::vector<float> out(6);
  ASSERT_EQ(object.TransformVertices(out), 2);
  // x' = x cos + z sin, z' = -x sin + z cos, as the drawing turns.
  EXPECT_NEAR(out[0], 1000, 1e-3);
  EXPECT_NEAR(out[1], 15, 1e-3);
  EXPECT_NEAR(out[2], 1900, 1e-3);
  EXPECT_NEAR(out[3], 1050, 1e-3);
  EXPECT_NEAR(out[5], 2000, 1e-3);
  std::vector<float> small(5);
  EXPECT_EQ(object.TransformVertices(small), 0);
}

// Records what the emitters ask of the effect controller.
class EffectRecorder : public gMapEmitterEffects {
 public:
  // Knows one name only, so tests can tell a found template, 7, from a missing one, -1.
  int FindTemplateByName(const std::string& name) override {
    found.push_back(name);
    return name == "fire" ? 7 : -1;
  }
  void SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target) override {
    spawns.push_back({templateIndex, id});
    // Checked here so that it holds for each spawn of each test: an emitter's effect aims at the
    // place where it stands.
    EXPECT_EQ(position, target);
  }
  int SetEnabled(int id, int enabled) override {
    switches.push_back({id, enabled});
    return 1;
  }
  std::vector<std::string> found;
  std::vector<std::pair<int, int>> spawns;    // template, id
  std::vector<std::pair<int, int>> switches;  // id, flag
};

class EmitterTest : public testing::Test {
 protected:
  void SetUp() override { gMapEmitterEffects::Use(&effects_); }
  void TearDown() override {
    // The recorder is a member of the fixture, so it must be unhooked before the fixture is
    // destroyed.
    gMapEmitterEffects::Use(nullptr);
    gMapObjectProp::GetInstance().objects.clear();
  }
  // Emitters of the map, each with its script.
  static void PlaceEmitters(const std::vector<std::string>& scripts) {
    std::vector<gMapObject>& objects = gMapObjectProp::GetInstance().objects;
    objects = std::vector<gMapObject>(scripts.size());
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      objects[i].kind = MAP_OBJECT_SPECIAL;
      objects[i].subkind = MAP_EFFECT_EMITTER;
      objects[i].position.Set(100.0f * i, 0, 0);
      objects[i].script = std::make_unique<gScriptBase>();
      objects[i].script->Parse(scripts[i]);
    }
  }
  // The reference points into the shared vector and is no longer valid once PlaceEmitters replaces
  // the contents.
  static gMapObject& Emitter(std::size_t i) { return gMapObjectProp::GetInstance().objects[i]; }
  EffectRecorder effects_;
};

TEST_F(EmitterTest, EnteringTwiceSpawnsOnceAndEnablesAgain) {
  PlaceEmitters({"emx_prop smoke\nemx_prop fire\nemx_prop a b\n"});
  // Draws the two numbers in advance, then seeds again so that the emitter draws the same two: one
  // for smoke, one for fire. The line with two arguments draws none.
  plat::SRand(5);
  const int firstDraw = plat::Rand(), secondDraw = plat::Rand();
  plat::SRand(5);
  Emitter(0).StartEmxProp();
  Emitter(0).StopEmxProp();
  Emitter(0).StartEmxProp();

  // The last one-argument line wins; each such line draws an id.
  EXPECT_EQ(effects_.found, (std::vector<std::string>{"smoke", "fire"}));
  // With equal draws the test couldn't tell which line gave the id.
  ASSERT_NE(firstDraw, secondDraw);
  const int id = secondDraw == 0 ? 32768 : secondDraw;
  EXPECT_EQ(effects_.spawns, (std::vector<std::pair<int, int>>{{7, id}}));
  // The restart switches on the id already spawned, so the start, stop and start make three
  // switches but one spawn.
  EXPECT_EQ(effects_.switches, (std::vector<std::pair<int, int>>{{id, 1}, {id, 0}, {id, 1}}));
}

TEST_F(EmitterTest, AnEffectNobodyCarriesIsStillAskedFor) {
  PlaceEmitters({"emx_prop nothing"});
  Emitter(0).StartEmxProp();
  ASSERT_EQ(effects_.spawns.size(), 1u);
  EXPECT_EQ(effects_.spawns[0].first, -1);  // the controller ignores it
}

TEST_F(EmitterTest, WithoutAValidEffectLineNothingIsAsked) {
  // The keyword needs exactly one argument: none or two leave the emitter without a template.
  PlaceEmitters({"emx_prop\nemx_prop a b\nlight_range 4\n"});
  Emitter(0).StartEmxProp();
  Emitter(0).StopEmxProp();
  Emitter(0).StartEmxProp();
  // The effect record is made even so, and its hasTemplate flag tells that there is nothing to
  // spawn or switch.
  ASSERT_TRUE(Emitter(0).effect);
  EXPECT_FALSE(Emitter(0).effect->hasTemplate);
  EXPECT_TRUE(effects_.spawns.empty());
  EXPECT_TRUE(effects_.switches.empty());
}

TEST_F(EmitterTest, OnlyScriptedEmittersTakePart) {
  PlaceEmitters({"emx_prop fire", "emx_prop fire"});
  // Each emitter lacks one condition: the first has a script but another subkind, the second the
  // right subkind but no script.
  Emitter(0).subkind = MAP_LIGHT_FLARE;
  Emitter(1).script.reset();
  for (int i = 0; i < 2; ++i) {
    Emitter(i).StartEmxProp();
    Emitter(i).StopEmxProp();
    EXPECT_FALSE(Emitter(i).effect);
  }
  EXPECT_TRUE(effects_.found.empty());
}

TEST_F(EmitterTest, DrawnIdsOfZeroOrOfAnotherEmitterMoveUp) {
  PlaceEmitters({"emx_prop fire", "emx_prop fire", "emx_prop fire"});
  // Seeds whose first draw is 0 or repeats: each emitter draws after the same seed.
  std::uint32_t zeroSeed = 0;
  // Looks for a seed whose first draw is 0; zeroSeed stays 0 if there is none, which the assertion
  // after the loop reports.
  for (std::uint32_t s = 1; s < 1000000; ++s) {
    plat::SRand(s);
    if (plat::Rand() == 0) {
      zeroSeed = s;
      break;
    }
  }
  ASSERT_NE(zeroSeed, 0u);
  // All three draw 0, which isn't a valid id. The first moves up to 32768, the second finds that
  // taken and goes on to 65536, the third to 98304.
  for (int i = 0; i < 3; ++i) {
    plat::SRand(zeroSeed);
    Emitter(i).StartEmxProp();
  }
  EXPECT_EQ(Emitter(0).effect->effectId, 32768);
  EXPECT_EQ(Emitter(1).effect->effectId, 65536);
  EXPECT_EQ(Emitter(2).effect->effectId, 98304);
  plat::SRand(7);
  const int drawn = plat::Rand();
  for (int i = 0; i < 2; ++i) {
    // Without its effect record an emitter starts afresh and draws again. Emitter 0 gets the
    // number as drawn; emitter 1 meets it there and moves up by 32768.
    Emitter(i).effect.reset();
    plat::SRand(7);
    Emitter(i).StartEmxProp();
  }
  EXPECT_EQ(Emitter(0).effect->effectId, drawn);
  EXPECT_EQ(Emitter(1).effect->effectId, drawn + 32768);
}

class ObjectSoundTest : public sound_testing::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    gFeatureFlags |= FEATURE_SOUND;
    WriteSound("mill.ssx", ssx::Tone(22050, 1, 16, 0.5, 440, 0.5));
    ASSERT_EQ(Ctrl().Init(0), 1);
    ASSERT_NE(Ctrl().LoadSound("mill.ssx", 5, 1), nullptr);
    // The mesh is filled before the object is pointed at it, and both are members, so the address
    // stays good for the whole test.
    mesh_ = FramedMesh(1);
    mesh_.soundName = "mill.ssx";
    object_ = ObjectShowing(mesh_);
    object_.position.Set(5000, 0, 5000);
    gCharMainPlayer::GetInstance().m_pCharInst = &player_;
  }
  void TearDown() override {
    // player_ ends with the fixture, so the shared pointer to it must be cleared first.
    gCharMainPlayer::GetInstance().m_pCharInst = nullptr;
    SoundTest::TearDown();
  }
  // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the player is d units
  // away: for 300 the offsets are -180 and 240.
  void PlayerAtDistance(float d) { player_.m_pos.Set(5000 - d * 0.6f, 0, 5000 + d * 0.8f); }

  gMapMesh mesh_;
  gMapObject object_;
  gCharInst player_;
};

TEST_F(ObjectSoundTest, TheVoiceIsKeptNearerThan1000UnitsAndReleasedAt1000) {
  PlayerAtDistance(999.9f);
  object_.UpdateSound();
  gSoundInst* voice = object_.sound;
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(voice->IsLooping());
  object_.UpdateSound();
  EXPECT_EQ(object_.sound, voice);  // kept while it plays

  // Set along one axis, as the rounded products of PlayerAtDistance might not give exactly 1000.
  player_.m_pos.Set(6000, 0, 5000);  // exactly 1000 units along x
  object_.UpdateSound();
  EXPECT_EQ(object_.sound, nullptr);
  EXPECT_EQ(voice->GetRecord(), nullptr);
}

TEST_F(ObjectSoundTest, AStoppedVoiceIsReplacedOnTheNextUpdate) {
  PlayerAtDistance(300);
  object_.UpdateSound();
  ASSERT_NE(object_.sound, nullptr);
  // Stopping leaves the object's pointer set, so the update has to ask whether the voice still
  // plays, not just whether there is one.
  object_.sound->Stop();
  object_.UpdateSound();
  ASSERT_NE(object_.sound, nullptr);
  EXPECT_TRUE(object_.sound->IsPlaying());
}

TEST_F(ObjectSoundTest, OnlyStructuresWithASoundPlay) {
  PlayerAtDistance(100);
  mesh_.soundName.clear();
  object_.UpdateSound();
  EXPECT_EQ(object_.sound, nullptr);
  mesh_.soundName = "mill.ssx";
  // The sound name is back, so only the kind can keep the object silent now.
  object_.kind = MAP_OBJECT_SPECIAL;
  object_.StartEmxProp();  // each culler call updates the sound first
  EXPECT_EQ(object_.sound, nullptr);
}

}  // namespace
