/*
 * Runs an embedded Python script as a child process and learns its port through a pipe on the
 * child's standard output. Start returns once that port has arrived or the child has failed to
 * give one; Kill ends the child and collects it, and the destructor does the same. The object
 * holds one child at a time, with pid_ at -1 when there is none, so Kill comes before another
 * Start.
 */
#pragma once
// A real FTP server on 127.0.0.1 for tests and benchmarks: pyftpdlib run
// by /usr/bin/python3 on a free port, serving one folder to one account.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the child the same environment
// as the test.
extern char** environ;

class FtpTestServer {
 public:
  struct Options {
    bool allowActive = true;  // PORT and EPRT accepted
    unsigned sendLimit = 0;   // bytes per second of a download, 0 unlimited
  };

  FtpTestServer() = default;
  ~FtpTestServer() { Kill(); }
  // A copy would hold the same pid, and both objects would kill and wait for it.
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  // The import check starts an interpreter and waits for it, so it runs only if the file is
  // executable.
  static bool Available() { return access("/usr/bin/python3", X_OK) == 0 && RunsPython("import pyftpdlib"); }

  // Starts the server on `root` and waits until it listens.
  bool Start(const std::string& root, const std::string& user, const std::string& password, Options options) {
    // `options` has no default, so a call with three arguments can only mean the other overload.
    return Start(root, user, password, options.allowActive, options.sendLimit);
  }
  bool Start(const std::string& root, const std::string& user, const std::string& password, bool allowActive = true,
             unsigned sendLimit = 0) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string limit = std::to_string(sendLimit);
    std::vector<std::string> args{"/usr/bin/python3",      "-c", kScript, root, user, password,
                                  allowActive ? "1" : "0", limit};
    // The pointers lead into the strings of `args`, which must be complete before this loop and
    // stay alive until the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end open, fgets would never see the end of the pipe if
    // the child died before printing.
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      pid_ = -1;
      return false;
    }
    FILE* in = fdopen(out[0], "r");
    char line[32] = {};
    // This read is the wait for the server: the script prints only after its listening socket
    // exists.
    const bool ok = in && std::fgets(line, sizeof line, in) != nullptr;
    if (in) std::fclose(in);
    port_ = ok ? static_cast<unsigned>(std::atoi(line)) : 0;
    if (!port_) Kill();
    return port_ != 0;
  }

  unsigned Port() const { return port_; }

  // Ends the server at once, as a crash or a pulled cable would.
  void Kill() {
    // The guard matters: kill with pid -1 would signal every process the user is allowed to
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Collects the exit status, so that no zombie process remains.
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  static bool RunsPython(const char* code) {
    pid_t pid = -1;
    std::vector<std::string> args{"/usr/bin/python3", "-c", code};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // With -c, sys.argv[0] is "-c" and the folder is sys.argv[1], so the order must match `args` in
  // Start. Binding to port 0 lets the system choose a free port, and the flush is needed because
  // Python buffers output to a pipe. The "elr" permissions allow changing folder, listing and
  // downloading, but no uploads.
  static constexpr const char* kScript = R"PY(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, active, limit = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1", int(sys.argv[5])
logging.basicConfig(level=logging.CRITICAL)
logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
Handler.banner = "ready"
Handler.auth_failed_timeout = 0.05
if not active:
    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("PORT", "EPRT")}
if limit:
    class Dtp(ThrottledDTPHandler):
        write_limit = limit
    Handler.dtp_handler = Dtp
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)PY";

  pid_t pid_ = -1;
  unsigned port_ = 0;
};
