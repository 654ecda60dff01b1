/*
 * Runs whole effects from their spawn through flight, homing and moves to their end, and checks
 * position, life and what their layers and particles do meanwhile. A test builds an effect
 * description, spawns it with a start and a target, steps it by a chosen frame time and reads the
 * result. The end passes downwards: the effect's life drops below zero, it and its layers stop
 * emitting, and a layer goes once its particles are dead. The effects draw on one particle pool,
 * which the last test fills to its limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/client/world/effect_runtime_fixture.h"

namespace {

using namespace effect_testing;

using EffectObjectTest = EffectRuntimeTest;

// The speed is in units a second, so 500 gives 250 units in a step of 0.5 s.
dw::Emx Flying(float speed) {
  dw::Emx emx = dw::NewEmx("fly.emx");
  emx.header.SetMotionType(0);
  emx.header.SetSpeed(speed);
  dw::EmxElementBytes e = EffectRuntimeTest::DotElement();
  e.SetSustained(true);
  emx.layers = {EffectRuntimeTest::OnceLayer({e})};
  return emx;
}

TEST_F(EffectObjectTest, AStraightEffectStopsInTheUpdateAfterPassingItsTargetPlane) {
  CEffect& effect = Spawn(Flying(500), gVector3(0, 0, 0), gVector3(1000, 0, 0));
  const struct {
    float x;
    float life;
    bool emitting;
  } steps[] = {{250, 1, true}, {500, 1, true}, {750, 1, true}, {1000, 1, true}, {1250, 1, true}, {1500, -1, false}};
  for (const auto& s : steps) {
    Run(effect, 1, 0.5f);
    EXPECT_FLOAT_EQ(effect.GetPosition().x, s.x);
    EXPECT_EQ(effect.GetLife(), s.life) << s.x;
    EXPECT_EQ(effect.IsEmitting() != 0, s.emitting) << s.x;
  }
  EXPECT_FALSE(effect.GetLayers()[0]->IsEmitting());
  // The sustained element's particle, emitted where the layer stood before
  // the first step, came along with the five steps after.
  EXPECT_FLOAT_EQ(effect.GetLayers()[0]->GetEmitted()[0]->GetParticles().head->position.x, 1250);
}

TEST_F(EffectObjectTest, ATimedEffectCountsItsLifeDownAndFreezingPausesIt) {
  dw::Emx emx = dw::NewEmx("timed.emx");
  emx.header.SetMotionType(1);
  emx.header.SetLifetime(2);
  CEffect& effect = Spawn(emx, gVector3(), gVector3(0, 0, 10));
  // Life runs from 1 as a share of the lifetime: 0.5 s of 2 s takes off 0.25. At exactly 0 the
  // effect still emits; only a value below 0 ends it.
  for (float life : {0.75f, 0.5f, 0.25f, 0.0f}) {
    Run(effect, 1, 0.5f);
    EXPECT_FLOAT_EQ(effect.GetLife(), life);
    EXPECT_TRUE(effect.IsEmitting());
  }
  effect.SetEnabled(0);
  // Disabled updates pass no time, so the life stays at 0 and one enabled step brings it to -0.25.
  Run(effect, 3, 0.5f);
  EXPECT_FLOAT_EQ(effect.GetLife(), 0);
  EXPECT_TRUE(effect.IsEmitting());
  effect.SetEnabled(1);
  Run(effect, 1, 0.5f);
  EXPECT_FLOAT_EQ(effect.GetLife(), -0.25f);
  EXPECT_FALSE(effect.IsEmitting());
}

TEST_F(EffectObjectTest, TheHomingBlendIsCappedAtAThousand) {
  const struct {
    float weight;
    // The factor is four times the square of the weight: 0.5 gives 1 and 15 gives 900, while 15.82
    // would give about 1001 and is cut to 1000.
    float factor;
  } cases[] = {{0.5f, 1}, {15, 900}, {15.82f, 1000}, {100, 1000}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(CEffect::HomingFactor(c.weight), c.factor) << c.weight;
}

TEST_F(EffectObjectTest, AHomingEffectArrivesOnlyWithin200UnitsOfItsTarget) {
  // With a homing weight of 0.5 the effect turns straight at its target.
  const struct {
    float distance;
    float speed;
    // One step lasts a second, so the speed is also the distance covered. The first two cases
    // reach or pass the target and end; the other two fall 50 units short and live on, so being
    // near is not enough.
    float life;
  } cases[] = {{100, 100, -1}, {150, 250, -1}, {300, 250, 1}, {100, 50, 1}};
  for (const auto& c : cases) {
    dw::Emx emx = Flying(c.speed);
    emx.header.SetHoming(true);
    emx.header.SetHomingStart(0.5f);
    CEffect& effect = Spawn(emx, gVector3(), gVector3(c.distance, 0, 0));
    Run(effect, 1, 1);
    EXPECT_EQ(effect.GetLife(), c.life) << c.distance;
  }
}

TEST_F(EffectObjectTest, AnOrientedEffectFliesAlongItsOwnZAndIsDrawnAlongWorldX) {
  dw::Emx emx = Flying(50);
  emx.header.SetOrient(true);
  CEffect& effect = Spawn(emx, gVector3(0, 0, 0), gVector3(100, 0, 0));
  // The target is kept in the effect's own frame: 100 along world x becomes 100 along its z.
  EXPECT_NEAR(effect.GetTarget().z, 100, 1e-4f);
  Run(effect, 2, 1);
  EXPECT_NEAR(effect.GetPosition().z, 100, 1e-4f);
  EXPECT_NEAR(effect.GetWorldPosition().x, 100, 1e-3f);
  EXPECT_NEAR(effect.GetWorldPosition().z, 0, 1e-3f);
  // The particle came out at the origin and took the second step.
  const gMatrix& m = effect.GetLayers()[0]->GetEmitted()[0]->GetParticles().head->matrix;
  // Elements 12 and 14 are the matrix's x and z translation, here one step of 50 along world x.
  EXPECT_NEAR(m.m[12], 50, 1e-3f);
  EXPECT_NEAR(m.m[14], 0, 1e-3f);
  // A texture keeps its element's orientation (none here) whatever the effect's.
  EXPECT_NEAR(m.At(0, 0), 1, 1e-5f);
  EXPECT_NEAR(m.At(2, 2), 1, 1e-5f);
}

TEST_F(EffectObjectTest, MoveToCarriesTheEmittersOnlyWhenTheEffectIsMovable) {
  for (bool movable : {false, true}) {
    dw::Emx emx = Flying(0);
    emx.header.SetMotionType(2);
    emx.header.SetMovable(movable);
    CEffect& effect = Spawn(emx, gVector3(100, 0, 100), gVector3(100, 0, 200));
    Run(effect, 1, 0.1f);
    effect.MoveTo(gVector3(150, 10, 100));
    const CEffectElement& emitter = *effect.GetLayers()[0]->GetEmitted()[0];
    // The move from (100, 0, 100) to (150, 10, 100) shifts by (50, 10, 0). It shows at once, with
    // no update in between, while the effect's own position stays put in both cases.
    const gVector3 expected = movable ? gVector3(50, 10, 0) : gVector3();
    EXPECT_EQ(emitter.GetBasePosition(), expected) << movable;
    EXPECT_EQ(emitter.GetParticles().head->position, expected) << movable;
    EXPECT_EQ(effect.GetPosition(), gVector3(100, 0, 100));
  }
}

TEST_F(EffectObjectTest, AFinishedEffectLosesItsLayersAsTheirParticlesDie) {
  dw::Emx emx = dw::NewEmx("short.emx");
  emx.header.SetMotionType(1);
  emx.header.SetLifetime(0.5f);
  dw::EmxElementBytes e = DotElement();
  e.SetParticleLife(1);
  emx.layers = {OnceLayer({e})};
  emx.layers[0].record.SetEmitterLife(0.5f);
  CEffect& effect = Spawn(emx, gVector3(), gVector3(0, 0, 10));
  // The first step brings the life to 0, which still emits; the second brings it below 0. The
  // layer stays for now.
  Run(effect, 2, 0.5f);
  EXPECT_FALSE(effect.IsEmitting());
  EXPECT_EQ(effect.GetLayers().size(), 1u);
  // 1.5 s more outlasts the particle life of 1 s, so the layer has nothing left to wait for.
  Run(effect, 3, 0.5f);
  EXPECT_TRUE(effect.GetLayers().empty());
  EXPECT_EQ(pool_.LiveCount(), 0);
}

// A burst of 10,000 every frame: one effect holds at most the budget's
// particles, and many such effects no more than the pool's blocks.
TEST_F(EffectObjectTest, BurstsBeyondTheEffectsOrThePoolsBoundAreSkipped) {
  dw::EmxElementBytes flood = DotElement();
  flood.SetBurstCount(10000);
  flood.SetBurstPeriod(0);
  // The 100 frames take about 3.3 s, so no particle expires and the count can only climb to its
  // bound.
  flood.SetParticleLife(1000);
  CEffect& effect = Spawn(StillEmx("flood.emx", {flood}), gVector3(), gVector3(0, 0, 10));
  for (int frame = 0; frame < 100; ++frame) {
    Run(effect, 1, 1 / 30.0f);
    ASSERT_LE(pool_.LiveCount(), CEffectBudget::kMaxParticles) << frame;
  }
  // Equality shows that the bound is reached, not merely respected.
  EXPECT_EQ(pool_.LiveCount(), CEffectBudget::kMaxParticles);
  EXPECT_LE(pool_.BlockCount(), 2);  // the full first block and the reserve

  flood.SetParticleLife(0.5f);
  const CEffect& shortLived = Template(StillEmx("short_flood.emx", {flood}));
  // The 48 copies share one template but are separate effects, so together they can ask for more
  // than the pool holds.
  for (int copy = 0; copy < 48; ++copy) {
    live_.push_back(std::make_unique<CEffect>());
    live_.back()->InitInstance(shortLived, gVector3(), gVector3(0, 0, 10));
  }
  // Eight frames last about 0.27 s, less than the 0.5 s particle life, so the pool fills without
  // any of the copies' particles expiring.
  for (int frame = 0; frame < 8; ++frame) {
    frameSeconds = 1 / 30.0f;
    for (auto& copy : live_) copy->Update();
    ASSERT_LE(pool_.BlockCount(), CEffectInstPool::kMaxBlocks) << frame;
  }
  EXPECT_EQ(pool_.LiveCount(), CEffectInstPool::kMaxBlocks * CEffectInstPool::kBlockSlots);
}

}  // namespace
