/*
 * Queues strings with AddText, lets Flush draw them into a test GL context, and judges the result
 * by the pixels read back or by the counters of the gDrawText singleton. The singleton outlives a
 * test, so the fixture sets the client size and rebuilds the fonts before each case, and render
 * counts are compared with a value taken beforehand. A pixel test clears, adds, flushes and then
 * calls Read, because At and CountLit look only at the last copy read. The cache tests set
 * frameStartMs by hand to choose the age of an image.
 */
#include "client/core/draw_text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "platform/clock.h"
#include "platform/text_surface.h"
#include "tests/support/gl_context.h"

namespace {

// The client has the size of the virtual screen, so one virtual unit is one pixel and box
// coordinates can be compared with pixel positions directly.
constexpr int kWidth = 800, kHeight = 600;

struct Rgba {
  std::uint8_t r, g, b, a;
};

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    // The size must be set before RecreateFonts, which picks the font and surface by client width;
    // an earlier test may have left another width behind.
    gWinGL::GetInstance().Resize(kWidth, kHeight);
    gMouse::GetInstance().SetClientSize(kWidth, kHeight);
    text.RecreateFonts();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gMouse::GetInstance().Set2DProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Pixel of the virtual screen (800 x 600 here, y downward).
  Rgba At(int x, int y) const {
    // The rows read back start at the bottom, so y is turned over: At(0, 0) reads row 599, at byte
    // 599 * 800 * 4 = 1,916,800. There is no range check; x must stay in 0..799 and y in 0..599.
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  // Alpha is left out because the cleared background is black with alpha 1 and would count as lit.
  static bool Lit(const Rgba& p) { return p.r || p.g || p.b; }
  void Read() { pixels = gl.ReadPixels(); }
  // The box is half open: with x1 = 100 and x2 = 420, column 419 is inside and 420 is not. Passing
  // false for inside counts the lit pixels of the rest of the screen.
  int CountLit(int x1, int y1, int x2, int y2, bool inside) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
        if (in == inside && Lit(At(x, y))) ++n;
      }
    return n;
  }

  // Members are initialised in this order, so the GL context is constructed before GetInstance is
  // called.
  testing_support::GLContext gl{kWidth, kHeight};
  gDrawText& text = gDrawText::GetInstance();
  std::vector<std::uint8_t> pixels;
};

TEST_F(DrawTextTest, EachAlignmentDrawsInsideItsBoxOnly) {
  for (int align = 0; align <= 3; ++align) {
    glClear(GL_COLOR_BUFFER_BIT);
    float box[4] = {100, 200, 420, align == 3 ? 260.0f : 224.0f};
    text.AddText("서버 접속이 끊어졌습니다. Server lost", box, nullptr, nullptr, align, 0, 0);
    text.Flush();
    Read();
    SCOPED_TRACE(align);
    // Without a minimum inside the box, a text that is not drawn at all would pass the check for
    // stray pixels below.
    EXPECT_GT(CountLit(100, 200, 420, static_cast<int>(box[3]), true), 50);
    EXPECT_EQ(CountLit(100, 200, 420, static_cast<int>(box[3]), false), 0);
  }
}

