// The decal queue drawn on a real context and read back: the table's
// limit, texture indices past a byte, the shared quad and the blend state
// that change only with their keys, the pulses and the rain streaks.

#include "client/world/draw_decal.h"

#include <cmath>
#include <string>

#include "tests/client/world/decal_fixture.h"

namespace {

using decal_testing::DecalTest;
using decal_testing::Rgb;
using decal_testing::Spot;

constexpr float kHalf = 100;  // about 12 pixels across
constexpr float kPi = 3.14159265f;
const Rgb kBlack = {0, 0, 0};

// Two points that stand apart across the window, left and right of its middle.
constexpr float kLeft = -200, kRight = 200;

TEST_F(DecalTest, AFrameQueuesAtMost1024AndBeginFrameEmptiesIt) {
  const int red = AddTexture("red.bmx", {255, 0, 0});
  const int green = AddTexture("green.bmx", {0, 255, 0});
  Queue().BeginFrame(view_);
  for (int i = 0; i < gDrawDecal::kCapacity; ++i) Add(kLeft, kLeft, red, kHalf, 1);
  Add(kRight, kRight, green, kHalf, 1);  // the 1025th
  EXPECT_EQ(Queue().Count(), 1024);
  EXPECT_EQ(Queue().Entry(1023).texture, red);

  Queue().Draw();
  const Spot left = Project(kLeft, 0, kLeft), right = Project(kRight, 0, kRight);
  EXPECT_EQ(At(left), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(right), kBlack);

  Queue().BeginFrame(view_);
  EXPECT_EQ(Queue().Count(), 0);
  glClear(GL_COLOR_BUFFER_BIT);
  Queue().Draw();
  EXPECT_EQ(At(left), kBlack);
}

TEST_F(DecalTest, AnEntryKeepsTheWholeTextureIndexAndOneNamingNoTextureDrawsNothing) {
  int last = -1;
  for (int i = 0; i <= 300; ++i) {
    const Rgb colour = i == 300 ? Rgb{0, 255, 0} : (i == 44 ? Rgb{255, 0, 0} : Rgb{90, 90, 90});
    last = AddTexture("t" + std::to_string(i) + ".bmx", colour);
  }
  ASSERT_EQ(last, 300);
  Queue().BeginFrame(view_);
  Add(0, 0, 300, kHalf, 0);
  Add(kLeft, kLeft, -1, kHalf, 1);
  Add(kRight, kRight, 301, kHalf, 1);
  Queue().Draw();
  EXPECT_EQ(At(Project(0, 0, 0)), (Rgb{0, 255, 0}));  // not texture 44, its low byte
  EXPECT_EQ(At(Project(kLeft, 0, kLeft)), kBlack);
  EXPECT_EQ(At(Project(kRight, 0, kRight)), kBlack);
}

// The colours a few pixels left and right of a decal's centre.
struct Sides {
  Rgb left, right;
  bool operator==(const Sides&) const = default;
};

TEST_F(DecalTest, EqualExtentsKeepTheFirstDecalsTextureRotation) {
  const int halves = AddTexture("halves.bmx", {255, 0, 0}, {0, 255, 0}, 0, 1.0f);
  const auto sides = [this](float at) {
    const Spot c = Project(at, 0, at);
    return Sides{At({c.x - 3, c.y}), At({c.x + 3, c.y})};
  };
  Queue().BeginFrame(view_);
  Add(kLeft, kLeft, halves, kHalf, 0, 0);
  Add(kRight, kRight, halves, kHalf, 0, kPi);
  Queue().Draw();
  const Sides first = sides(kLeft);
  ASSERT_NE(first.left, first.right);
  EXPECT_EQ(sides(kRight), first);

  // Alone, the half turn shows: the halves change sides.
  glClear(GL_COLOR_BUFFER_BIT);
  Queue().BeginFrame(view_);
  Add(kRight, kRight, halves, kHalf, 0, kPi);
  Queue().Draw();
  EXPECT_EQ(sides(kRight), (Sides{first.right, first.left}));
}

TEST_F(DecalTest, TheBlendModeChangesOnlyWithTheBoundTextureAndFromSevenOnNotAtAll) {
  const int white = AddTexture("white.bmx", {255, 255, 255});
  const int other = AddTexture("white2.bmx", {255, 255, 255});
  gameClockSeconds = kPi / 100;  // the fast pulse at 1.0
  const Spot a = Project(kLeft, 0, kLeft), b = Project(0, 0, 0), c = Project(kRight, 0, kRight);

  Queue().BeginFrame(view_);
  Add(kLeft, kLeft, white, kHalf, 5);  // (pulse, pulse, pulse x 0.1)
  Add(0, 0, white, kHalf, 2);          // same texture: still mode 5
  Add(kRight, kRight, other, kHalf, 9);
  Queue().Draw();
  for (const Spot& s : {a, b, c}) {
    const Rgb got = At(s);
    EXPECT_EQ(got[0], 255);
    EXPECT_NEAR(got[2], 25.5, 1);
  }

  glClear(GL_COLOR_BUFFER_BIT);
  gTex::ResetBoundCache();
  Queue().BeginFrame(view_);
  Add(0, 0, white, kHalf, 2);  // first of its texture: its own mode
  Queue().Draw();
  EXPECT_EQ(At(b), (Rgb{255, 255, 255}));
}

TEST_F(DecalTest, PulsesFollowTheGameClockAndModesThreeAndSixShowThem) {
  const int white = AddTexture("white.bmx", {255, 255, 255});
  const int white2 = AddTexture("white2.bmx", {255, 255, 255});
  const struct {
    float clock;
    float fast, slow;
  } cases[] = {
      {0, 0.2f, 0.2f},
      {kPi / 100, 1.0f, std::fabs(std::sin(kPi / 100)) * 0.8f + 0.2f},
      {kPi / 2, 0.2f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    gameClockSeconds = c.clock;
    Queue().BeginFrame(view_);
    EXPECT_NEAR(Queue().FastPulse(), c.fast, 1e-4);
    EXPECT_NEAR(Queue().SlowPulse(), c.slow, 1e-4);
    glClear(GL_COLOR_BUFFER_BIT);
    gTex::ResetBoundCache();
    Add(kLeft, kLeft, white, kHalf, 3);
    Add(kRight, kRight, white2, kHalf, 6);
    Queue().Draw();
    EXPECT_NEAR(At(Project(kLeft, 0, kLeft))[0], 255 * c.fast, 1.5);
    EXPECT_NEAR(At(Project(kRight, 0, kRight))[0], 255 * c.slow, 1.5);
  }
}

TEST_F(DecalTest, DrawLeavesBlendingOnAndRainStreaksRiseAHundredUnitsWithoutTextures) {
  const int white = AddTexture("white.bmx", {255, 255, 255});
  Queue().BeginFrame(view_);
  Add(0, 0, white, kHalf, 1);
  Queue().Draw();
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);

  glClear(GL_COLOR_BUFFER_BIT);
  Queue().DrawRain();
  EXPECT_NEAR(At(Project(0, 50, 0))[0], 51, 2);  // white at alpha 0.2
  EXPECT_EQ(At(Project(0, 200, 0)), kBlack);
  EXPECT_EQ(At(Project(kRight, 0, kRight)), kBlack);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DecalTest, TheCameraSetsTheFacingAngles) {
  // The game's diagonal: turned 135 degrees and tilted 45.
  Queue().BeginFrame(view_);
  EXPECT_NEAR(Queue().TurnAngle(), 3 * kPi / 4, 1e-5);
  EXPECT_NEAR(Queue().TiltAngle(), kPi / 4, 1e-5);
  // Before the first projection the camera is zero: the angles stay numbers.
  Queue().BeginFrame(gFrameView());
  EXPECT_NEAR(Queue().TurnAngle(), -kPi / 2, 1e-5);
  EXPECT_NEAR(Queue().TiltAngle(), -kPi / 2, 1e-5);
}

}  // namespace
