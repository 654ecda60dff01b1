/*
 * Starts programs without waiting for them, and holds a file lock that tells whether another
 * instance runs. Both a program beside ours and a web page end in StartProgram, unless a handler
 * is set, which then answers in its place. Ended children are collected at the next start, so one
 * may stay a zombie until then. The lock lives in an open descriptor and lasts as long as that
 * stays open.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/log_output.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/stop_signals.h"

extern char** environ;

namespace plat {
namespace {

// Children are not waited for; reap the ones that ended so none lingers.
void ReapEndedChildren() {
  // The -1 takes any child of this process, so code elsewhere that waits for a child of its own
  // may find it already gone. WNOHANG gives 0 while the rest still run, which ends the loop.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// A child starts with our signal mask but for the stop signals, which only
// this process holds for itself (stop_signals.h).
void SetChildSignalMask(posix_spawnattr_t* attributes) {
  sigset_t mask;
  // With a null new set this only reads the calling thread's mask; SIG_BLOCK has no effect here.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (int signal : StopSignalNumbers()) sigdelset(&mask, signal);
  posix_spawnattr_setsigmask(attributes, &mask);
  posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK);
}

}  // namespace

bool StartProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workDir) {
  ReapEndedChildren();
  // Tested from our own folder, while the child changes to `workDir` before it loads the program:
  // a relative path could mean two different files.
  if (access(path.c_str(), X_OK) != 0) return false;
  std::vector<std::string> argvStore;
  argvStore.push_back(path);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  // The pointers lead into the strings of `argvStore`, which must neither change nor go away
  // before posix_spawn returns.
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  SetChildSignalMask(&attributes);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

namespace {
std::function<bool(const std::string&, const std::vector<std::string>&)> g_programBesideHandler;
std::function<bool(const std::string&)> g_webAddressHandler;
}  // namespace

void SetProgramBesideHandler(std::function<bool(const std::string&, const std::vector<std::string>&)> handler) {
  g_programBesideHandler = std::move(handler);
}

bool StartProgramBeside(const std::string& name, const std::vector<std::string>& args, const std::string& workDir) {
  // A slash could lead out of the executable's folder, so only a bare file name is taken.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  if (g_programBesideHandler) return g_programBesideHandler(name, args);
  return StartProgram(ExecutableDir() + "/" + name, args, workDir);
}

void SetWebAddressHandler(std::function<bool(const std::string&)> handler) { g_webAddressHandler = std::move(handler); }

bool OpenWebAddress(const std::string& address) {
  if (g_webAddressHandler) return g_webAddressHandler(address);
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7F) return false;
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    const std::string path = std::string(dir) + "xdg-open";
    if (access(path.c_str(), X_OK) == 0) return StartProgram(path, {address});
  }
  return false;
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& name) {
  // A lock already held answers true whatever `name` is; Release has to come before taking
  // another.
  if (fd_ >= 0) return true;
  const std::string folder = SettingsFolder();
  MakeDir(folder);
  const std::string path = folder + "/" + name + ".lock";
  // Without O_CLOEXEC a started program would inherit the descriptor and keep the lock after we
  // have ended.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == ELOOP) WriteLogLine("instance lock: " + path + " is a symbolic link: not followed");
  // The answer is true here although nothing is locked, and Held() stays false.
  if (fd < 0) return true;  // no place for a lock: do not keep the player out
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace plat
