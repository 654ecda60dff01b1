/*
 * Checks path and file handling, small geometry and wave helpers, and the route of system messages
 * to a notice receiver. The folder tests run on a temporary data root and share the process-wide
 * current directory and folder stack, so a test pops what it pushed before it ends. The message
 * tests share the window control's list of lines, which outlives a single test.
 */
#include "client/core/util.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "client/core/notice.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/paths.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

class FolderStack : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::UseDataRootIn(dir_); }
  TempDir dir_;
};

TEST_F(FolderStack, PushesAndPopsInReverseOrder) {
  dir_.Write("Data/ui/mouse/a.txt", "");
  dir_.Write("Data/Sound/b.txt", "");
  // Read before the first push, since the last pop has to lead back to exactly this folder.
  const std::string start = plat::CurrentDir();
  EXPECT_TRUE(gUtil::PushFolder("ui/mouse"));
  EXPECT_EQ(plat::CurrentDir(), dir_ / "Data/ui/mouse");
  // The name is resolved from the data root and not from the folder pushed before it: the result
  // is Data/Sound, not Data/ui/mouse/Sound. The path then carries the spelling found on disk.
  EXPECT_TRUE(gUtil::PushFolder("sound"));  // letter case need not match
  EXPECT_EQ(plat::CurrentDir(), dir_ / "Data/Sound");
  EXPECT_TRUE(gUtil::PopFolder());
  EXPECT_EQ(plat::CurrentDir(), dir_ / "Data/ui/mouse");
  EXPECT_TRUE(gUtil::PopFolder());
  EXPECT_EQ(plat::CurrentDir(), start);
}

TEST_F(FolderStack, FailedPushStaysOnTheStack) {
  const std::string start = plat::CurrentDir();
  EXPECT_FALSE(gUtil::PushFolder("missing"));
  EXPECT_EQ(plat::CurrentDir(), start);
  // A failed push still adds an entry, so a caller can pair each push with one pop without looking
  // at the result. The depth of 1 also relies on the stack being empty when the test starts.
  EXPECT_EQ(gUtil::FolderDepth(), 1u);
  EXPECT_TRUE(gUtil::PopFolder());
}

// EXPECT_EXIT runs the pop in a child process, so exit code 3 does not end the test program; the
// error code is looked for in what the child writes to stderr.
TEST_F(FolderStack, EmptyPopIsFatal) { EXPECT_EXIT(gUtil::PopFolder(), ::testing::ExitedWithCode(3), "E1002"); }

TEST_F(FolderStack, ReadFileAddsThirtyTwoZerosAndStaysInsideTheDataRoot) {
  dir_.Write("Data/empty.txt", "");
  dir_.Write("Data/five.txt", "12345");
  dir_.Write("outside.txt", "secret");
  unsigned char* buf = nullptr;
  // Starts at a value that the file cannot have, so the 0 below proves that the call wrote it.
  std::size_t len = 99;
  ASSERT_TRUE(gUtil::ReadFile(dir_ / "Data/empty.txt", &buf, &len));
  EXPECT_EQ(len, 0u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(buf[i], 0);
  delete[] buf;
  ASSERT_TRUE(gUtil::ReadFile(dir_ / "Data/five.txt", &buf, &len));
  // Building the string without a length works because of the zeros behind the five bytes. The
  // caller owns the buffer and frees it with delete[].
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "12345");
  delete[] buf;
  // outside.txt exists, so the refusal comes from its place outside the root and not from a
  // missing file. The pointer still holds the freed address here; the failed call has to reset it
  // to null.
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data/../outside.txt", &buf, &len));
  EXPECT_EQ(buf, nullptr);
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data/missing.txt", &buf, &len));
  // A folder opens like a file but is none: its end lies far beyond any buffer.
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data", &buf, &len));
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data/.", &buf, &len));
  EXPECT_TRUE(gUtil::FileExists("", "Data/five.txt"));
}

