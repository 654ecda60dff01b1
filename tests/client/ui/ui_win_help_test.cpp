// The help window's pages and its tips on the window-less timer, which the
// fake clock drives.

#include "client/ui/ui_win_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/random.h"
#include "tests/client/ui/ui_world_fixture.h"
#include "tests/support/log_lines.h"
#include "tools/script_cipher/script_cipher.h"

namespace {

class HelpTest : public ui_world_test::UiWorldFixture {
 protected:
  void SetUp() override {
    UiWorldFixture::SetUp();
    gUIWinHelp::ResetTipOrder();
  }
  // The help window of the game windows, made with the current files.
  gUIWinHelp& Help() {
    EXPECT_EQ(Ctrl().CreateWindows(), 1);
    auto* help = dynamic_cast<gUIWinHelp*>(Ctrl().FindWindow("ui_help.blk"));
    EXPECT_NE(help, nullptr);
    return *help;
  }
  void WriteHelp(const std::string& text) { dir_.Write("Data/help.txt", text); }
  void WriteTips(const std::string& text) { dir_.Write("Data/autohelp.csc", script_cipher::Encipher(text)); }

  // Moves the clock on and runs what became due; the tips posted meanwhile.
  std::vector<std::string> After(std::uint32_t ms) {
    const std::size_t before = Ctrl().GetSystemLines().Lines().size();
    clock_.Advance(ms);
    Pump();
    std::vector<std::string> texts = Texts(Ctrl().GetSystemLines());
    return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(before, texts.size())), texts.end()};
  }
  using Lines = std::vector<std::string>;
};

