/*
 * Starts an Xvfb child in the constructor and has it write the display number it picked into a
 * pipe. That number becomes the DISPLAY of this process. When a step fails the display name stays
 * empty, and the destructor ends whatever child was started.
 */
#pragma once
// A private X server for one test process: Xvfb on a free display number,
// made the DISPLAY of the process. Available() is false when none can run.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

class XvfbDisplay {
 public:
  XvfbDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                  "-nolisten",     "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. Otherwise fgets would wait for ever if
    // Xvfb died before writing, as end of file comes only when every writer has closed.
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return;
    }
    FILE* in = fdopen(fds[0], "r");
    char line[16] = {};
    if (in && std::fgets(line, sizeof line, in)) {
      std::string number(line);
      // fgets keeps the line end: "99\n" is cut to "99" and gives ":99".
      number.erase(number.find_last_not_of("\r\n") + 1);
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
    }
    if (in) std::fclose(in);
    // Without a number the child is ended and reaped at once.
    if (display_.empty()) Stop();
  }
  ~XvfbDisplay() { Stop(); }

  bool Available() const { return !display_.empty(); }

 private:
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};
