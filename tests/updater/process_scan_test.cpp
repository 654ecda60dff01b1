#include "platform/process_scan.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/event_loop.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// The programs a test starts: whatever its assertions do, every child it
// has not reaped itself is killed and reaped when the test ends.
class Children {
 public:
  Children() = default;
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children() {
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  pid_t Spawn(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    if (pid > 0) running_.push_back(pid);
    return pid;
  }
  // Waits for the child to end and reaps it; its status, or -1.
  int Reap(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    std::erase(running_, pid);
    return status;
  }
  // Not ended yet; an ended child is left for Reap or the end of the test.
  static bool Running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

 private:
  std::vector<pid_t> running_;
};

// Asks again and again until `ready` holds; false when 10 s pass first.
bool Eventually(const std::function<bool()>& ready) {
  const std::uint64_t giveUp = plat::MonotonicMs() + 10000;
  while (!ready()) {
    if (plat::MonotonicMs() > giveUp) return false;
    usleep(1000);
  }
  return true;
}

std::string ProcFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

bool Runs(pid_t pid, const std::string& program) {
  std::error_code ec;
  return std::filesystem::read_symlink(ProcFile(pid, "exe"), ec) == std::filesystem::canonical(program, ec);
}

// The process has set SIGTERM to be ignored.
bool IgnoresTerm(pid_t pid) {
  std::ifstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

std::string CopyProgram(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
  return to;
}

}  // namespace

TEST(ProcessScan, OnlyTheConfiguredClientProgramIsEnded) {
  testing_support::TempDir dir;
  Children children;
  const std::string client = CopyProgram("/bin/sleep", dir / "game/client");
  const std::string elsewhere = CopyProgram("/bin/sleep", dir / "other/client");
  const std::string lookalike = CopyProgram("/bin/sleep", dir / "game/myclient");
  const pid_t target = children.Spawn(client, {"30"});
  const pid_t other = children.Spawn(elsewhere, {"30"});
  const pid_t similar = children.Spawn(lookalike, {"30"});
  ASSERT_TRUE(Eventually([&] { return Runs(target, client) && Runs(other, elsewhere) && Runs(similar, lookalike); }));

  const auto found = plat::FindProcessesOf(dir / "game/./client");
  ASSERT_EQ(found, std::vector<int>{target});
  EXPECT_EQ(plat::EndProcesses(found, 3000), 1);
  const int status = children.Reap(target);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(children.Running(other));
  EXPECT_TRUE(children.Running(similar));
}

// The client waits in one of the shell's own commands, so no fork of it
// runs beside it.
TEST(ProcessScan, AClientThatIgnoresTheRequestIsKilledAfterTheWait) {
  testing_support::TempDir dir;
  Children children;
  const std::string client = CopyProgram("/bin/bash", dir / "client");
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const pid_t pid = children.Spawn(client, {"-c", "trap '' TERM; read -t 30 <> \"$0\"", pipe});
  ASSERT_TRUE(Eventually([&] { return Runs(pid, client) && IgnoresTerm(pid); }));
  const auto found = plat::FindProcessesOf(client);
  ASSERT_EQ(found, std::vector<int>{pid});
  EXPECT_EQ(plat::EndProcesses(found, 300), 0);
  const int status = children.Reap(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ProcessScan, NoProgramFindsNothing) {
  EXPECT_TRUE(plat::FindProcessesOf("/nonexistent/client").empty());
  EXPECT_TRUE(plat::FindProcessesOf("").empty());
}
