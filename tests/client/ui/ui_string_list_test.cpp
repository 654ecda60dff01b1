/*
 * Tests the list of short messages that is drawn as a stack of lines: how many it keeps, how long
 * they live, which additions it ignores, and where and in what look each line is drawn. A
 * recording text sink stands in for the screen and files the texts of each flush, while a fake
 * clock sets the age of the list. Draw does more than draw: it also trims the list and empties it
 * after the timeout, so the tests look at Lines() after a Draw, and the order of calls matters.
 */
#include "client/ui/ui_string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_text_out.h"
#include "platform/clock.h"

namespace {

// Keeps every text of every flush; a text is 20 pixels high.
class RecordingOut : public gUITextOut {
 public:
  struct Text {
    std::string text;
    std::array<float, 4> box;
    std::array<int, 3> color;
    bool framed;
    int align, font, outline;
  };
  void AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame, int align,
               int font, int outline) override {
    if (text.empty()) return;
    // Swaps the corners in the caller's own array, so the recorded box has its smaller coordinates
    // first whichever way the box was given.
    if (box[0] > box[2]) std::swap(box[0], box[2]);
    if (box[1] > box[3]) std::swap(box[1], box[3]);
    const std::array<int, 3> c =
        color ? std::array<int, 3>{color[0], color[1], color[2]} : std::array<int, 3>{255, 255, 255};
    queued.push_back({text, {box[0], box[1], box[2], box[3]}, c, frame != nullptr, align, font, outline});
  }
  void Flush() override {
    // A flush with nothing queued is filed as well, so the number of flushes tells an empty flush
    // from none.
    flushes.push_back(queued);
    queued.clear();
  }
  int TextHeight(const std::string&) override { return 20; }

  // The texts of the last flush, newest first when drawn with order 0.
  std::vector<std::string> LastTexts() const {
    std::vector<std::string> out;
    if (!flushes.empty())
      for (const Text& t : flushes.back()) out.push_back(t.text);
    return out;
  }

  std::vector<Text> queued;
  std::vector<std::vector<Text>> flushes;
};

class StringListTest : public testing::Test {
 protected:
  void SetUp() override {
    // 600 / 780 x 20 pixels x 1.3 = 20 layout units a line.
    gWinGL::GetInstance().Resize(800, 780);
    // The clock belongs to the fixture, so TearDown has to unhook it before it is destroyed.
    plat::SetClockSource(&clock_);
    gTimer::ResetFrameTime();
    list_.SetTextOut(out_);
  }
  void TearDown() override { plat::SetClockSource(nullptr); }

  void At(std::uint32_t ms) {
    // Setting the clock is not enough: the frame time follows only at the update.
    clock_.Set(ms);
    gTimer::UpdateFrameTime();
  }
  // The chat list's call.
  void Draw() { list_.Draw(8, 20, 540, 0, 12000); }

  plat::FakeClock clock_{100000};
  RecordingOut out_;
  gUIStringList list_;
};

