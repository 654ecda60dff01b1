/*
 * Draws text into in-memory surfaces and judges it by the pixels that come out. The fixture
 * selects one 12-pixel font into a 640 x 128 surface, InkOf reduces the drawn pixels to a bounding
 * box and a count, and the cases compare that box with GetTextExtent, WrapText or the rectangle
 * given to DrawText. A surface needs its font and text colour set before drawing, so cases that
 * build their own repeat those two calls. String literals here are code page 949 bytes, which is
 * why lines are converted to UTF-8 for messages.
 */
#include "platform/text_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

using plat::TextFont;
using plat::TextRect;
using plat::TextSurface;

// The box starts inverted, so the first inked pixel sets all four sides. Right and bottom are
// inclusive: ink in columns 10 to 12 gives left 10 and right 12. A blank surface keeps count 0 and
// right -1, which would satisfy an upper bound alone, so a case also needs a lower bound or a
// count check.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

Ink InkOf(const TextSurface& s) {
  Ink ink;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.GetPixel(x, y)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

class TextSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = TextFont::Create("굴림", 12, plat::FW_NORMAL);
    // A failed assertion in SetUp skips the test body, so no case goes on to use a null font.
    ASSERT_TRUE(font);
    surface.SelectFont(font.get());
    surface.SetTextColor(true);
  }
  // The surface is given only the raw pointer. Members are destroyed in reverse order, so the
  // font, declared first, outlives the surface it is selected into.
  std::unique_ptr<TextFont> font;
  TextSurface surface{640, 128};
};

TEST_F(TextSurfaceTest, KoreanFaceFallsBackToTheStandInAndBoldIsHeavier) {
  EXPECT_NE(font->File().find("baekmuk/gulim"), std::string::npos) << font->File();
  // Each call draws on a fresh surface, so the two weights' ink never adds up.
  auto inkAt24 = [](int weight) {
    auto f = TextFont::Create("굴림", 24, weight);
    TextSurface s(200, 40);
    s.SelectFont(f.get());
    s.SetTextColor(true);
    s.DrawText("가나다 Bold", {0, 0, 200, 40}, plat::DT_SINGLELINE);
    return InkOf(s).count;
  };
  // The multiplication comes first in integers: 200 normal pixels ask for more than 250 bold ones.
  EXPECT_GT(inkAt24(plat::FW_BOLD), inkAt24(plat::FW_NORMAL) * 5 / 4);
  EXPECT_EQ(font->Height(), 12);
  EXPECT_GT(font->Ascent(), 6);
  EXPECT_LT(font->Ascent(), 12);
}

TEST_F(TextSurfaceTest, ExtentMatchesWhatIsDrawn) {
  const std::string text = "서버 접속 Login";
  const plat::TextSize size = surface.GetTextExtent(text);
  EXPECT_EQ(size.cy, 12);
  surface.DrawText(text, {10, 0, 600, 40}, plat::DT_LEFT | plat::DT_SINGLELINE);
  const Ink ink = InkOf(surface);
  ASSERT_GT(ink.count, 0);
  // The glyphs may leave a few blank columns at either end of the measured width. With cx 90 the
  // first ink must fall in columns 10 to 12 and the last in columns 97 to 99.
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 12);
  EXPECT_LT(ink.right, 10 + size.cx);
  EXPECT_GE(ink.right, 10 + size.cx - 3);
  EXPECT_LT(ink.bottom, 12);
}

TEST_F(TextSurfaceTest, SingleLineAlignmentsStayInsideTheirBox) {
  const std::string text = "가운데 Centre";
  const int w = surface.GetTextExtent(text).cx;
  const TextRect box{100, 20, 400, 60};
  struct Case {
    UINT align;
    // The left edge follows from the measured width: for w = 84 it is 100, 208 or 316.
    int expectLeft;
  } cases[] = {{plat::DT_LEFT, 100}, {plat::DT_CENTER, (100 + 400 - w) / 2}, {plat::DT_RIGHT, 400 - w}};
  for (const Case& c : cases) {
    // The cases share one surface, so the ink of the one before has to go or InkOf would measure
    // both.
    surface.FillRect({0, 0, 640, 128}, false);
    surface.DrawText(text, box, c.align | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
    const Ink ink = InkOf(surface);
    SCOPED_TRACE(c.align);
    EXPECT_GE(ink.left, c.expectLeft);
    EXPECT_LE(ink.left, c.expectLeft + 2);
    EXPECT_LE(ink.right, 400);
    // Vertically centred: the cell is (20 + 60 - 12) / 2 = 34 .. 46.
    EXPECT_GE(ink.top, 34);
    EXPECT_LE(ink.bottom, 46);
  }
}

TEST_F(TextSurfaceTest, TooLongSingleLineEndsWithDotsInsideTheBox) {
  const std::string text = "아주 긴 한 줄은 상자에 다 들어가지 않습니다";
  // The box is only 95 wide, so this makes certain that the text has to be shortened.
  ASSERT_GT(surface.GetTextExtent(text).cx, 100);
  surface.DrawText(text, {5, 0, 100, 20},
                   plat::DT_LEFT | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS);
  const Ink ink = InkOf(surface);
  EXPECT_GE(ink.left, 5);
  EXPECT_LT(ink.right, 100);
  // The dots must reach near the right edge: if four dots measured 24, the last ink would have to
  // be in columns 77 to 99.
  EXPECT_GT(ink.right, 100 - surface.GetTextExtent("....").cx);
  // The last ink is the dots: small marks on the baseline.
  int dotRows = 0;
  // GetPixel adds 0 or 1, so this counts the inked rows of the last inked column. A letter's
  // upright stroke there would give more than two.
  for (int y = 0; y < 20; ++y) dotRows += surface.GetPixel(ink.right, y);
  EXPECT_LE(dotRows, 2);
}

TEST_F(TextSurfaceTest, WrapBreaksAtBlanksAndBetweenWholeTwoByteCharacters) {
  const std::string text = "가나다라마바사아자차카타파하 one two three";
  for (int width : {40, 47, 80, 150}) {
    const auto lines = surface.WrapText(text, width);
    SCOPED_TRACE(width);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(surface.GetTextExtent(line).cx, width) << plat::Cp949ToUtf8(line);
      // Every line is whole characters: its own conversion drops nothing.
      EXPECT_EQ(plat::Utf8ToCp949(plat::Cp949ToUtf8(line)), line);
      joined += line;
    }
    // Wrapping may drop the blanks at a break, so both sides are compared without them. A lost,
    // doubled or reordered character still shows.
    std::string noBlanks;
    for (char c : text)
      if (c != ' ') noBlanks += c;
    std::string joinedNoBlanks;
    for (char c : joined)
      if (c != ' ') joinedNoBlanks += c;
    EXPECT_EQ(joinedNoBlanks, noBlanks);
  }
  EXPECT_EQ(surface.WrapText("one two", 1000), std::vector<std::string>{"one two"});
  // The width is ample, so only the newline can break the text. The extra parentheses keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(surface.WrapText("a\nb", 1000), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextSurfaceTest, WordWiderThanTheLineIsCutWithDots) {
  const auto lines = surface.WrapText("x extraordinarilylongword y", 60);
  // The long word shares its line with neither neighbour. The assertion also guards the indexing
  // below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "x");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "...");
  EXPECT_LE(surface.GetTextExtent(lines[1]).cx, 60);
  EXPECT_EQ(lines[2], "y");
}

