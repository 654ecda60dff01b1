#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/log_output.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/stop_signals.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

TEST(Random, FollowsTheFifteenBitGenerator) {
  plat::SRand(1);
  EXPECT_EQ(plat::Rand(), 41);
  EXPECT_EQ(plat::Rand(), 18467);
  EXPECT_EQ(plat::Rand(), 6334);
  plat::SRand(1);
  EXPECT_EQ(plat::Rand(), 41);
}

TEST(Codepage, ConvertsKoreanBothWays) {
  const std::string cp949 = "서버 접속";  // compiled as code page 949
  EXPECT_EQ(cp949.size(), 9u);
  EXPECT_EQ(plat::Cp949ToUtf8(cp949), "\xEC\x84\x9C\xEB\xB2\x84 \xEC\xA0\x91\xEC\x86\x8D");
  EXPECT_EQ(plat::Utf8ToCp949(plat::Cp949ToUtf8(cp949)), cp949);
  EXPECT_EQ(plat::Cp949ToCodePoints(cp949), (std::u32string{0xC11C, 0xBC84, U' ', 0xC811, 0xC18D}));
  EXPECT_EQ(plat::Cp949ToUtf8("a\xFF"), "a?");  // a lone lead byte
  EXPECT_EQ(plat::Cp949CharLength(cp949, 0), 2u);
  EXPECT_EQ(plat::Cp949CharLength(cp949, 4), 1u);
}

// UTF-8 to code page 949 a character at a time: what converts comes out as
// it always did, a character the code page lacks and a byte of no
// well-formed character are dropped, and the result stops before the
// character that would pass its bound.
TEST(Codepage, Utf8ToCp949DropsWhatDoesNotConvertAndStopsAtItsBound) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\\~\x01\x7f", "a\\~\x01\x7f"},
      {"\xe6\xbc\xa2\xe5\xad\x97", "\xF9\xD3\xED\xAE"},  // two Hanja
      {"\xe2\x82\xac\xef\xbc\x8d", "\xA2\xE6\xA3\xAD"},  // the euro sign, a full-width hyphen
      {"a\xf0\x9f\x98\x80"
       "b",
       "ab"},                                // an emoji
      {"\xc2\xb7\xe3\x83\xbb", "\xA1\xA4"},  // a middle dot the code page has, one it lacks
      {"\xc3"
       "A",
       "A"},                   // a lead byte without its continuation
      {"x\xe4\xb8", "x"},      // a character cut off at the end
      {"\x80x", "x"},          // a continuation byte alone
      {"\xc0\x80z", "z"},      // an overlong form
      {"\xed\xa0\x80z", "z"},  // a surrogate
  };
  for (const auto& [utf8, cp949] : cases) EXPECT_EQ(plat::Utf8ToCp949(utf8), cp949) << utf8;
  const std::string three = plat::Cp949ToUtf8("가나다");
  EXPECT_EQ(plat::Utf8ToCp949(three, 5), "가나");
  EXPECT_EQ(plat::Utf8ToCp949(three, 6), "가나다");
  EXPECT_EQ(plat::Utf8ToCp949("a" + three, 2), "a");
  EXPECT_EQ(plat::Utf8ToCp949(three, 0), "");
}

