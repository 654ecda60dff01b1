#include "platform/process_scan.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

pid_t Spawn(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

std::string CopyProgram(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
  return to;
}

}  // namespace

TEST(ProcessScan, OnlyTheConfiguredClientProgramIsEnded) {
  testing_support::TempDir dir;
  const std::string client = CopyProgram("/bin/sleep", dir / "game/client");
  const std::string elsewhere = CopyProgram("/bin/sleep", dir / "other/client");
  const std::string lookalike = CopyProgram("/bin/sleep", dir / "game/myclient");
  const pid_t target = Spawn(client, {"30"});
  const pid_t other = Spawn(elsewhere, {"30"});
  const pid_t similar = Spawn(lookalike, {"30"});
  usleep(100000);  // let the children exec

  const auto found = plat::FindProcessesOf(dir / "game/./client");
  ASSERT_EQ(found, std::vector<int>{target});
  EXPECT_EQ(plat::EndProcesses(found, 3000), 1);
  int status = 0;
  ASSERT_EQ(waitpid(target, &status, 0), target);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(Running(other));
  EXPECT_TRUE(Running(similar));
  for (pid_t p : {other, similar}) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
}

TEST(ProcessScan, AClientThatIgnoresTheRequestIsKilledAfterTheWait) {
  testing_support::TempDir dir;
  const std::string client = CopyProgram("/bin/bash", dir / "client");
  const pid_t pid = Spawn(client, {"-c", "trap '' TERM; while :; do sleep 0.05; done"});
  usleep(200000);
  const auto found = plat::FindProcessesOf(client);
  ASSERT_EQ(found, std::vector<int>{pid});
  EXPECT_EQ(plat::EndProcesses(found, 300), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(ProcessScan, NoProgramFindsNothing) {
  EXPECT_TRUE(plat::FindProcessesOf("/nonexistent/client").empty());
  EXPECT_TRUE(plat::FindProcessesOf("").empty());
}
