/*
 * Drives the crash handler through its two ways of writing a report: a fatal signal, which records
 * a call stack, and a fatal error, which records its message. The cases that end the program run
 * in a child process, and the parent then reads the file left in the EventLog folder. The handler
 * is a single shared object: creating it makes it the instance, and Init has to run before
 * anything goes wrong. Each test enters a temporary folder first, because the report is expected
 * below it.
 */
#include "client/core/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "client/core/registry.h"
#include "client/core/util.h"
#include "platform/crash_signals.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Reports(const testing_support::TempDir& dir) {
  std::vector<fs::path> out;
  // Iterating over a missing folder would throw, and no folder simply means that no report was
  // written.
  if (!fs::exists(dir / "EventLog")) return out;
  for (const auto& entry : fs::directory_iterator(dir / "EventLog")) out.push_back(entry.path());
  return out;
}

// The names a report written within the last `seconds` may have.
std::vector<std::string> RecentNames(int seconds) {
  std::vector<std::string> names;
  const std::time_t now = std::time(nullptr);
  // A report name holds the minute but not the second, and the parent does not know when exactly
  // the child wrote it. Steps of 30 seconds cannot skip a minute; for 120 seconds five times are
  // tried.
  for (int back = 0; back <= seconds; back += 30) {
    const std::time_t when = now - back;
    std::tm t{};
    localtime_r(&when, &t);
    char name[64];
    plat::FormatReportName({t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec}, name,
                           sizeof name);
    names.push_back(name);
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// The header lines in order, each with its line end.
void ExpectHeader(const std::string& report) {
  // The version line expects 321, so each test that calls this sets ClientVersion to that before
  // the report is written.
  const char* starts[] = {"[ 클라이언트 오류 리포트 ] \n",
                          "날짜 :\t\t\t",
                          "시간 :\t\t\t",
                          "클라이언트 버젼 :\t321 \n",
                          "CPU :\t\t\t",
                          "Ram :\t\t\t",
                          "OS 버전 :\t\t",
                          "서비스팩 :\t\t",
                          "Display :\t\t"};
  std::size_t pos = 0;
  for (const char* s : starts) {
    const std::size_t at = report.find(s, pos);
    ASSERT_NE(at, std::string::npos) << s;
    EXPECT_TRUE(at == 0 || report[at - 1] == '\n') << s;
    // Searching on from behind the last match is what enforces the order of the lines.
    pos = at + 1;
  }
  const std::string ending =
      "\n※ 보내주신 버그 정보는 저희 운영진에게 큰 힘이 된답니다. \n   조금 더 노력하는 오르룬가 되겠습니다. \n";
  // Without this check a short report would make the subtraction below wrap around.
  ASSERT_GE(report.size(), ending.size());
  EXPECT_EQ(report.substr(report.size() - ending.size()), ending);
}

// Kept out of line so that it has a stack frame of its own to be listed first. The sanitizers are
// switched off here so that the store itself raises the signal, instead of being caught by their
// checks.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull() {
  // Both volatile: an optimiser that sees a store through null drops it as
  // undefined.
  volatile int* volatile p = nullptr;
  *p = 1;
}

// Runs only in the child process and does not return, so the handler is never freed here.
void CrashInside(const std::string& folder) {
  plat::ChangeDir(folder);
  g_regSetting.ClientVersion = 321;
  auto* handler = new CCrashHandler;
  handler->Init();
  WriteThroughNull();
}

TEST(CrashHandlerDeathTest, NullPointerWriteLeavesOneReportWithACallStack) {
  testing_support::TempDir dir;
  const std::string before = plat::CurrentDir();
  // The process must still die of SIGSEGV after the report is written, so the handler may not
  // swallow the signal. The folder change happens in the child and leaves the parent where it was.
  EXPECT_EXIT(CrashInside(dir.Path()), ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(plat::CurrentDir(), before);

  const auto reports = Reports(dir);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(Contains(RecentNames(120), reports[0].filename().string())) << reports[0];
  const std::string report = dir.Read("EventLog/" + reports[0].filename().string());
  ExpectHeader(report);
  EXPECT_EQ(report.find("[ Error Message ] "), std::string::npos);
  const std::size_t stack = report.find("\n\n[ Call Stack Information ] \n0000 : 0x");
  ASSERT_NE(stack, std::string::npos) << report;
  // 64-bit addresses, each with the module that holds it and its base; the
  // innermost frame is the faulting function of this program.
  const std::size_t first = report.find("0000 : 0x", stack);
  // Takes the first stack line with its line end. The pattern wants 16 hex digits in both
  // addresses and the name of this test program as the module, so renaming the program breaks it.
  const std::string line = report.substr(first, report.find('\n', first) - first + 1);
  EXPECT_TRUE(std::regex_match(line, std::regex("0000 : 0x[0-9a-f]{16} \\(client_core_tests @ 0x[0-9a-f]{16}\\) \n")))
      << line;
}

// A box the run goes on after (a server's text) writes no report and keeps
// the handler, so the fatal error after it still writes its report; the
// current folder stays where it was.
TEST(CrashHandlerDeathTest, OnlyTheFatalErrorWritesTheReportAfterBoxesTheRunGoesOnAfter) {
  testing_support::TempDir dir;
  const auto run = [&] {
    plat::ChangeDir(dir.Path());
    // Answers each box at once, so the child does not wait for a user.
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return IDOK; });
    g_regSetting.ClientVersion = 321;
    new CCrashHandler;
    CCrashHandler::GetInstance()->Init();
    gUtil::FatalError(0, "server text");
    if (!CCrashHandler::GetInstance() || plat::CurrentDir() != dir.Path()) _exit(5);
    // A first argument of 1 ends the program with code 3, while 0 lets it go on. The doubled
    // percent sign leaves a plain %s in the finished text, and the report has to show it as it is,
    // which fails if the text is used as a format a second time.
    gUtil::FatalError(1, "[E9999] first %d %%s", 7);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");

  const auto reports = Reports(dir);
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = dir.Read("EventLog/" + reports[0].filename().string());
  ExpectHeader(report);
  // The message stands between its heading and the closing text with nothing else, so neither the
  // earlier box nor a call stack has slipped in.
  EXPECT_NE(report.find(" \n\n[ Error Message ] \n[E9999] first 7 %s\n\n\n※"), std::string::npos) << report;
  EXPECT_EQ(report.find("server text"), std::string::npos);
  EXPECT_EQ(report.find("[ Call Stack Information ]"), std::string::npos);
}

TEST(CrashHandler, ABoxTheRunGoesOnAfterShowsItsTextAloneAndKeepsTheHandler) {
  testing_support::TempDir dir;
  plat::ChangeDir(dir.Path());
  std::vector<plat::MessageBoxRequest> boxes;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  auto* handler = new CCrashHandler;
  // Init reports success with 1.
  ASSERT_EQ(handler->Init(), 1);
  gUtil::FatalError(0, "first %d", 7);
  gUtil::FatalError(0, "second");
  EXPECT_EQ(CCrashHandler::GetInstance(), handler);
  EXPECT_FALSE(dir.Exists("EventLog"));
  ASSERT_EQ(boxes.size(), 2u);  // no closing box: the client goes on
  EXPECT_EQ(boxes[0].caption, "에러");
  EXPECT_EQ(boxes[0].text, "first 7");
  EXPECT_EQ(boxes[1].text, "second");

  // The report of a fatal error closes with this box.
  handler->WriteReport("fatal");
  // The box handler refers to the local list, so it is taken out before that list goes away.
  plat::SetMessageBoxHandler({});
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].caption, "오류");
  EXPECT_EQ(boxes[2].text,
            "오류로 인해 클라이언트를 종료합니다.\n자세한 정보는 EventLog폴더의 BugReport.log를 참조하십시요.");
  EXPECT_EQ(Reports(dir).size(), 1u);
  CCrashHandler::Release();
}

