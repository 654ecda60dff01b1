// Text drawn as textured quads against the same text drawn with
// glDrawPixels: the frames read back must be identical, pixel for pixel.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "tests/support/gl_context.h"

namespace {

using Path = gDrawText::DrawPath;

struct Screen {
  int width, height;
};

class DrawTextQuadTest : public testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    gWinGL::GetInstance().Resize(GetParam().width, GetParam().height);
    gMouse::GetInstance().SetClientSize(GetParam().width, GetParam().height);
    text_.RecreateFonts();
    gMouse::GetInstance().Set2DProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  // A colour ramp, so that blending (the outline's alpha of 1 at the image
  // border among it) shows in every channel.
  static void Background() {
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glColor3ub(30, 60, 90), glVertex2f(0, 0);
    glColor3ub(200, 40, 120), glVertex2f(800, 0);
    glColor3ub(90, 220, 60), glVertex2f(800, 600);
    glColor3ub(10, 100, 250), glVertex2f(0, 600);
    glEnd();
    glColor3ub(255, 255, 255);
    gGL::ForgetState();  // blending was turned off behind the cache
  }

  // Every alignment, font and outline style, colours and frames, at
  // quarter-pixel steps of the window and at a half pixel exactly, and
  // boxes that run off the screen or start outside it (no image then).
  void QueueScene() {
    const float pixel = 800.0f / GetParam().width;  // one window pixel in virtual units
    const std::uint8_t gold[3] = {219, 200, 105}, red[3] = {255, 0, 0}, frame[3] = {1, 200, 30};
    const int outlines[] = {0, 1, 2, 3, 4, 5, 100, 101, 7};
    int n = 0;
    for (int align = 0; align <= 3; ++align)
      for (int font = 0; font <= 2; ++font) {
        const float x = 10 + 190 * align + (n % 4) * 0.25f * pixel;
        const float y = 8 + 44 * font + 150 * (n % 3) + (n % 5) * 0.25f * pixel;
        float box[4] = {x, y, x + 180, y + (align == 3 ? 40.0f : 20.0f)};
        const std::uint8_t* color = n % 3 == 0 ? nullptr : (n % 3 == 1 ? gold : red);
        text_.AddText("글자 Text 가나다 " + std::to_string(n), box, color, n % 4 == 0 ? frame : nullptr, align, font,
                      outlines[n % 9]);
        ++n;
      }
    float half[4] = {0.5f * pixel, 500, 300, 520};
    text_.AddText("반 픽셀 half", half, nullptr, nullptr, 0, 0, 1);
    float right[4] = {700, 530, 900, 550};
    text_.AddText("오른쪽 끝 off the right edge", right, red, frame, 1, 0, 2);
    float below[4] = {300, 590, 500, 610};
    text_.AddText("아래 below", below, nullptr, frame, 0, 0, 0);
    float left[4] = {-5, 560, 200, 580};
    text_.AddText("왼쪽 left", left, nullptr, nullptr, 0, 0, 0);
  }

  // The frames of a first Flush (every image rendered) and of a second
  // one (every image from the cache).
  std::vector<std::vector<std::uint8_t>> Frames(Path path) {
    text_.SetDrawPath(path);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int pass = 0; pass < 2; ++pass) {
      Background();
      QueueScene();
      text_.Flush();
      frames.push_back(gl_.ReadPixels());
    }
    return frames;
  }

  static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }

  testing_support::GLContext gl_{GetParam().width, GetParam().height};
  gDrawText& text_ = gDrawText::GetInstance();
};

TEST_P(DrawTextQuadTest, QuadsDrawTheSamePixelsAsDrawPixels) {
  const auto expected = Frames(Path::kDrawPixels);
  EXPECT_EQ(text_.TextureCount(), 0u);
  const auto got = Frames(Path::kTextures);
  EXPECT_GT(text_.TextureCount(), 12u);

  Background();
  const std::vector<std::uint8_t> empty = gl_.ReadPixels();
  EXPECT_GT(Differing(expected[0], empty), 5000);  // the scene draws text
  EXPECT_EQ(Differing(expected[0], expected[1]), 0);
  for (const auto& frame : got) EXPECT_EQ(Differing(frame, expected[0]), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawTextQuadTest, testing::Values(Screen{800, 600}, Screen{1024, 768}),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(DrawTextExtent, ACachedTextIsNotMeasuredAgain) {
  testing_support::GLContext gl{800, 600};
  ASSERT_TRUE(gl.Ok());
  gWinGL::GetInstance().Resize(800, 600);
  gDrawText& text = gDrawText::GetInstance();
  text.RecreateFonts();
  gMouse::GetInstance().Set2DProjection();
  float box[4] = {10, 10, 300, 30};
  const std::size_t before = text.MeasureCount();
  text.AddText("한 번 Once", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  EXPECT_EQ(text.MeasureCount(), before + 1);
  const std::size_t renders = text.RenderCount();
  // Another look of the same text takes the kept extent too.
  text.AddText("한 번 Once", box, nullptr, nullptr, 0, 0, 0);
  text.AddText("한 번 Once", box, nullptr, nullptr, 1, 2, 1);
  EXPECT_EQ(text.MeasureCount(), before + 1);
  int cx = 0, cy = 0;
  text.GetTextExtent("X한 번 OnceX", &cx, &cy);
  EXPECT_EQ(text.QueuedItem(0).width, cx);
  text.Flush();
  EXPECT_EQ(text.RenderCount(), renders + 1);
}

}  // namespace
