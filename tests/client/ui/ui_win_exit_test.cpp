// The exit window's choices: the countdown line through the delayed queue
// now, the leaving event 5,000 ms later.

#include "client/ui/ui_win_exit.h"

#include <gtest/gtest.h>

#include "client/net/protocol_game.h"
#include "client/net/server_post.h"
#include "tests/client/ui/ui_fixture.h"

namespace {

using ui_testing::WriteQuad;

class ExitTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteQuad(dir_, "ui/main/ui_exit.blk", {320, 170, 482, 405}, {"ui_exit.bmx"});
    WriteQuad(dir_, "ui/main/btn_string.blk", {0, 0, 122, 24}, {"btn_string.bmx"});
    ASSERT_EQ(exit_.Create("ui/main", "ui_exit.blk", 0, 0), 1);
  }
  void TearDown() override {
    gServerPost::GetInstance().Clear();
    UiTest::TearDown();
  }
  void ReleaseOn(const std::string& caption) {
    const gUIButton* b = exit_.FindButton(caption);
    ASSERT_NE(b, nullptr);
    exit_.OnLButtonUp(0, static_cast<int>(b->m_x) + 10, static_cast<int>(b->m_y) + 10);
  }
  gUIWinExit exit_;
};

TEST_F(ExitTest, TheFourCaptionsStandWhereTheyChoose) {
  const std::pair<const char*, float> rows[] = {
      {"서버선택", 208}, {"캐릭터선택", 245}, {"게임종료", 282}, {"취소", 319}};
  ASSERT_EQ(exit_.Buttons().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(exit_.Buttons()[i]->m_name, rows[i].first);
    EXPECT_EQ(exit_.Buttons()[i]->m_x, 340);
    EXPECT_EQ(exit_.Buttons()[i]->m_y, rows[i].second);
  }
}

TEST_F(ExitTest, QuittingPostsTheLineNowAndTheEndAfter5000msEvenJustAfterShowing) {
  AdvanceFrame(0);
  exit_.Show(1);  // just shown: the choice is still taken
  ReleaseOn("게임종료");
  EXPECT_FALSE(exit_.IsShow());
  gServerPost& queue = gServerPost::GetInstance();
  EXPECT_EQ(queue.Count(), 2u);
  AdvanceFrame(1);
  queue.Process();  // the line only
  ASSERT_EQ(queue.Count(), 1u);
  const auto& lines = Ctrl().GetSystemLines().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "5초 후에 게임을 종료");
  EXPECT_EQ(lines.back().Kind(), 0);
  AdvanceFrame(4899);  // 5,000 ms after the post (its 100 ms pause moved the clock too)
  queue.Process();
  EXPECT_EQ(queue.Count(), 1u);  // 50000 is due only after 5,000 ms

  // The line's body: 0 at 0, kind 0 at 8, the text and its NUL from 9.
  const auto body = gGameMsg::BuildLogMsg(0, "5초 후에 게임을 종료");
  std::vector<std::uint8_t> expected(109);
  const std::string text = "5초 후에 게임을 종료";
  std::copy(text.begin(), text.end(), expected.begin() + 9);
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.end()), expected);
}

TEST_F(ExitTest, CancelAndAReleaseBesideTheButtonsPostNothing) {
  exit_.Show(1);
  exit_.OnLButtonUp(0, 330, 400);
  EXPECT_TRUE(exit_.IsShow());
  ReleaseOn("취소");
  EXPECT_FALSE(exit_.IsShow());
  EXPECT_EQ(gServerPost::GetInstance().Count(), 0u);
}

}  // namespace
