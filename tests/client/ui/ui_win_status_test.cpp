// The HP window and the character window: both show the main player's status.
#include "client/character/char_inst.h"
#include "client/core/frame_time.h"
#include "client/ui/ui_win_char.h"
#include "client/ui/ui_win_hp.h"
#include "tests/client/ui/game_window_fixture.h"

using namespace game_window_test;

namespace {

// The target is 50 / 100 * 125 = 62.5 and a frame of 0.1 s moves the bar by 14. The fifth step
// would reach 70, so it stops at the target and stays there.
TEST(HPBarTest, TheBarEasesAt140AUnitASecondAndJumpsAfterALongFrame) {
  float length = 0;
  for (float expected : {14.0f, 28.0f, 42.0f, 56.0f, 62.5f, 62.5f}) {
    length = gUIWinHP::StepLength(length, 50, 100, 125, 0.1f);
    EXPECT_FLOAT_EQ(length, expected);
  }
  EXPECT_FLOAT_EQ(gUIWinHP::StepLength(100, 50, 100, 125, 0.1f), 86);  // down as well
  EXPECT_FLOAT_EQ(gUIWinHP::StepLength(0, 50, 100, 125, 0.5f), 62.5f);
  // This case shows the jump: 140 * 0.5 is only 70, yet the bar is at its full 125 after one
  // frame.
  EXPECT_FLOAT_EQ(gUIWinHP::StepLength(0, 300, 100, 125, 0.5f), 125);  // above the maximum: full
  EXPECT_FLOAT_EQ(gUIWinHP::StepLength(40, 50, 0, 125, 0.5f), 0);      // no maximum: dark
}

// The ratio is (exp - start) / (next - start). Experience below the start gives 0 where an
// unsigned subtraction would wrap, a next level at or below the start gives 0 without dividing,
// and experience past the next level gives 1. The last case needs values beyond signed 32 bits.
TEST(HPBarTest, TheExperienceRatioStaysWithinZeroAndOne) {
  struct Case {
    std::uint32_t start, exp, next;
    double ratio;
  } cases[] = {{100, 100, 200, 0},
               {100, 150, 200, 0.5},
               {100, 50, 200, 0},
               {100, 150, 100, 0},
               {100, 150, 90, 0},
               {100, 300, 200, 1},
               {0, 4000000000u, 4294967295u, 4000000000.0 / 4294967295.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(gUIWinHP::ExperienceRatio(c.start, c.exp, c.next), c.ratio) << c.exp;
}

class StatusWindowTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    // Experience equal to the level's start makes the ratio 0, which is why both windows print
    // 0.00 below.
    Player().m_expLevelStart = Player().m_exp = 500;
    Player().m_expNext = 900;
  }
  gUIWinChar& CharWindow() { return *static_cast<gUIWinChar*>(Ctrl().FindWindow("ui_character.blk")); }
  gUIWinHP& HPWindow() { return *gUIWinHP::GetInstance(); }
  RecordingOut out_;
};

TEST_F(StatusWindowTest, TheHPWindowShowsTheTileTheNumbersAndTheExperience) {
  gCharInst own;
  own.m_pos.x = 1234.5f;
  own.m_pos.z = 567.8f;
  Player().SetCharInst(&own);
  Player().m_hp = 50;
  Player().m_maxHp = 100;
  HPWindow().SetTextOut(out_);
  HPWindow().Show(1);
  frameSeconds = 0.1f;
  HPWindow().Draw();
  // A tile is 100 units and the fraction is cut off: 1234.5 gives 12 and 567.8 gives 5. The bars
  // then take one step of 0.1 s from 0, so HP shows 14, while MP has a maximum of 0 and stays
  // dark.
  EXPECT_EQ(out_.Strings(), (std::vector<std::string>{"NONAME [12, 5]", "50/100", "0/0", "0.00%"}));
  EXPECT_FLOAT_EQ(HPWindow().m_hpShown, 14);
  EXPECT_FLOAT_EQ(HPWindow().m_mpShown, 0);
}

TEST_F(StatusWindowTest, TheCharacterWindowPrintsItsEighteenTexts) {
  gCharMainPlayer& p = Player();
  p.m_name = "용사";
  p.m_hp = 120;
  p.m_mp = 60;
  p.m_level = 7;
  p.m_statPoints = 0;
  // Read as a signed 16-bit number this would print as -1, and the 40000 below as -25536.
  p.m_str = 65535;  // unsigned, whatever its bits
  p.m_attackMin = 24;
  p.m_attackMax = 30;
  p.m_value151_12 = -12;  // the one signed value
  p.m_value151_26 = 40000;
  CharWindow().SetTextOut(out_);
  CharWindow().Show(1);
  CharWindow().Draw();
  const std::vector<std::string> texts = out_.Strings();
  ASSERT_EQ(texts.size(), 18u);
  EXPECT_EQ(texts[0], "용사");
  EXPECT_EQ(out_.texts[0].align, 1);
  EXPECT_EQ(out_.texts[1].align, 2);
  EXPECT_EQ(texts[4], "0.00 %");
  EXPECT_EQ(texts[6], "65535");
  EXPECT_EQ(texts[7], "24 ∼ 30");
  EXPECT_EQ(texts[10], "-12");
  EXPECT_EQ(texts[17], "40000");
}

// Draw sets the visibility of the plus buttons after drawing them, so new points take one Draw to
// make them clickable. A click sends the stat's number, 1 for strong and 4 for luck, and leaves
// the points alone, so three clicks send three requests.
TEST_F(StatusWindowTest, PlusButtonsComeTheFrameAfterThePointsAndEachClickAsksOnce) {
  gUIWinChar& window = CharWindow();
  window.SetTextOut(out_);
  window.Show(1);
  frameStartMs += 1000;
  gUIButton& strong = *window.FindButton("strong");
  const int x = static_cast<int>(strong.m_x) + 7, y = static_cast<int>(strong.m_y) + 7;
  window.Draw();
  const std::uint32_t before = Sent();
  window.OnLButtonUp(0, x, y);  // no points: not visible, not clickable
  EXPECT_EQ(Sent(), before);

  Player().m_statPoints = 3;
  EXPECT_EQ(strong.m_visible, 0);
  window.Draw();  // drawn hidden, visible from the next frame on
  EXPECT_EQ(strong.m_visible, 1);
  for (int i = 0; i < 3; ++i) {
    // Stops the sound of the click before, so that Playing speaks for this one.
    Silence();
    window.OnLButtonUp(0, x, y);
    EXPECT_TRUE(Playing("ui_statup.ssx"));
    ExpectSent(gGameMsg::vp_statup_ask, {1});
  }
  EXPECT_EQ(Player().m_statPoints, 3u);  // the server's answer changes them
  gUIButton& luck = *window.FindButton("luck");
  window.OnLButtonUp(0, static_cast<int>(luck.m_x) + 7, static_cast<int>(luck.m_y) + 7);
  ExpectSent(gGameMsg::vp_statup_ask, {4});
}

}  // namespace