TEST(Paths, ResolvesBackslashesAndLetterCase) {
  TempDir dir;
  dir.Write("Data/UI/Mouse/Cursor.BMX", "x");
  EXPECT_EQ(plat::ResolvePath(dir.Path() + "\\data\\ui\\mouse\\cursor.bmx"), dir / "Data/UI/Mouse/Cursor.BMX");
  EXPECT_EQ(plat::ResolvePath(dir / "data/missing/x.txt"), dir / "Data/missing/x.txt");
  ASSERT_TRUE(plat::ChangeDir(dir / "data/ui"));
  EXPECT_EQ(plat::CurrentDir(), dir / "Data/UI");
  std::FILE* f = plat::OpenFile("MOUSE/cursor.bmx", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(Paths, ListsFilesOfAnExtensionWithoutRegardToCaseInNameOrder) {
  TempDir dir;
  for (const char* name : {"b.BMX", "C.bmx", "a.bmx", ".bmx", "d.bmx.txt", "sub.bmx/e.bmx"})
    dir.Write(std::string("Sub/") + name, "x");
  EXPECT_EQ(plat::ListFiles(dir / "sub", ".bmx"), (std::vector<std::string>{"a.bmx", "b.BMX", "C.bmx"}));
  EXPECT_TRUE(plat::ListFiles(dir / "none", ".bmx").empty());
}

TEST(Paths, InsideTestIsLexical) {
  EXPECT_TRUE(plat::IsInside("/a/Data", "/a/Data/x/../y.txt"));
  EXPECT_TRUE(plat::IsInside("/a/Data", "/a/Data"));
  EXPECT_FALSE(plat::IsInside("/a/Data", "/a/Data/../etc/passwd"));
  EXPECT_FALSE(plat::IsInside("/a/Data", "/a/DataX/y"));
}

TEST(Paths, ParentStepsAndDriveLettersAreSeenInNames) {
  struct Case {
    const char* name;
    bool seen;
  } cases[] = {{"a/../b", true}, {"..\\x", true},  {"..", true},   {"x/..", true}, {"C:x", true},      {"c:/x", true},
               {"a..b", false},  {"a/..b", false}, {"./a", false}, {"", false},    {"ui\\main", false}};
  for (const Case& c : cases) EXPECT_EQ(plat::HasParentOrDrive(c.name), c.seen) << c.name;
}

// Game data kept on another disk: the start folder's Data is a link.
TEST(Paths, TheCurrentFolderKeepsTheLinksItWasEnteredThrough) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("disk/data/map/x.txt", "x");
  fs::create_directories(dir / "game");
  fs::create_directory_symlink(dir / "disk/data", dir / "game/Data");
  ASSERT_TRUE(plat::ChangeDir(dir / "game/data/MAP"));
  EXPECT_EQ(plat::CurrentDir(), dir / "game/Data/map");
  EXPECT_TRUE(plat::IsInside(dir / "game/Data", "x.txt"));
  // ".." leaves where the folder really is; the name follows it there.
  ASSERT_TRUE(plat::ChangeDir("../.."));
  EXPECT_EQ(fs::path(plat::CurrentDir()), fs::canonical(dir / "disk"));
  // A start folder entered through the link keeps it, as the shell's $PWD tells.
  ASSERT_EQ(chdir((dir / "game/Data").c_str()), 0);
  setenv("PWD", (dir / "game/Data/").c_str(), 1);
  EXPECT_EQ(plat::CurrentDir(), dir / "game/Data");
  setenv("PWD", (dir / "game").c_str(), 1);  // stale: names another folder
  EXPECT_EQ(fs::path(plat::CurrentDir()), fs::canonical(dir / "disk/data"));
}

TEST(Process, StartsAProgramWithItsArgumentsAndFolder) {
  TempDir dir;
  const std::string script = dir.Write("rec.sh", "#!/bin/sh\npwd > \"$1\"\nprintf '%s|' \"$@\" >> \"$1\"\n");
  chmod(script.c_str(), 0755);
  const std::string out = dir / "out.txt";
  ASSERT_TRUE(plat::StartProgram(script, {out, "two words", "$HOME;ls"}, dir.Path()));
  for (int i = 0; i < 200 && dir.Read("out.txt").find("ls|") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(dir.Read("out.txt"), dir.Path() + "\n" + out + "|two words|$HOME;ls|");
  EXPECT_FALSE(plat::StartProgram(dir / "missing", {}));
  EXPECT_FALSE(plat::StartProgramBeside("../rec.sh", {}));
}

namespace {

// Sets the stop signals' actions for a case (a test run in a background job
// starts with INT ignored) and puts back those it found.
class StopSignalActions {
 public:
  explicit StopSignalActions(std::vector<std::pair<int, void (*)(int)>> actions) {
    for (auto [signal, handler] : actions) {
      struct sigaction action {};
      action.sa_handler = handler;
      before_.emplace_back(signal, action);
      sigaction(signal, &action, &before_.back().second);
    }
  }
  ~StopSignalActions() {
    for (const auto& [signal, action] : before_) sigaction(signal, &action, nullptr);
  }

 private:
  std::vector<std::pair<int, struct sigaction>> before_;
};

}  // namespace

// The signal is sent to this thread alone: threads that earlier cases made
// have the default action. A program started while the signals are held
// must not inherit the block, or it could never be ended by them.
TEST(StopSignals, AreTakenAsARequestAndNotPassedToStartedPrograms) {
  const StopSignalActions defaults({{SIGTERM, SIG_DFL}, {SIGINT, SIG_DFL}, {SIGHUP, SIG_DFL}});
  std::vector<std::string> logged;
  plat::SetLogHandler([&logged](const std::string& line) { logged.push_back(line); });
  EXPECT_FALSE(plat::StopRequested());  // not held: nothing to read
  plat::HoldStopSignals();
  EXPECT_FALSE(plat::StopRequested());
  for (int signal : plat::StopSignalNumbers()) {
    ASSERT_EQ(pthread_kill(pthread_self(), signal), 0);
    EXPECT_TRUE(plat::StopRequested()) << signal;
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, signal)) << signal;  // taken, so none is left for the release
  }
  EXPECT_TRUE(plat::StopRequested());  // it stays
  plat::SetLogHandler({});
  // Each names its sender, this process, by its program name alone: its
  // arguments may hold a password.
  std::string comm = program_invocation_short_name;
  comm.resize(std::min<std::size_t>(comm.size(), 15));
  const std::string sender = " from process " + std::to_string(getpid()) + " (" + comm + ")";
  EXPECT_EQ(logged, (std::vector<std::string>{"closing on SIGTERM" + sender, "closing on SIGINT" + sender,
                                              "closing on SIGHUP" + sender}));

  // cp copies its own status; a shell would clear its mask on its start.
  TempDir dir;
  ASSERT_TRUE(plat::StartProgram("/bin/cp", {"/proc/self/status", dir / "status"}));
  for (int i = 0; i < 200 && dir.Read("status").find("SigCgt:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string status = dir.Read("status");
  const std::size_t line = status.find("\nSigBlk:");
  ASSERT_NE(line, std::string::npos) << status;
  const unsigned long long blocked = std::stoull(status.substr(line + 8), nullptr, 16);
  for (int signal : plat::StopSignalNumbers()) EXPECT_EQ(blocked >> (signal - 1) & 1, 0u) << signal;
  plat::ReleaseStopSignals();
}

// nohup's HUP, a background job's INT: what the process started with
// ignored stays ignored, not queued to be read as a request.
TEST(StopSignals, OneThatCameIgnoredStaysIgnored) {
  const StopSignalActions nohup({{SIGTERM, SIG_DFL}, {SIGINT, SIG_DFL}, {SIGHUP, SIG_IGN}});
  plat::HoldStopSignals();
  EXPECT_EQ(plat::HeldStopSignals(), (std::vector<int>{SIGTERM, SIGINT}));
  ASSERT_EQ(pthread_kill(pthread_self(), SIGHUP), 0);
  EXPECT_FALSE(plat::StopRequested());
  ASSERT_EQ(pthread_kill(pthread_self(), SIGTERM), 0);
  EXPECT_TRUE(plat::StopRequested());
  plat::ReleaseStopSignals();
}

TEST(Process, OpensOnlyWebAddresses) {
  EXPECT_FALSE(plat::OpenWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(plat::OpenWebAddress("--help"));
  EXPECT_FALSE(plat::OpenWebAddress("http://x/\nrm"));
}

TEST(Process, InstanceLockIsHeldByOneHolder) {
  TempDir dir;
  testing_support::UseSettingsIn(dir, false);
  plat::InstanceLock first, second;
  EXPECT_TRUE(first.Acquire("PELO_ONLINE_RPG"));
  EXPECT_FALSE(second.Acquire("PELO_ONLINE_RPG"));
  first.Release();
  EXPECT_TRUE(second.Acquire("PELO_ONLINE_RPG"));
}

TEST(Process, InstanceLockDoesNotFollowALinkPlantedAtItsName) {
  TempDir dir;
  testing_support::UseSettingsIn(dir, false);
  const std::string victim = dir / "victim";
  std::filesystem::create_directories(plat::SettingsFolder());
  std::filesystem::create_symlink(victim, plat::SettingsFolder() + "/PELO_ONLINE_RPG.lock");
  testing_support::LogLines log;
  plat::InstanceLock lock;
  EXPECT_TRUE(lock.Acquire("PELO_ONLINE_RPG"));  // a lock it cannot make keeps no player out
  EXPECT_FALSE(std::filesystem::exists(victim));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("is a symbolic link: not followed"), std::string::npos);
}
