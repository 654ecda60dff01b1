#pragma once
// Starting programs, opening web pages and the single-instance test.
// Programs are started from an argument vector, never through a shell.

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Starts the program `name` that lies beside our own executable, with the
// given arguments (not counting argv[0]) in `workDir` (empty: our current
// folder), without waiting for it. False when it could not be started.
bool StartProgramBeside(const std::string& name, const std::vector<std::string>& args, const std::string& workDir = "");

// Tests take the programs to start beside ours instead (the answer is
// StartProgramBeside's); an empty handler starts them again.
void SetProgramBesideHandler(std::function<bool(const std::string&, const std::vector<std::string>&)> handler);

// Starts a program by full path; the same rules.
bool StartProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workDir = "");

// Opens a web address in the user's browser (xdg-open, the address as one
// argument). Only http and https addresses are opened.
bool OpenWebAddress(const std::string& address);
// Tests take the pages to open instead (the answer is OpenWebAddress's);
// an empty handler restores the browser.
void SetWebAddressHandler(std::function<bool(const std::string&)> handler);

// A lock held for the life of the object (or the process). Acquire answers
// false when another process holds the lock of that name.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool Acquire(const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