TEST_F(HelpTest, PagesOfFifteenLinesTurnWithinTheirBounds) {
  gUIWinHelp& help = Help();  // the sample's forty lines
  ASSERT_EQ(help.m_helpLines.size(), 40u);
  EXPECT_EQ(help.m_pageCount, 3u);
  help.Show(1);
  AdvanceFrame(300);
  help.OnLButtonUp(0, 55, 460);  // "BtnLeft" on page 1 stays
  EXPECT_EQ(help.m_page, 0u);
  for (int i = 0; i < 3; ++i) help.OnLButtonUp(0, 138, 460);  // "BtnRight" stops at page 3
  EXPECT_EQ(help.m_page, 2u);
  help.OnLButtonUp(0, 55, 460);
  EXPECT_EQ(help.m_page, 1u);

  // An empty file gives one page; fifteen lines a second, empty page.
  for (auto [text, pages] :
       {std::pair<std::string, std::uint32_t>{"", 1}, {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\n", 2}}) {
    WriteHelp(text);
    EXPECT_EQ(Help().m_pageCount, pages) << text.size();
  }
  std::remove((dir_ / "Data/help.txt").c_str());
  EXPECT_EQ(Help().m_pageCount, 1u);  // no file: one empty page
}

// The lines of 9,999 full pages are read; a file of more bytes is refused
// with a log line and gives one empty page.
TEST_F(HelpTest, AHelpFileBeyondTheLastPageTheCounterShowsIsNotRead) {
  const std::string line(gUIWinHelp::kLineBytes, 'x');
  std::string text;
  for (std::size_t n = 0; n < 9999 * gUIWinHelp::kLinesPerPage; ++n) text += line + "\r\n";
  ASSERT_EQ(text.size(), gUIWinHelp::kHelpFileBound);
  WriteHelp(text);
  gUIWinHelp& full = Help();
  EXPECT_EQ(full.m_helpLines.size(), 9999 * gUIWinHelp::kLinesPerPage);
  EXPECT_EQ(full.m_pageCount, 9999u);  // no empty page past the counter's last
  WriteHelp(text + "y");
  testing_support::LogLines log;
  EXPECT_EQ(Help().m_pageCount, 1u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("help.txt is 4799521 bytes, more than the 4799520 its format holds"), std::string::npos)
      << log.Lines()[0];
}

// 4.8 MB of blank lines would be 319,969 pages: the lines of the counter's
// 9,999 pages are kept, the rest left out with a log line.
TEST_F(HelpTest, BlankLinesPastTheLastPageTheCounterShowsAreLeftOut) {
  WriteHelp(std::string(gUIWinHelp::kHelpFileBound, '\n'));
  testing_support::LogLines log;
  gUIWinHelp& help = Help();
  EXPECT_EQ(help.m_helpLines.size(), 9999 * gUIWinHelp::kLinesPerPage);
  EXPECT_EQ(help.m_pageCount, 9999u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("help.txt holds more than 9999 pages"), std::string::npos) << log.Lines()[0];
}

TEST_F(HelpTest, HelpLinesAndTipsSplit) {
  std::string korean;
  for (int i = 0; i < 16; ++i) korean += "가";  // 32 bytes
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\r\ntwo\r", {"one\r", "two\r"}},  // only the "\r" of a line end goes
      {"\n\nx\n", {"", "", "x"}},
      {std::string(65, 'a') + "\n", {std::string(30, 'a'), std::string(30, 'a'), "aaaaa"}},
      {"a" + korean, {"a" + korean.substr(0, 28), korean.substr(28)}},
  };
  for (const auto& c : cases) EXPECT_EQ(gUIWinHelp::SplitHelpLines(c.text), c.lines) << c.text;
  // As many lines as 9,999 pages hold leave nothing out; one more, even
  // cut from a long line, is left out.
  constexpr std::size_t kMax = gUIWinHelp::kMaxHelpLines;
  for (const auto& [text, cut] :
       {std::pair{std::string(kMax, '\n'), false}, {std::string(kMax * 30, 'x') + "y", true}}) {
    bool wasCut = !cut;
    EXPECT_EQ(gUIWinHelp::SplitHelpLines(text, &wasCut).size(), kMax);
    EXPECT_EQ(wasCut, cut) << text.size();
  }
  EXPECT_EQ(gUIWinHelp::SplitTips("one\r\n\r\ntwo\n\n\nthree\r"), (Lines{"one", "two", "three"}));
  EXPECT_EQ(gUIWinHelp::SplitTips("one\ntwo\nthree"), (Lines{"one", "two", "three"}));
  EXPECT_EQ(gUIWinHelp::SplitTips("\r\n\r\n"), Lines{});
}

TEST_F(HelpTest, TipsComeInOrderThenAtRandomOnlyInTheGame) {
  WriteTips("first\r\n\r\nsecond\r\nthird\r\n");
  g_regSetting.AutoHelp = 1;
  gUIWinHelp& help = Help();
  ASSERT_NE(help.m_tipTimer, 0u);
  EXPECT_EQ(After(14999), Lines{});
  EXPECT_EQ(After(1), Lines{"[Tip] : first"});
  gWinGL::GetInstance().SetState(APP_LOGIN);
  EXPECT_EQ(After(15000), Lines{});  // skipped, and the order waits
  gWinGL::GetInstance().SetState(APP_GAME);
  EXPECT_EQ(After(15000), Lines{"[Tip] : second"});
  EXPECT_EQ(After(15000), Lines{"[Tip] : third"});
  EXPECT_EQ(After(15000), Lines{});  // the first pass is over

  plat::SRand(77);
  std::vector<std::string> expected;
  const std::string tips[] = {"first", "second", "third"};
  for (int i = 0; i < 4; ++i) expected.push_back("[Tip] : " + tips[plat::Rand() % 3]);
  plat::SRand(77);
  std::vector<std::string> posted;
  for (int i = 0; i < 4; ++i) {
    Ctrl().GetSystemLines() = gUIStringList();  // repeated tips are not dropped as duplicates here
    for (const std::string& line : After(15000)) posted.push_back(line);
  }
  EXPECT_EQ(posted, expected);
}

TEST_F(HelpTest, SwitchingTheTipsOffAndOnRestartsTheWait) {
  WriteTips("only\r\n");
  g_regSetting.AutoHelp = 1;
  gUIWinHelp& help = Help();
  EXPECT_EQ(After(10000), Lines{});
  help.StopAutoHelp();
  EXPECT_EQ(help.m_tipTimer, 0u);
  EXPECT_TRUE(help.m_tips.empty());
  help.LoadAutoHelp();
  EXPECT_EQ(After(10000), Lines{});  // 20 s after the first start, 10 s after the restart
  EXPECT_EQ(After(5000), Lines{"[Tip] : only"});
  const UINT_PTR timer = help.m_tipTimer;
  help.LoadAutoHelp();  // running: nothing changes
  EXPECT_EQ(help.m_tipTimer, timer);
  EXPECT_EQ(help.m_tips.size(), 1u);
}

TEST_F(HelpTest, ThePlainTipFileServesWithoutTheEncipheredOne) {
  std::remove((dir_ / "Data/autohelp.csc").c_str());
  dir_.Write("Data/autohelp.txt", "plain tip\n");
  g_regSetting.AutoHelp = 1;
  EXPECT_EQ(Help().m_tips, Lines{"plain tip"});
}

}  // namespace
