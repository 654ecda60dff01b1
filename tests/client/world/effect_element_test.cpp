/*
 * Runs one effect element on its own, without a controller or a file, and looks at the particles
 * it makes. A test fills in an element record, builds a LiveElement from it, and Run updates it a
 * number of times with a fixed step. The results are read from the first particle and from the
 * particle count, and twice from the shared pool, to see that freed slots return. Many expected
 * values depend on the order within an update: a particle already ages in the update that spawns
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/client/world/effect_runtime_fixture.h"

namespace {

using namespace effect_testing;

using ElementTest = EffectRuntimeTest;

TEST_F(ElementTest, AParticleOfTwoSecondsAtHalfSecondFramesIsFreedAtTheStartOfTheFifthUpdateAfter) {
  dw::EmxElementBytes e = DotElement();
  e.SetParticleLife(2);
  LiveElement element(e, Dot());
  element.Run(1, 0.5f);
  ASSERT_EQ(element->ParticleCount(), 1);
  // Life is a fraction that falls from 1 by step over lifetime, here 0.5 / 2 = 0.25 an update. It
  // reads 0.75 at once because the spawning update counts.
  EXPECT_FLOAT_EQ(element.First().life, 0.75f);
  // A particle at 0 is kept, and so is one that has just gone below. Only the next update finds it
  // expired and frees it, so it is still there to be drawn at -0.25.
  for (float life : {0.5f, 0.25f, 0.0f, -0.25f}) {
    element.Run(1, 0.5f);
    ASSERT_EQ(element->ParticleCount(), 1);
    EXPECT_FLOAT_EQ(element.First().life, life);
  }
  element.Run(1, 0.5f);
  EXPECT_EQ(element->ParticleCount(), 0);
  EXPECT_EQ(pool_.LiveCount(), 0);  // the slot went back
}

// One half period leads from the maximum 2 down to the minimum 1 and the next one back up, so a
// whole pulse takes 2 s here.
TEST_F(ElementTest, APulseScaleStartsAtItsMaximumAndReachesItsMinimumAfterOneHalfPeriod) {
  dw::EmxElementBytes e = DotElement();
  e.SetAnimateScale(true);
  e.SetPulseScale(true);
  e.SetPulseMax(2), e.SetPulseMin(1), e.SetPulseHalfPeriod(1);
  LiveElement element(e, Dot());
  const float expected[] = {1.5f, 1.0f, 1.5f, 2.0f};  // after 0.5, 1, 1.5 and 2 seconds
  for (float scale : expected) {
    element.Run(1, 0.5f);
    EXPECT_NEAR(element.First().scale.x, scale, 1e-5f);
    EXPECT_NEAR(element.First().scale.z, scale, 1e-5f);
  }
}

TEST_F(ElementTest, ASustainedElementKeepsItsBurstWhileItEmitsAndDropsItAfter) {
  dw::EmxElementBytes e = DotElement();
  e.SetSustained(true);
  e.SetBurstCount(5);
  e.SetBurstPeriod(0.1f);
  e.SetParticleLife(1);
  LiveElement element(e, Dot());
  // Ten updates make 5 s, five times the particles' life and fifty burst periods. The count stays
  // 5: a sustained element neither frees its particles nor adds a burst to them.
  for (int i = 0; i < 10; ++i) {
    element.Run(1, 0.5f);
    EXPECT_EQ(element->ParticleCount(), 5) << "update " << i + 1;
  }
  EXPECT_LT(element.First().life, 0);
  // The particles' life ran out long ago and only the emitting held them, so the first update
  // after the stop frees the whole burst.
  element->StopEmitting();
  element.Run(1, 0.5f);
  EXPECT_EQ(element->ParticleCount(), 0);
  EXPECT_EQ(pool_.LiveCount(), 0);
}

TEST_F(ElementTest, BurstsComeInTheFirstUpdateAndThenEveryFifth) {
  dw::EmxElementBytes e = DotElement();
  e.SetBurstPeriod(0.2f);
  LiveElement element(e, Dot());
  std::vector<int> counts;
  for (int i = 0; i < 11; ++i) {
    element.Run(1, 0.05f);
    counts.push_back(element->ParticleCount());
  }
  // The period of 0.2 s equals four steps of 0.05 s, yet the next burst comes with the fifth step:
  // in updates 1, 6 and 11.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
}

TEST_F(ElementTest, OnlySpinRatesOutsideTheDeadBandTurnTheParticle) {
  dw::EmxElementBytes e = DotElement();
  e.SetSpin(true);
  e.SetSpinRates(0, 0.00005f, 90);
  LiveElement element(e, Dot());
  // Two steps of half a second make one second, so the angles equal the rates. The tiny y rate is
  // added up like the others; it is left out only when the matrix is built.
  element.Run(2, 0.5f);
  EXPECT_NEAR(element.First().spinAngles.y, 0.00005f, 1e-9f);
  EXPECT_NEAR(element.First().spinAngles.z, 90, 1e-4f);
  gMatrix identity;
  identity.SetIdentity();
  // With identity passed for both matrices, the result holds nothing but the particle's own turn.
  element->UpdateMatrices(identity, identity);
  const gMatrix& m = element.First().matrix;
  // Turned by -90 degrees about z only: x goes to -y, and z stays exactly z.
  gVector3 x;
  m.TransformCoord(x, gVector3(1, 0, 0));
  EXPECT_NEAR(x.x, 0, 1e-6f);
  EXPECT_NEAR(x.y, -1, 1e-6f);
  // These comparisons are exact on purpose. A turn of 0.00005 degrees about y would leave about
  // 0.0000009 beside the diagonal, which a tolerance of 1e-6 would let pass.
  EXPECT_EQ(m.At(0, 2), 0);
  EXPECT_EQ(m.At(1, 2), 0);
  EXPECT_EQ(m.At(2, 2), 1);
}

// Ranges of 0, a burst of 1 with even radius and spans of 0 from a file.
struct ZeroCase {
  // Used as the trace text, so a failure in the shared loop names its case.
  const char* what;
  // Changes the record before the element is built from it; check then sees the particle after one
  // update of half a second.
  std::function<void(dw::EmxElementBytes&)> set;
  std::function<void(const CEffectInst&)> check;
};

const ZeroCase kZeroCases[] = {
    {"EvenRadiusWithOneMemberGivesTheMinimum",
     [](dw::EmxElementBytes& e) {
       // Even spacing divides the range by the number of gaps, and one member has none. The
       // particle gets the minimum radius 30 at angle 0, which lies along z.
       e.SetSpreadShape(2), e.SetEvenRadius(true), e.SetRadiusMin(30), e.SetRadiusMax(80), e.SetEvenAngle(true);
     },
     [](const CEffectInst& p) {
       EXPECT_NEAR(p.position.x, 0, 1e-4f);
       EXPECT_NEAR(p.position.z, 30, 1e-4f);
     }},
    {"AnAngleRangeThatTruncatesToZeroGivesTheMinimum",
     [](dw::EmxElementBytes& e) {
       e.SetSpreadShape(2), e.SetEvenRadius(true), e.SetRadiusMin(10), e.SetRadiusMax(10);
       // The range of 0.5 degrees becomes 0 as a whole number, and a remainder by 0 is undefined
       // in C++. The minimum of 90 degrees points along x, so the radius 10 shows up there.
       e.SetAngleMin(90), e.SetAngleMax(90.5f);
     },
     [](const CEffectInst& p) {
       EXPECT_NEAR(p.position.x, 10, 1e-4f);
       EXPECT_NEAR(p.position.z, 0, 1e-4f);
     }},
    {"ARandomRadiusRangeOfZeroGivesTheMinimum",
     [](dw::EmxElementBytes& e) { e.SetSpreadShape(2), e.SetRadiusMin(25), e.SetRadiusMax(25), e.SetEvenAngle(true); },
     [](const CEffectInst& p) { EXPECT_NEAR(p.position.z, 25, 1e-4f); }},
    {"ASpeedRangeOfZeroGivesTheMinimum", [](dw::EmxElementBytes& e) { e.SetSpeedMin(7), e.SetSpeedMax(7); },
     [](const CEffectInst& p) { EXPECT_EQ(p.speed, 7); }},
    {"APulseHalfPeriodOfZeroKeepsThePulseAtItsMaximum",
     [](dw::EmxElementBytes& e) {
       // A half period of 0 leaves no time to swing in, so scale and opacity stay at their maxima,
       // 3 and 0.8.
       e.SetAnimateScale(true), e.SetPulseScale(true), e.SetPulseMax(3), e.SetPulseMin(1), e.SetPulseHalfPeriod(0);
       e.SetPulseOpacity(true), e.SetOpacityMax(0.8f), e.SetOpacityMin(0.1f), e.SetOpacityHalfPeriod(0);
     },
     [](const CEffectInst& p) {
       EXPECT_FLOAT_EQ(p.scale.y, 3);
       EXPECT_FLOAT_EQ(p.opacity, 0.8f);
     }},
    {"AParticleLifeOfZeroEndsInTheFirstUpdate",
     [](dw::EmxElementBytes& e) {
       // With no lifetime to divide by, the age fraction needs a fixed outcome: opacity takes its
       // end value 0.5, while scale is still that of age 0. Accelerating gravity must leave a
       // finite position.
       e.SetParticleLife(0), e.SetLinearOpacity(true), e.SetOpacityStart(1), e.SetOpacityEnd(0.5f);
       e.SetAnimateScale(true), e.SetLinearScale(true), e.SetScaleStart(2), e.SetScaleRate(1);
       e.SetUseGravity(true), e.SetGravityAccelerates(true), e.SetGravity(10);
     },
     [](const CEffectInst& p) {
       EXPECT_LT(p.life, 0);
       EXPECT_FLOAT_EQ(p.opacity, 0.5f);
       EXPECT_FLOAT_EQ(p.scale.x, 2);  // at age 0
       EXPECT_TRUE(std::isfinite(p.position.y));
     }},
};

TEST_F(ElementTest, ZeroRangesAndSpansFromTheFileGiveTheMinimum) {
  for (const ZeroCase& c : kZeroCases) {
    SCOPED_TRACE(c.what);
    dw::EmxElementBytes e = DotElement();
    c.set(e);
    LiveElement element(e, Dot());
    element.Run(1, 0.5f);
    ASSERT_EQ(element->ParticleCount(), 1);
    c.check(element.First());
  }
}

TEST_F(ElementTest, BurstCountsBelowOneEmitNothingAndLargeOnesAreCutToAPoolBlock) {
  const struct {
    int count;
    int particles;
  } cases[] = {{0, 0}, {-5, 0}, {20000, 10000}};
  // A count of -5 has to be compared as a signed number, as it would be huge if read as unsigned.
  // 20000 is cut to 10000, not refused.
  for (const auto& c : cases) {
    dw::EmxElementBytes e = DotElement();
    e.SetBurstCount(c.count);
    LiveElement element(e, Dot());
    element.Run(1, 0.1f);
    EXPECT_EQ(element->ParticleCount(), c.particles) << c.count;
  }
}

// A null resource is what an element holds after its file name could not be bound, so such an
// element has to run without harm.
TEST_F(ElementTest, AnElementWithoutResourceSpawnsNothing) {
  LiveElement element(DotElement(), nullptr);
  element.Run(3, 0.5f);
  EXPECT_EQ(element->ParticleCount(), 0);
}

}  // namespace
