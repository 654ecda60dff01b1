/*
 * Drives one live layer through chosen frame times and checks where and when its emitters appear,
 * how many random draws a burst takes, and when particles and lights are given back. A test edits
 * a template layer record, makes the live layer from it, runs some updates and then reads the
 * emitters, the particle pool, the random table or the light list. Pool, table and light list are
 * shared state, so a test that loops over cases tears its live layer down before the next one
 * starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/world/effect_budget.h"
#include "client/world/light_gen.h"
#include "tests/client/world/effect_runtime_fixture.h"

namespace {

using namespace effect_testing;

class LayerTest : public EffectRuntimeTest {
 protected:
  void TearDown() override {
    // Teardown gives particles back to the pool and takes the light out of the shared list, so it
    // comes before the base class's own. It must bear a second call, since some tests have already
    // torn the layer down.
    live_.Teardown();
    EffectRuntimeTest::TearDown();
  }
  // A live layer of the template layer `layer`, its effect at worldPosition_.
  CEffectLayer& Live(const dw::EmxLayer& layer) {
    dw::Emx emx = dw::NewEmx("layer.emx");
    emx.layers = {layer};
    // The layer gets the address of worldPosition_, not a copy, so a test can move the effect by
    // assigning to that member.
    live_.InitInstance(*Template(emx).GetLayers()[0], &worldPosition_, gVector3(0, 0, 500));
    return live_;
  }
  // Update takes no time argument; the step reaches it through the global frameSeconds, which
  // keeps its value after the run.
  void Run(int updates, float dt) {
    frameSeconds = dt;
    for (int i = 0; i < updates; ++i) live_.Update();
  }
  // Offsets from the effect, not world positions: the line case expects its middle emitter at (0,
  // 0, 0) although the effect stands at (100, 20, 300).
  std::vector<gVector3> EmitterPositions() const {
    std::vector<gVector3> positions;
    for (const auto& e : live_.GetEmitted()) positions.push_back(e->GetBasePosition());
    return positions;
  }

  gVector3 worldPosition_{100, 20, 300};
  CEffectLayer live_;
};

// `positions` is in order of emission, because the test compares index by index.
struct SpreadCase {
  const char* what;
  void (*set)(dw::EmxLayerBytes&);
  std::vector<gVector3> positions;
};

// The angle is 45 degrees, where sine and cosine are equal, so one value of about 35.36 serves for
// both x and z on a ring of radius 50.
const float kS = 50 * std::sin(0.785398163f);
// Three members on a line of radius 100 stand 200 / (3 - 1) = 100 apart, ends included. Four on a
// full ring stand 90 degrees apart, the first half a step in: 45, 135, 225 and 315 degrees,
// measured from +z towards +x. Equal radius bounds put all four at 50.
const SpreadCase kSpreads[] = {
    {"LineOfThree",
     [](dw::EmxLayerBytes& r) {
       r.SetBurstCount(3), r.SetSpreadShape(1), r.SetEvenRadius(true), r.SetRadiusMax(100), r.SetRadiusMin(0);
     },
     {{-100, 0, 0}, {0, 0, 0}, {100, 0, 0}}},
    {"RingOfFour",
     [](dw::EmxLayerBytes& r) {
       r.SetBurstCount(4), r.SetSpreadShape(2), r.SetEvenAngle(true), r.SetAngleMax(360), r.SetAngleMin(0);
       r.SetEvenRadius(true), r.SetRadiusMax(50), r.SetRadiusMin(50);
     },
     {{kS, 0, kS}, {kS, 0, -kS}, {-kS, 0, -kS}, {-kS, 0, kS}}},
};

TEST_F(LayerTest, EvenSpreadsPlaceTheEmittersOnALineAndARing) {
  for (const SpreadCase& c : kSpreads) {
    SCOPED_TRACE(c.what);
    dw::EmxLayer layer = OnceLayer({DotElement()});
    c.set(layer.record);
    Live(layer);
    Run(1, 0.1f);
    const std::vector<gVector3> positions = EmitterPositions();
    ASSERT_EQ(positions.size(), c.positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EXPECT_NEAR(positions[i].x, c.positions[i].x, 1e-3f) << i;
      EXPECT_NEAR(positions[i].y, c.positions[i].y, 1e-3f) << i;
      EXPECT_NEAR(positions[i].z, c.positions[i].z, 1e-3f) << i;
    }
    // Empties the layer so that the next case counts its own emitters only.
    live_.Teardown();
  }
}

TEST_F(LayerTest, ASingleBurstComesAfterTheStartDelayAndItsEmittersLastWhileTheLayerEmits) {
  dw::EmxLayer layer = OnceLayer({DotElement()});
  layer.record.SetStartDelay(1.0f);
  layer.record.SetBurstPeriod(0.1f);
  layer.record.SetEmitterLife(0.2f);
  Live(layer);
  // Three steps make 0.75 s, short of the 1 s delay; the fourth reaches it exactly, as 0.25 has no
  // rounding error.
  Run(3, 0.25f);
  EXPECT_TRUE(live_.GetEmitted().empty());
  Run(1, 0.25f);
  ASSERT_EQ(live_.GetEmitted().size(), 1u);
  // Another 1.5 s spans fifteen burst periods and outlasts the emitter life of 0.2 s, yet no
  // second burst comes and the expired emitter goes on emitting until the layer is stopped.
  Run(6, 0.25f);
  ASSERT_EQ(live_.GetEmitted().size(), 1u);
  EXPECT_LT(live_.GetEmitted()[0]->GetLife(), 0);
  EXPECT_TRUE(live_.GetEmitted()[0]->IsEmitting());
  live_.StopEmitting();
  Run(1, 0.25f);
  ASSERT_EQ(live_.GetEmitted().size(), 1u);  // its particle lives on
  EXPECT_FALSE(live_.GetEmitted()[0]->IsEmitting());
}

// Bursts missed within a frame are not made up: 0.1 s periods in 0.5 s frames would give fifteen
// emitters, but three frames give three. A period of 0 behaves the same.
TEST_F(LayerTest, ABurstPeriodShorterThanTheFrameBurstsOnceAFrame) {
  for (float period : {0.1f, 0.0f}) {
    dw::EmxLayer layer = OnceLayer({DotElement()});
    layer.record.SetSingleBurst(false);
    layer.record.SetBurstPeriod(period);
    Live(layer);
    Run(3, 0.5f);
    EXPECT_EQ(live_.GetEmitted().size(), 3u) << period;
    live_.Teardown();
  }
}

struct DrawCase {
  const char* what;
  void (*set)(dw::EmxLayerBytes&);
};

// Each entry is applied after the common radius, angle and speed values, so it changes only the
// shape, the evenness and the direction.
const DrawCase kDrawSpreads[] = {
    {"Centre", [](dw::EmxLayerBytes&) {}},
    {"CentreRandomDirection", [](dw::EmxLayerBytes& r) { r.SetUseDirection(true), r.SetDirectionMode(2); }},
    {"RandomLine", [](dw::EmxLayerBytes& r) { r.SetSpreadShape(1); }},
    {"EvenLine", [](dw::EmxLayerBytes& r) { r.SetSpreadShape(1), r.SetEvenRadius(true); }},
    {"RandomRingOutward",
     [](dw::EmxLayerBytes& r) { r.SetSpreadShape(2), r.SetUseDirection(true), r.SetDirectionMode(0); }},
    {"EvenRing", [](dw::EmxLayerBytes& r) { r.SetSpreadShape(2), r.SetEvenAngle(true), r.SetEvenRadius(true); }},
    {"RolledRingRandomDirection",
     [](dw::EmxLayerBytes& r) { r.SetSpreadShape(3), r.SetUseDirection(true), r.SetDirectionMode(2); }},
    {"UnknownShape", [](dw::EmxLayerBytes& r) { r.SetSpreadShape(9); }},
};

// The members of a burst that make no emitter, because the layer has no
// elements or the budget's emitters are spent, take their draws all the
// same: every later draw gives what it gave when each member made one.
TEST_F(LayerTest, MembersThatMakeNoEmitterTakeTheirDrawsAllTheSame) {
  // The values index `next`, which holds the draws that follow each variant's burst.
  enum Variant { kEveryMember, kNoElements, kTwoAllowed };
  for (const DrawCase& c : kDrawSpreads) {
    SCOPED_TRACE(c.what);
    std::vector<int> next[3];
    for (Variant v : {kEveryMember, kNoElements, kTwoAllowed}) {
      dw::EmxElementBytes hollow = DotElement();
      hollow.SetResourceFile("");  // its emitters draw nothing
      dw::EmxLayer layer = OnceLayer({hollow});
      if (v == kNoElements) layer.elements.clear();
      layer.record.SetBurstCount(7), layer.record.SetRadiusMax(80), layer.record.SetRadiusMin(20);
      layer.record.SetAngleMax(300), layer.record.SetAngleMin(10), layer.record.SetSpeedMax(9);
      c.set(layer.record);
      dw::Emx emx = dw::NewEmx("draws.emx");
      emx.layers = {layer};
      // A new budget for each variant, so no emitters are counted against it beforehand.
      CEffectBudget budget;
      budget.emitterShare.limit = 2;
      // Starts each variant at the same place in the table; otherwise the draws that follow could
      // not be compared.
      table_.Reset();
      live_.InitInstance(*Template(emx).GetLayers()[0], &worldPosition_, gVector3(0, 0, 500),
                         v == kTwoAllowed ? &budget : nullptr);
      Run(1, 0.1f);
      EXPECT_EQ(live_.GetEmitted().size(), v == kEveryMember ? 7u : v == kTwoAllowed ? 2u : 0u);
      // Equal values here mean that the bursts left the table at the same place, having taken
      // equally many draws.
      for (int i = 0; i < 3; ++i) next[v].push_back(table_.Next());
      live_.Teardown();
    }
    EXPECT_EQ(next[kNoElements], next[kEveryMember]);
    EXPECT_EQ(next[kTwoAllowed], next[kEveryMember]);
  }
}

// A layer bursting every frame whose emitters expire after three frames and
// whose particles die after two: an emitter that stopped and lost its
// particles leaves while the layer still emits, so the emitters stay few.
TEST_F(LayerTest, AnEmitterThatStoppedWithoutParticlesLeavesWhileTheLayerEmits) {
  dw::EmxElementBytes dot = DotElement();
  dot.SetParticleLife(0.15f);
  dw::EmxLayer layer = OnceLayer({dot});
  layer.record.SetSingleBurst(false);
  layer.record.SetBurstPeriod(0.1f);
  layer.record.SetEmitterLife(0.25f);
  Live(layer);
  Run(30, 0.1f);
  // Thirty bursts were made, but an emitter lasts three frames of 0.1 s and its particle two, so
  // at most the last three emitters remain.
  EXPECT_LE(live_.GetEmitted().size(), 3u);
  ASSERT_FALSE(live_.GetEmitted().empty());
  EXPECT_EQ(live_.GetEmitted().back()->ParticleCount(), 1);  // this frame's
}

TEST_F(LayerTest, ALightLayerLightsAtTheEffectAndRemovesItsLightWhenItStops) {
  dw::EmxLayer layer = OnceLayer({DotElement()});
  layer.record.SetLight(true);
  layer.record.SetLightRange(350);
  // 255 + 256 is 511, or 0x1FF, whose low byte is 255; the light must not see the higher bits.
  layer.record.SetLightRed(255 + 256), layer.record.SetLightGreen(190), layer.record.SetLightBlue(110);
  // A reference, so later size checks see the current list. The list belongs to a singleton and
  // may already hold lights, hence the comparison with `before`.
  const auto& lights = gLightGen::GetInstance().GetDynamicLights();
  const std::size_t before = lights.size();
  Live(layer);
  ASSERT_EQ(lights.size(), before + 1);
  const gLight* light = live_.GetLight();
  ASSERT_EQ(light, lights.back().get());
  EXPECT_EQ(light->position.x, 100);  // at the spawn position
  EXPECT_EQ(light->position.z, 300);
  EXPECT_EQ(light->range, 350);
  EXPECT_EQ(light->colour[0], 255);  // the low byte
  EXPECT_EQ(light->colour[1], 190);
  // The light follows at the next update, which reads the position through the pointer given at
  // the start.
  worldPosition_ = gVector3(400, 0, 700);
  Run(1, 0.1f);
  EXPECT_EQ(light->position.x, 400);
  EXPECT_EQ(light->position.z, 700);
  live_.StopEmitting();
  Run(1, 0.1f);
  // `light` must not be read from here on, as the layer has dropped it from the list.
  EXPECT_EQ(live_.GetLight(), nullptr);
  EXPECT_EQ(lights.size(), before);
}

TEST_F(LayerTest, TeardownReturnsEveryParticleAndTheLight) {
  dw::EmxLayer layer = OnceLayer({DotElement(), DotElement()});
  layer.record.SetBurstCount(3);
  layer.record.SetLight(true);
  const std::size_t before = gLightGen::GetInstance().GetDynamicLights().size();
  Live(layer);
  Run(2, 0.1f);
  // Three members times two elements make six emitters with one particle each; the second update
  // adds none.
  EXPECT_EQ(live_.GetEmitted().size(), 6u);
  EXPECT_EQ(pool_.LiveCount(), 6);
  live_.Teardown();
  EXPECT_EQ(pool_.LiveCount(), 0);
  EXPECT_TRUE(live_.GetEmitted().empty());
  EXPECT_EQ(gLightGen::GetInstance().GetDynamicLights().size(), before);
}

}  // namespace
