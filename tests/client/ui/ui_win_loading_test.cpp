#include "client/ui/ui_win_loading.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/notice.h"
#include "client/core/win_gl.h"
#include "tests/client/ui/ui_fixture.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dw = data_writers;

TEST(LoadingScreen, GetInstanceIsTheLiveScreenOnly) {
  EXPECT_EQ(gUIWinLoading::GetInstance(), nullptr);
  {
    gUIWinLoading loading;
    EXPECT_EQ(gUIWinLoading::GetInstance(), &loading);
  }
  EXPECT_EQ(gUIWinLoading::GetInstance(), nullptr);
}

class LoadingDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    gWinGL::GetInstance().Resize(800, 600);
    gDrawText::GetInstance().RecreateFonts();
    // As the login frames' pointer leaves it before the world entry.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The picture leaves the status box on the cleared screen.
    ui_testing::WriteQuad(dir_, "ui/loading/loading.blk", {0, 0, 800, 500}, {"loading.bmx"});
    dir_.Write("Data/ui/loading/loading.bmx", dw::SolidBmx(64, 64, 3, 20, 40, 160));
  }
  std::uint32_t At(int x, int y) const { return gl_.PixelAt(x, 599 - y); }
  // Layout pixels inside the status box that are not black.
  int TextPixels() const {
    int n = 0;
    for (int y = 540; y < 560; ++y)
      for (int x = 200; x < 600; ++x) n += At(x, y) != kBlack;
    return n;
  }

  static constexpr std::uint32_t kPicture = 0x1428A0FFu, kBlack = 0x000000FFu;
  testing_support::GLContext gl_{800, 600};
  testing_support::TempDir dir_;
};

TEST_F(LoadingDrawTest, EachFrameShowsThePictureAndOnlyItsOwnText) {
  gUIWinLoading loading;
  ASSERT_EQ(loading.Load("loading.blk", "ui/loading"), 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(3, 4, 5);

  const std::string progress = "입체광원 설정 ( 42.00 % )";
  glClearColor(0, 0, 0, 1);
  loading.Draw(progress);
  const std::vector<std::uint8_t> alone = gl_.ReadPixels();

  loading.Draw("Now Loading : village.map");
  EXPECT_NE(gl_.ReadPixels(), alone);
  EXPECT_EQ(At(100, 100), kPicture);
  EXPECT_GT(TextPixels(), 50);
  EXPECT_EQ(At(200, 550), kBlack);  // the black frame colour draws no frame
  EXPECT_EQ(At(400, 540), kBlack);
  // The next frame holds nothing of this one.
  loading.Draw(progress);
  EXPECT_EQ(gl_.ReadPixels(), alone);

  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 3);
  EXPECT_FLOAT_EQ(m[14], 5);
}

// A map load's texts reach the live loading screen, which draws each as its
// own Draw would; without a screen nothing is drawn.
TEST_F(LoadingDrawTest, MapLoadTextsReachTheLiveScreenOnly) {
  const std::string text = "NPC를 준비합니다.";
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<std::uint8_t> cleared = gl_.ReadPixels();
  gNotice::LoadingText(text);
  EXPECT_EQ(gl_.ReadPixels(), cleared);

  gUIWinLoading loading;
  ASSERT_EQ(loading.Load("loading.blk", "ui/loading"), 1);
  loading.Draw(text);
  const std::vector<std::uint8_t> drawn = gl_.ReadPixels();
  glClear(GL_COLOR_BUFFER_BIT);
  gNotice::LoadingText(text);
  EXPECT_EQ(gl_.ReadPixels(), drawn);
}

}  // namespace
