/*
 * Drives the frame timer from a fake clock: a test advances the clock, calls UpdateFrameTime and
 * reads the global frame values. ResetFrameTime in SetUp makes 5000 ms the start, so deltas do not
 * depend on earlier tests. A last test checks renderer names.
 */
#include "client/core/frame_time.h"

#include <gtest/gtest.h>

#include "client/core/system.h"
#include "platform/clock.h"

class FrameTime : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetClockSource(&clock_);
    gTimer::ResetFrameTime();
  }
  void TearDown() override { plat::SetClockSource(nullptr); }
  plat::FakeClock clock_{5000};
};

TEST_F(FrameTime, LongFramesCountAsHalfASecond) {
  clock_.Advance(3000);
  gTimer::UpdateFrameTime();
  EXPECT_FLOAT_EQ(frameSeconds, 0.5f);
  EXPECT_FLOAT_EQ(framesPerSecond, 2.0f);
  // Only the frame length is capped; the clock value follows real time, 5000 + 3000.
  EXPECT_EQ(frameClockMs, 8000u);
}

TEST_F(FrameTime, ZeroLengthFrameKeepsTheRate) {
  clock_.Advance(20);
  gTimer::UpdateFrameTime();
  EXPECT_FLOAT_EQ(framesPerSecond, 50.0f);
  // No time has passed, so 1 / 0 must not become the rate; the 50 from the 20 ms frame stays.
  gTimer::UpdateFrameTime();
  EXPECT_FLOAT_EQ(frameSeconds, 0.0f);
  EXPECT_FLOAT_EQ(framesPerSecond, 50.0f);
}

TEST_F(FrameTime, MillisecondCounterWrapGivesTheSmallDelta) {
  clock_.Set(0xFFFFFFF0u);
  gTimer::ResetFrameTime();
  // The counter wraps to 0x10, and unsigned subtraction still gives 0x20, or 32 ms.
  clock_.Advance(0x20);
  gTimer::UpdateFrameTime();
  EXPECT_NEAR(frameSeconds, 0.032f, 1e-6);
  EXPECT_EQ(frameClockMs, 0x10u);
}

TEST_F(FrameTime, GameClockRestartsAfter99999Seconds) {
  gameClockSeconds = 99998.0f;
  clock_.Advance(400);
  gTimer::UpdateFrameTime();
  EXPECT_GT(gameClockSeconds, 99998.0f);
  // Adding 0.4 gives 99999.2, past the limit, so the frame counts as zero length and both clocks
  // restart.
  gameClockSeconds = 99998.8f;
  clock_.Advance(400);
  gTimer::UpdateFrameTime();  // crosses 99999
  EXPECT_FLOAT_EQ(frameSeconds, 0.0f);
  EXPECT_FLOAT_EQ(gameClockSeconds, 0.0f);
  EXPECT_EQ(frameClockMs, clock_.NowMs());
  EXPECT_EQ(frameStartMs, clock_.NowMs());
}

TEST(SystemTests, RendererNames) {
  // The match is case sensitive, as the lower-case name below shows.
  EXPECT_TRUE(gSystem::RendererIsGeForce("NVIDIA GeForce2 MX"));
  EXPECT_TRUE(gSystem::RendererIsGeForce("RIVA TNT2/AGP"));
  EXPECT_FALSE(gSystem::RendererIsGeForce("geforce lower case"));
  EXPECT_FALSE(gSystem::RendererIsGeForce("llvmpipe (LLVM 15.0.6, 256 bits)"));
}
