/*
 * Walks the numeric folders of /proc to find processes by their executable, and ends a list of
 * them in two steps, a request and then a kill. The two functions share no state: the ids found by
 * one are handed to the other by the caller.
 */
#include "platform/process_scan.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/event_loop.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Gone, or a zombie waiting for its parent: either way it runs no more.
bool HasEnded(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The program name stands in parentheses and may itself hold spaces or a ')', so the last one
  // counts: in "42 (a) b) S 1" the state is the S two places after it.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  const char state = line[close + 2];
  return state == 'Z' || state == 'X';
}

}  // namespace

std::vector<int> FindProcessesOf(const std::string& programPath) {
  std::vector<int> found;
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(programPath, ec);
  if (ec || target.empty()) return found;
  const uid_t me = getuid();
  const int self = getpid();
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    const int pid = std::stoi(name);
    if (pid == self) continue;
    struct stat st {};
    // A process may end at any point of the walk; a failed stat or link read just passes over it.
    if (stat(entry.path().c_str(), &st) != 0 || st.st_uid != me) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    if (linkError || exe != target) continue;
    found.push_back(pid);
  }
  return found;
}

int EndProcesses(const std::vector<int>& pids, unsigned waitMs) {
  for (int pid : pids) kill(pid, SIGTERM);
  const std::uint64_t end = MonotonicMs() + waitMs;
  auto countEnded = [&] {
    int n = 0;
    for (int pid : pids) n += HasEnded(pid) ? 1 : 0;
    return n;
  };
  while (countEnded() < static_cast<int>(pids.size()) && MonotonicMs() < end) usleep(10000);
  // Counted before the kill below, so processes that needed SIGKILL are not in the result.
  const int ended = countEnded();
  for (int pid : pids)
    if (!HasEnded(pid)) kill(pid, SIGKILL);
  return ended;
}

}  // namespace plat