TEST_F(StringListTest, TenLinesBetweenTwoFramesShowTheNewestEightThenTheOldestTwoAreGone) {
  for (int i = 0; i < 10; ++i) list_.AddText("line " + std::to_string(i), 0);
  Draw();
  EXPECT_EQ(out_.LastTexts(),
            (std::vector<std::string>{"line 9", "line 8", "line 7", "line 6", "line 5", "line 4", "line 3", "line 2"}));
  ASSERT_EQ(list_.Lines().size(), 8u);
  EXPECT_EQ(list_.Lines().front().text, "line 2");
  // Oldest first with a nonzero order.
  list_.Draw(3, 20, 100, 1, 12000);
  // With a nonzero order the three oldest of the eight lines are drawn, 2 to 4, yet the three
  // newest are kept, 7 to 9.
  EXPECT_EQ(out_.LastTexts(), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
  EXPECT_EQ(list_.Lines().front().text, "line 7");
  // A limit of 0 still flushes, but without texts; otherwise the last flush would still show the
  // three lines from above.
  list_.Draw(0, 20, 100, 1, 12000);
  EXPECT_TRUE(out_.LastTexts().empty());
  EXPECT_TRUE(list_.Lines().empty());
}

TEST_F(StringListTest, LinesLiveForTheTimeoutAfterTheLastAddition) {
  At(100000);
  list_.AddLine("첫 줄", nullptr, 0);
  At(105000);
  list_.AddLine("둘째 줄", nullptr, 0);
  // The first line is 17000 old by now. It stays because the age of the whole list counts from the
  // latest addition.
  At(117000);  // 12000 after the second line: both still drawn
  Draw();
  EXPECT_EQ(out_.LastTexts().size(), 2u);
  // 117001 - 105000 = 12001 is past the timeout, and the Draw that notices it drops both lines at
  // once.
  At(117001);
  Draw();
  EXPECT_TRUE(list_.Lines().empty());
  EXPECT_EQ(out_.flushes.size(), 1u);  // nothing drawn, nothing flushed
  Draw();                              // an empty list draws nothing either
  EXPECT_EQ(out_.flushes.size(), 1u);
}

TEST_F(StringListTest, RepeatsAndEmptyTextsAddNothingAndKeepTheTimeout) {
  At(100000);
  list_.AddText("파티 초대를 거절했습니다.", 0);
  At(106000);
  list_.AddText("파티 초대를 거절했습니다.", 0);
  list_.AddText("", 1);
  list_.AddLine("", nullptr, 0);
  EXPECT_EQ(list_.Lines().size(), 1u);
  EXPECT_EQ(list_.LastAddTime(), 100000u);
  // 12001 after the first addition. Had the repeat at 106000 renewed the time, the line would live
  // until 118000.
  At(112001);
  Draw();
  EXPECT_TRUE(list_.Lines().empty());

  list_.AddLine("안녕", nullptr, 0);
  list_.AddLine("안녕", nullptr, 0);
  // With 1 as the last argument a repeat is added all the same: one line, one dropped, one more
  // make two.
  list_.AddLine("안녕", nullptr, 1);
  EXPECT_EQ(list_.Lines().size(), 2u);
  list_.AddText("안녕", 2);  // a kind line repeats no line
  EXPECT_EQ(list_.Lines().size(), 2u);
}

TEST_F(StringListTest, BoxesStackUpwardFromTheBaseWithOrderZeroAndDownwardOtherwise) {
  for (int i = 0; i < 8; ++i) list_.AddText("line " + std::to_string(i), 0);
  Draw();
  const auto& upward = out_.flushes.back();
  ASSERT_EQ(upward.size(), 8u);
  EXPECT_EQ(upward[0].text, "line 7");
  EXPECT_NEAR(upward[0].box[1], 520, 1e-3);
  EXPECT_NEAR(upward[0].box[3], 540, 1e-3);
  // Seven steps of 20 above the first box: 520 - 7 x 20 = 380.
  EXPECT_NEAR(upward[7].box[1], 380, 1e-3);
  EXPECT_NEAR(upward[7].box[3], 400, 1e-3);
  EXPECT_EQ(upward[0].box[0], 20);
  EXPECT_EQ(upward[0].box[2], 471);

  // A box reaching above the top is skipped but keeps its place.
  list_.Draw(8, 20, 50, 0, 12000);
  const auto& clipped = out_.flushes.back();
  // From a base of 50 the boxes start at 30, 10 and then -10, so only two of the eight lines fit.
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_EQ(clipped[1].text, "line 6");
  EXPECT_NEAR(clipped[1].box[1], 10, 1e-3);

  list_.Draw(8, 20, 100, 1, 12000);
  const auto& downward = out_.flushes.back();
  EXPECT_EQ(downward[0].text, "line 0");
  EXPECT_NEAR(downward[1].box[1], 120, 1e-3);
  EXPECT_NEAR(downward[1].box[3], 140, 1e-3);
}

TEST_F(StringListTest, ExplicitColoursAndKindsChooseTheLook) {
  const std::uint8_t gold[3] = {219, 200, 105};
  list_.AddLine("explicit", gold, 0);
  list_.AddLine("white", nullptr, 0);
  struct Case {
    int kind;
    std::array<int, 3> color;
    // Kinds 1 to 3 have an outline, and 2 and 3 a colour of their own as well. The numbers 7, -1
    // and 254 check that an unknown kind looks like kind 0.
    int outline;
  } cases[] = {{0, {200, 255, 200}, 0}, {1, {200, 255, 200}, 2},  {2, {128, 255, 128}, 2},  {3, {255, 200, 255}, 2},
               {7, {200, 255, 200}, 0}, {-1, {200, 255, 200}, 0}, {254, {200, 255, 200}, 0}};
  for (const Case& c : cases) list_.AddText("kind " + std::to_string(c.kind), c.kind);
  // The limit of 20 trims none of the nine lines, and order 1 keeps them as added, so cases[i] is
  // text i + 2. The last box ends at 720, which shows that boxes past the bottom are not skipped.
  list_.Draw(20, 20, 540, 1, 12000);
  const auto& texts = out_.flushes.back();
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0].color, (std::array<int, 3>{219, 200, 105}));
  EXPECT_EQ(texts[0].outline, 0);
  EXPECT_EQ(texts[1].color, (std::array<int, 3>{255, 255, 255}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& t = texts[i + 2];
    EXPECT_EQ(t.color, cases[i].color) << cases[i].kind;
    EXPECT_EQ(t.outline, cases[i].outline) << cases[i].kind;
    EXPECT_FALSE(t.framed);
    EXPECT_EQ(t.align, 0);
    EXPECT_EQ(t.font, 0);
  }
}

}  // namespace