TEST_F(FolderStack, ReadFileRefusesAFileLongerThanItsBoundWithALogLine) {
  dir_.Write("Data/six.txt", "123456");
  unsigned char* buf = nullptr;
  std::size_t len = 0;
  testing_support::LogLines log;
  // The bound is inclusive: 6 bytes pass a bound of 6 and fail one of 5. The accepted read logs
  // nothing, so the single line counted later belongs to the refusal.
  ASSERT_TRUE(gUtil::ReadFile(dir_ / "Data/six.txt", &buf, &len, 6));
  delete[] buf;
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data/six.txt", &buf, &len, 5));
  EXPECT_EQ(buf, nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("six.txt is 6 bytes, more than the 5 its format holds"), std::string::npos)
      << log.Lines()[0];
}

// Data and Data/map are links to folders elsewhere: their files are read by
// the names the game gives, and a ".." that would climb out behind a link
// (lexically still inside) or a drive letter is refused.
TEST_F(FolderStack, ReadFileFollowsLinkedDataFoldersByTheirNames) {
  namespace fs = std::filesystem;
  TempDir disk;
  disk.Write("data/sound/click.ssx", "click");
  disk.Write("maps/field/field.map", "map");
  // Makes a real folder named "C:", so that the drive-letter name below is refused although a
  // matching file exists.
  disk.Write("data/sound/C:/x.txt", "drive");
  disk.Write("secret.txt", "secret");
  // The name has to be free first, because creating a link over an existing entry fails.
  fs::remove_all(dir_ / "Data");
  fs::create_directory_symlink(disk / "data", dir_ / "Data");
  fs::create_directory_symlink(disk / "maps", disk / "data/map");
  unsigned char* buf = nullptr;
  std::size_t len = 0;
  ASSERT_TRUE(gUtil::PushFolder("sound"));
  ASSERT_TRUE(gUtil::ReadFile("click.ssx", &buf, &len));
  delete[] buf;
  EXPECT_FALSE(gUtil::ReadFile("C:\\x.txt", &buf, &len));
  EXPECT_TRUE(gUtil::PopFolder());
  ASSERT_TRUE(gUtil::PushFolder("map/field"));
  ASSERT_TRUE(gUtil::ReadFile("field.map", &buf, &len));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "map");
  delete[] buf;
  // By its text the path is Data/secret.txt, inside the root. Followed through the link it goes
  // from maps/field up two levels to the existing secret.txt.
  EXPECT_FALSE(gUtil::ReadFile("../../secret.txt", &buf, &len));
  EXPECT_FALSE(gUtil::ReadFile(dir_ / "Data/map/field/../../secret.txt", &buf, &len));
  EXPECT_TRUE(gUtil::PopFolder());
}

// The first ".csc" is replaced, and only when something stands before it.
TEST(Util, CscToTxt) {
  EXPECT_EQ(gUtil::CscToTxt("local.csc"), "local.txt");
  EXPECT_EQ(gUtil::CscToTxt("help.txt"), "help.txt");
  EXPECT_EQ(gUtil::CscToTxt(".csc"), ".csc");
  EXPECT_EQ(gUtil::CscToTxt("a.csc.csc"), "a.txt.csc");
}

TEST(Util, PointTests) {
  EXPECT_TRUE(gUtil::PtInScreen({800, 600}));
  EXPECT_TRUE(gUtil::PtInScreen({0, 0}));
  EXPECT_FALSE(gUtil::PtInScreen({-0.5f, 10}));
  EXPECT_TRUE(gUtil::PtInRect(5, 5, {0, 0, 10, 10}));
  // The right edge is outside this rectangle, while the screen test above accepts its far corner
  // 800, 600.
  EXPECT_FALSE(gUtil::PtInRect(10, 5, {0, 0, 10, 10}));
  const float onEdge[3] = {100.9f, 0, 200.0f};
  EXPECT_TRUE(gUtil::PtInRectXZ(onEdge, {0, 0, 100, 200}));
  const float outside[3] = {-0.5f, 0, 201.0f};
  EXPECT_FALSE(gUtil::PtInRectXZ(outside, {0, 0, 100, 200}));
}