TEST_F(TextSurfaceTest, WrappedLinesGoDownFromTheTopAndClipToTheBox) {
  surface.DrawText("첫째 줄 둘째 줄 셋째 줄 넷째 줄", {5, 0, 60, 30}, plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS);
  const Ink ink = InkOf(surface);
  EXPECT_LT(ink.top, 4);
  // The first line's 12-row cell ends at row 11, so ink this low has to come from a later line.
  EXPECT_GE(ink.bottom, 14);  // a second line
  EXPECT_LT(ink.bottom, 30);
  EXPECT_LT(ink.right, 60);
}

// Each of the look-alikes drawn alone at one place: no two give the same
// pixels at the normal sizes of 800 and 1024 pixels wide. The help's
// whisper "~" is a wave, not a dash, and "!" holds its dot apart.
TEST(TextSurface, AsciiLookAlikesDrawApart) {
  const std::string glyphs = "~-!|l1iI";
  for (int height : {12, 15}) {
    auto font = TextFont::Create("굴림", height, plat::FW_NORMAL);
    ASSERT_TRUE(font);
    std::vector<std::vector<std::uint8_t>> drawn;
    for (char c : glyphs) {
      TextSurface s(20, height);
      s.SelectFont(font.get());
      s.SetTextColor(true);
      s.DrawText(std::string(1, c), {2, 0, 20, height}, plat::DT_LEFT | plat::DT_SINGLELINE);
      std::vector<std::uint8_t> pixels;
      // Rows are joined without gaps, so pixel (x, y) is at y * 20 + x, which inkRows relies on. A
      // change of the surface's width must be made there too.
      for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), s.Row(y), s.Row(y) + s.Width());
      drawn.push_back(std::move(pixels));
    }
    // Each pair is compared once: 8 glyphs give 28 pairs at each height.
    for (std::size_t a = 0; a < glyphs.size(); ++a)
      for (std::size_t b = a + 1; b < glyphs.size(); ++b)
        EXPECT_NE(drawn[a], drawn[b]) << glyphs[a] << " and " << glyphs[b] << " at " << height;
    // The rows each glyph inks, top to bottom.
    const auto inkRows = [&](char c) {
      std::vector<bool> rows;
      const std::vector<std::uint8_t>& pixels = drawn[glyphs.find(c)];
      for (int y = 0; y < height; ++y)
        rows.push_back(std::any_of(pixels.begin() + y * 20, pixels.begin() + (y + 1) * 20, [](auto p) { return p; }));
      return rows;
    };
    const std::vector<bool> tilde = inkRows('~'), bang = inkRows('!');
    // A flat dash one row thick would fail here.
    EXPECT_GT(std::count(tilde.begin(), tilde.end(), true), 1) << height;
    const auto first = std::find(bang.begin(), bang.end(), true);
    // The base of the reverse iterator is one past the last inked row. With ink in rows 2 to 7 and
    // 9, the range is 2 to 10 and the blank row 8 is found inside it.
    const auto last = std::find(bang.rbegin(), bang.rend(), true).base();
    EXPECT_NE(std::find(first, last, false), last) << height;  // a blank row between stem and dot
  }
}

TEST(TextSurface, PointsOutsideReadBlack) {
  TextSurface s(8, 4);
  // The rectangle overhangs all four sides, so the fill has to be clipped to the 8 x 4 pixels.
  s.FillRect({-5, -5, 50, 50}, true);
  EXPECT_TRUE(s.GetPixel(7, 3));
  EXPECT_FALSE(s.GetPixel(8, 0));
  EXPECT_FALSE(s.GetPixel(0, -1));
  EXPECT_EQ(s.DrawText("text", {0, 0, 8, 4}, 0), 0);  // no font selected
}

}  // namespace