// Each case gives ranges for the outermost lit columns, since the exact ones depend on the glyphs.
// In the box from 100 to 500, alignment 0 starts near 100, alignment 1 lies around the middle at
// 300, and alignment 2 ends near 500.
TEST_F(DrawTextTest, AlignmentPlacesTheTextInTheBox) {
  struct Case {
    int align;
    int minLeft, maxLeft, minRight, maxRight;
  } cases[] = {{0, 100, 115, 150, 300}, {1, 200, 300, 300, 400}, {2, 300, 480, 480, 500}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    float box[4] = {100, 100, 500, 130};
    text.AddText("가운데 Mid", box, nullptr, nullptr, c.align, 0, 0);
    text.Flush();
    Read();
    // The start values are beyond both ends, so the first lit pixel replaces them. If nothing is
    // lit, left stays 800 and fails every maxLeft.
    int left = kWidth, right = -1;
    for (int y = 100; y < 130; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Lit(At(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    SCOPED_TRACE(c.align);
    EXPECT_GE(left, c.minLeft);
    EXPECT_LE(left, c.maxLeft);
    EXPECT_GE(right, c.minRight);
    EXPECT_LE(right, c.maxRight);
  }
}

// The look is part of what identifies an image: two equal items in one Flush share one render and
// a later Flush reuses it, while a new alignment and then a new colour each add one, giving three
// renders and three entries. The exact CacheSize values need a cache that is empty when the test
// starts.
TEST_F(DrawTextTest, SameTextAndLookRendersOnceAndHitsTheCache) {
  const std::size_t before = text.RenderCount();
  float box[4] = {10, 10, 300, 30};
  text.AddText("같은 글 Same", box, nullptr, nullptr, 0, 0, 0);
  text.AddText("같은 글 Same", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  EXPECT_EQ(text.RenderCount() - before, 1u);
  EXPECT_EQ(text.CacheSize(), 1u);

  text.AddText("같은 글 Same", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  EXPECT_EQ(text.RenderCount() - before, 1u);

  text.AddText("같은 글 Same", box, nullptr, nullptr, 1, 0, 0);
  text.Flush();
  EXPECT_EQ(text.RenderCount() - before, 2u);
  const std::uint8_t red[3] = {255, 0, 0};
  text.AddText("같은 글 Same", box, red, nullptr, 1, 0, 0);
  text.Flush();
  EXPECT_EQ(text.RenderCount() - before, 3u);
  EXPECT_EQ(text.CacheSize(), 3u);
}

TEST_F(DrawTextTest, OutlineStyles) {
  const std::uint8_t white[3] = {255, 255, 255};
  float box[4] = {100, 100, 400, 130};
  text.AddText("테두리 Outline", box, white, nullptr, 0, 0, 101);
  text.Flush();
  Read();
  int grey = 0, greyNextToText = 0;
  for (int y = 100; y < 130; ++y)
    for (int x = 100; x < 400; ++x) {
      const Rgba p = At(x, y);
      if (p.r == 80 && p.g == 80 && p.b == 80) {
        ++grey;
        // Only the four direct neighbours count, so a grey pixel touching white just at a corner
        // fails the test. The break counts a pixel once however many white neighbours it has;
        // otherwise the total could pass grey and the equality would mean nothing.
        for (const Rgba& n : {At(x - 1, y), At(x + 1, y), At(x, y - 1), At(x, y + 1)})
          if (n.r == 255 && n.g == 255 && n.b == 255) {
            ++greyNextToText;
            break;
          }
      }
    }
  EXPECT_GT(grey, 20);
  EXPECT_EQ(greyNextToText, grey);

  glClear(GL_COLOR_BUFFER_BIT);
  text.AddText("보이지 않음 Hidden", box, white, nullptr, 0, 0, 7);
  text.Flush();
  Read();
  EXPECT_EQ(CountLit(0, 0, kWidth, kHeight, true), 0);
}

TEST_F(DrawTextTest, FrameOnlyWhenItsRedIsAboveZero) {
  // Red alone decides: {0, 255, 0} is a bright colour but draws no frame, while the nearly black
  // {1, 0, 0} does.
  struct Case {
    std::uint8_t frame[3];
    bool drawn;
  } cases[] = {{{0, 255, 0}, false}, {{1, 0, 0}, true}, {{0, 0, 0}, false}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    float box[4] = {100, 100, 300, 140};
    text.AddText("틀 Frame", box, nullptr, c.frame, 1, 0, 7);  // style 7: no text pixels
    text.Flush();
    Read();
    int framePixels = 0;
    // The scan reaches two pixels past the box on each side, so a frame lying on or just outside
    // the edge is still found.
    for (int y = 98; y <= 142; ++y)
      for (int x = 98; x <= 302; ++x) {
        const Rgba p = At(x, y);
        if (p.r == c.frame[0] && p.g == c.frame[1] && p.b == c.frame[2] && Lit(p)) ++framePixels;
      }
    SCOPED_TRACE(int(c.frame[0]));
    // A line one pixel wide around the 200 x 40 box has about 2 * (200 + 40) = 480 pixels, so 400
    // leaves room for the corners and edges.
    if (c.drawn)
      EXPECT_GT(framePixels, 400);
    else
      EXPECT_EQ(CountLit(0, 0, kWidth, kHeight, true), 0);
  }
}

TEST_F(DrawTextTest, ImageSizeByAlignmentAndFont) {
  float box[4] = {500, 130, 100, 100};  // reversed: put in order in place
  text.AddText("Hi", box, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(box[0], 100);
  EXPECT_EQ(box[1], 100);
  EXPECT_EQ(box[2], 500);
  EXPECT_EQ(box[3], 130);
  int cx = 0, cy = 0;
  // With alignment 0 the image is as wide as the text measured with an X on each side, not as wide
  // as the box.
  text.GetTextExtent("XHiX", &cx, &cy);
  ASSERT_EQ(text.QueuedCount(), 1u);
  EXPECT_EQ(text.QueuedItem(0).width, cx);
  EXPECT_EQ(text.QueuedItem(0).height, 30);

  text.AddText("Hi", box, nullptr, nullptr, 1, 0, 0);
  // Alignment 1 takes the box width, 500 - 100 = 400. Font 1 doubles both sides of the image,
  // giving 800 x 60 for the same box.
  EXPECT_EQ(text.QueuedItem(1).width, 400);
  text.AddText("Hi", box, nullptr, nullptr, 1, 1, 0);
  EXPECT_EQ(text.QueuedItem(2).width, 800);
  EXPECT_EQ(text.QueuedItem(2).height, 60);

  // An empty string is not queued, so the count stays at three.
  text.AddText("", box, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(text.QueuedCount(), 3u);
  text.Flush();
  EXPECT_EQ(text.QueuedCount(), 0u);
}

TEST_F(DrawTextTest, LargeFontDrawsTwiceAsTall) {
  // Returns the number of rows from the first lit one to the last. It scans the whole screen, so
  // ink outside the 30-pixel box would be measured too.
  auto inkHeight = [&](int font) {
    glClear(GL_COLOR_BUFFER_BIT);
    float box[4] = {100, 300, 300, 330};
    text.AddText("큰 글꼴", box, nullptr, nullptr, 0, font, 0);
    text.Flush();
    Read();
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Lit(At(x, y))) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  const int normal = inkHeight(0);
  const int large = inkHeight(1);
  // The slack of three rows allows for glyph edges that do not scale to exactly twice the height.
  EXPECT_GE(large, 2 * normal - 3);
  EXPECT_LE(large, 2 * normal + 3);
}

TEST_F(DrawTextTest, CacheDropsEntriesUnusedFor28SecondsAtMostEvery30) {
  plat::FakeClock clock(1000);
  plat::SetClockSource(&clock);
  float box[4] = {10, 10, 300, 30};
  frameStartMs = 1000;
  text.AddText("A text", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  frameStartMs = 1000 + 29999;
  text.AddText("B text", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  EXPECT_EQ(text.CacheSize(), 2u);  // no purge before 30 s
  // At 31000 the 30 seconds are up: A was last drawn 30000 ms ago, over the limit of 28000, and B
  // only 1 ms ago.
  frameStartMs = 1000 + 30000;
  text.AddText("C text", box, nullptr, nullptr, 0, 0, 0);
  text.Flush();
  EXPECT_EQ(text.CacheSize(), 2u);  // A went; B (1 ms old) and C stay
  text.AddText("A text", box, nullptr, nullptr, 0, 0, 0);
  // Taken after AddText on purpose: the image is rendered in Flush, so the count still rises by
  // one.
  const std::size_t renders = text.RenderCount();
  text.Flush();
  EXPECT_EQ(text.RenderCount(), renders + 1);
  // The fake clock is a local object, so the source must be reset before the test returns.
  plat::SetClockSource(nullptr);
}

// The chat line makes an image for every state of the line being typed:
// the cache keeps two screens of images, the least recently drawn go
// first, and an image drawn in the current frame stays.
TEST_F(DrawTextTest, CacheKeepsTwoScreensOfImagesBesidesThoseOfTheFrame) {
  // Four bytes a pixel make this 2 * 800 * 600 * 4 = 3,840,000 bytes, room for exactly 40 line
  // images of 96,000 bytes.
  constexpr std::size_t kBound = 2u * kWidth * kHeight * 4;
  float line[4] = {0, 500, 800, 530};  // centred: 800 x 30 pixels, 96,000 bytes an image
  float label[4] = {10, 10, 300, 30};
  const auto frame = [&](std::uint32_t ms, const std::string& typed) {
    frameStartMs = ms;
    glClear(GL_COLOR_BUFFER_BIT);
    text.AddText("HP 100/100", label, nullptr, nullptr, 0, 0, 0);
    if (!typed.empty()) text.AddText(typed, line, nullptr, nullptr, 1, 0, 0);
    text.Flush();
  };
  frame(1000, "안녕 typed once");
  Read();
  const std::vector<std::uint8_t> first = pixels;
  const std::size_t renders = text.RenderCount();
  std::string typed = "a";
  // Every step lengthens the string, so each frame needs a new line image. The 100 frames span
  // about 1.6 seconds, far below the 28-second age limit, so the images go because of their bytes
  // and not their age.
  for (std::uint32_t i = 1; i <= 100; ++i, typed += static_cast<char>('a' + i % 26)) frame(1000 + 16 * i, typed);
  EXPECT_EQ(text.RenderCount(), renders + 100);  // the label drawn every frame stayed
  EXPECT_LE(text.CacheBytes(), kBound);
  // Dropping stops as soon as the images fit, so the cache ends less than about one line image
  // below the bound.
  EXPECT_GE(text.CacheBytes(), kBound - 96000);
  EXPECT_LT(text.CacheSize(), 42u);

  frame(3000, "안녕 typed once");  // it went first, and comes back the same
  Read();
  EXPECT_EQ(text.RenderCount(), renders + 101);
  EXPECT_EQ(pixels, first);

  // A frame whose own images pass the bound keeps them all, and the next
  // frame that draws them again renders none.
  for (std::uint32_t ms : {4000u, 4016u}) {
    frameStartMs = ms;
    // Sixty images of 96,000 bytes make 5,760,000, well past the bound. Rows repeat after 50, but
    // the texts differ, so each line still has its own image. The second pass adds no render: 101
    // + 60 = 161.
    for (int i = 0; i < 60; ++i) {
      float box[4] = {0, 10.0f * (i % 50), 800, 10.0f * (i % 50) + 30};
      text.AddText("line " + std::to_string(i), box, nullptr, nullptr, 1, 0, 0);
    }
    text.Flush();
  }
  EXPECT_EQ(text.RenderCount(), renders + 161);
  EXPECT_GE(text.CacheSize(), 60u);
}

TEST_F(DrawTextTest, LineHeightIsMeasuredOnce) {
  int cx = 0, cy = 0;
  text.GetTextExtent("X", &cx, &cy);
  EXPECT_FLOAT_EQ(text.MeasureText(), 600.0f / kHeight * cy * 1.3f);
  // The wider client gets a taller font, yet the line height must stay at the value measured at
  // 800 x 600: with a font height of 12 that is 12 * 1.3 = 15.6.
  gWinGL::GetInstance().Resize(1024, 768);
  text.RecreateFonts();
  EXPECT_FLOAT_EQ(text.MeasureText(), 600.0f / kHeight * cy * 1.3f);
}

// The client width selects a row of sizes. Surface and font do not grow in step: 640 and 800 share
// a surface but not a font height, 1024 and 1280 the reverse.
TEST(DrawTextFonts, SurfaceAndFontSizeFollowTheClientWidth) {
  struct Case {
    int width, height, surfaceWidth, surfaceHeight, fontHeight;
  } cases[] = {
      {640, 480, 640, 128, 11}, {800, 600, 640, 128, 12}, {1024, 768, 800, 128, 15}, {1280, 1024, 1024, 256, 15}};
  gDrawText& text = gDrawText::GetInstance();
  for (const Case& c : cases) {
    gWinGL::GetInstance().Resize(c.width, c.height);
    text.RecreateFonts();
    ASSERT_TRUE(text.Surface());
    EXPECT_EQ(text.Surface()->Width(), c.surfaceWidth);
    EXPECT_EQ(text.Surface()->Height(), c.surfaceHeight);
    int cx = 0, cy = 0;
    text.GetTextExtent("X", &cx, &cy);
    EXPECT_EQ(cy, c.fontHeight);
  }
}

// CreateFonts runs and exits in the death test's child process, but the resize happens in the
// parent. The width of 1152 therefore remains, and a later test must set a supported one before it
// makes fonts.
TEST(DrawTextFontsDeathTest, UnsupportedClientWidthEndsWithE1030) {
  gWinGL::GetInstance().Resize(1152, 864);
  EXPECT_EXIT(gDrawText::GetInstance().CreateFonts(), ::testing::ExitedWithCode(3), "E1030");
}

}  // namespace