TEST(Util, WavesAndRounding) {
  struct {
    float x, step, saw;
  } cases[] = {{4.7f, 0, -0.3f}, {-1.0f, -2, -2.0f}, {0, -1, -1}, {2.0f, 1, -1}};
  for (auto c : cases) {
    EXPECT_FLOAT_EQ(gMath::StepWave(c.x), c.step) << c.x;
    EXPECT_NEAR(gMath::SawWave(c.x), c.saw, 1e-5) << c.x;
  }
  EXPECT_NEAR(gMath::StepSawWave(4.7f), 0, 1e-6);
  // Halves go away from zero, on both sides.
  EXPECT_EQ(gMath::Round(2.5f), 3);
  EXPECT_EQ(gMath::Round(-2.5f), -3);
  EXPECT_EQ(gMath::Round(2.49f), 2);
  EXPECT_EQ(gMath::Round(0), 0);
}

// Texture files give the waves any float: no value reaches an int cast.
TEST(Util, WavesAndRoundingOfHostileValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    float x, step;
  } cases[] = {{nan, 0}, {inf, 0}, {-inf, 0}, {3e9f, -1}, {3.0000002e9f, 0}, {-3e9f, -1}, {-3.0000002e9f, -2}};
  for (auto c : cases) EXPECT_FLOAT_EQ(gMath::StepWave(c.x), c.step) << c.x;
  EXPECT_EQ(gMath::Round(nan), 0);
  EXPECT_EQ(gMath::Round(1e10f), INT_MAX);
  EXPECT_EQ(gMath::Round(-1e10f), INT_MIN);
  EXPECT_EQ(gMath::Round(inf), INT_MAX);
  // The largest float below 2^31; it fits an int and must not be clamped.
  EXPECT_EQ(gMath::Round(2147483520.0f), 2147483520);
}

TEST(Util, SystemMessageSkipsARepeatedLine) {
  gUtil::SystemMessage(1, "%d초 후에 게임을 종료", 5);
  gUtil::SystemMessage(1, "%d초 후에 게임을 종료", 5);
  gUtil::SystemMessage(2, "other");
  const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "5초 후에 게임을 종료");
  EXPECT_EQ(lines[0].color[3], 2);  // kind 1
}

// Without a receiver (a program without windows) a system line is dropped;
// with one it arrives formatted, cut to 1,023 bytes, with its kind.
TEST(Util, SystemMessageGoesToTheNoticeReceiverOrNowhere) {
  struct Receiver : gNoticeSink {
    void SystemLine(const std::string& line, int kind) override { lines.emplace_back(line, kind); }
    void LoadingText(const std::string&) override {}
    void MapTitle(const std::string&) override {}
    std::vector<std::pair<std::string, int>> lines;
  } receiver;
  // Kept for putting back: receiver is a local, and a sink left pointing at it would dangle after
  // the test.
  gNoticeSink* wired = gNotice::Sink();
  // Compared as a count before and after, since earlier tests may have left lines.
  const std::size_t shown = gUIWinCtrl::GetInstance().GetSystemLines().Lines().size();
  gNotice::SetSink(nullptr);
  gUtil::SystemMessage(0, "dropped");
  gNotice::SetSink(&receiver);
  gUtil::SystemMessage(3, "[E%d] %s", 1187, std::string(2000, 'x').c_str());
  gNotice::SetSink(wired);
  EXPECT_EQ(gUIWinCtrl::GetInstance().GetSystemLines().Lines().size(), shown);
  ASSERT_EQ(receiver.lines.size(), 1u);
  // The prefix "[E1187] " takes 8 of the 1,023 bytes, which leaves 1,015 for the text.
  EXPECT_EQ(receiver.lines[0].first, "[E1187] " + std::string(1023 - 8, 'x'));
  EXPECT_EQ(receiver.lines[0].second, 3);
}
