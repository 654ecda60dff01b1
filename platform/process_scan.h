#pragma once
// Finding and ending running copies of a program: only processes of our own
// user whose executable is exactly the given program file.

#include <string>
#include <vector>

namespace plat {

// Process ids of our user (ourselves excepted) whose executable, resolved,
// is the file `programPath` resolves to.
std::vector<int> FindProcessesOf(const std::string& programPath);

// Asks each process to end (SIGTERM), waits up to waitMs for all of them,
// then kills the ones left (SIGKILL). Returns how many had ended by then.
int EndProcesses(const std::vector<int>& pids, unsigned waitMs);

}  // namespace plat