TEST(CrashHandler, ReportNamesHaveNoLeadingZeros) {
  // Month and day are joined, then hour and minute, without padding: 5 January at 14:07 gives
  // 15_147. Year and seconds do not appear.
  struct Case {
    plat::ReportTime t;
    const char* name;
  } cases[] = {{{2024, 1, 5, 14, 7, 0}, "BugReport_15_147.log"},
               {{2024, 12, 3, 9, 5, 59}, "BugReport_123_95.log"},
               {{2024, 11, 30, 0, 0, 0}, "BugReport_1130_00.log"}};
  for (const Case& c : cases) {
    char name[64];
    plat::FormatReportName(c.t, name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(CrashHandler, SignalSafeClockAgreesWithLocalTime) {
  plat::InstallCrashSignals(nullptr);
  const plat::ReportTime a = plat::LocalTimeNow();
  const plat::ReportTime b = plat::LocalTimeNowSignalSafe();
  const auto seconds = [](const plat::ReportTime& t) {
    // Not a true calendar count: 32 days a month and 400 a year only make later dates larger.
    // Within one day the difference is exact, and up to two seconds may pass between the two
    // readings.
    return ((t.year * 400L + t.month * 32 + t.day) * 24 + t.hour) * 3600 + t.minute * 60 + t.second;
  };
  EXPECT_LE(std::labs(seconds(b) - seconds(a)), 2);
  EXPECT_GT(plat::GetSystemFacts().ramKb, 0u);
  EXPECT_NE(plat::GetSystemFacts().cpu[0], '\0');
}

}  // namespace
