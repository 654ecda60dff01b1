// The client's start to the login panel against a window that draws the
// logo's steps, each round a whole new process of the built program on the
// X display the benchmark runs on (tools/bench/run.sh gives it one of
// Xvfb), so that what a start does once (loading the program and its
// libraries, the GL driver, the fonts, the sound) is in its time. The
// project's side is the client (bin/client) on the sample data, against a
// login server that takes the connection: the command line, the settings,
// the window and its context, the sound, the logo, the subsystems, then
// the loop until its first frame of the login panel. The floor is
// bin/logo_window (tools/bench/logo_window.cpp, SDL, GL and GLU alone): the
// same window, the logo's 128 steps, its 2 s hold and the title. Wall time
// from the spawn to the moment the process says it presented that frame:
// the client through its frame log (the first frame presented in the login
// state), the floor on its own. A second row leaves out the waits both
// sides keep (128 x 5 ms between the logo's steps and its 2 s hold): the
// work of each start beside them.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/frame_log_reader.h"
#include "tools/sample_data/sample_data.h"

extern char** environ;

namespace {

constexpr double kFixedWaits = 128 * 0.005 + 2.0;  // the logo's steps' sleeps and its hold
constexpr double kGiveUpSeconds = 60;
constexpr int kLoginState = 2;  // the client's state word in its frame log

// Seconds on the monotonic clock.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A login server that takes connections and says nothing: the kernel
// completes them, the rounds' ends accept and close them.
class QuietServer {
 public:
  QuietServer() {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 16) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~QuietServer() { close(socket_); }
  int Port() const { return port_; }
  // Closes every connection that waits.
  void Drop() const {
    for (;;) {
      const int connection = accept(socket_, nullptr, nullptr);
      if (connection < 0) return;
      close(connection);
    }
  }

 private:
  int socket_ = -1, port_ = 0;
};

struct Setup {
  testing_support::TempDir folder;
  QuietServer server;
  std::string bin, log;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// The seconds of the first frame the log shows in the login state; 0
// while there is none.
double LoginFrameTime(const std::string& path) {
  const std::vector<bench::PresentedFrame> frames = bench::ReadFrameLog(path);
  const bench::PresentedFrame* login = bench::FirstIn(frames, kLoginState);
  return login ? login->seconds : 0;
}

// Starts the program with the arguments, its frame log at `log`, and gives
// the seconds from the spawn to its login frame; negative when it ended
// first or took too long. The process is ended then.
double TimeStart(const std::vector<std::string>& command, const std::string& log) {
  std::filesystem::remove(log);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double begin = Now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  double presented = 0;
  int status = 0;
  while (!(presented = LoginFrameTime(log)) && Now() - begin < kGiveUpSeconds && waitpid(child, &status, WNOHANG) == 0)
    usleep(2000);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  TheSetup().server.Drop();
  return presented ? presented - begin : -1;
}

// Rounds of one start, each a new process.
void TimeStarts(benchmark::State& state, const std::vector<std::string>& command, const char* failure) {
  for (auto _ : state) {
    const double seconds = TimeStart(command, TheSetup().log);
    if (seconds < 0) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartToLoginPanel(benchmark::State& state) {
  const Setup& s = TheSetup();
  TimeStarts(state, {s.bin + "/client", "-start", "-ip:127.0.0.1", "-port:" + std::to_string(s.server.Port())},
             "the client did not reach the login panel");
}

void BM_LogoWindow(benchmark::State& state) {
  TimeStarts(state, {TheSetup().bin + "/logo_window", TheSetup().log}, "the logo window did not draw its title");
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "start_bench needs an X display (tools/bench/run.sh runs it on Xvfb)\n");
    return EXIT_FAILURE;
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ORLUNE_MESSAGE_BOX", "log", 0);
  setenv("ORLUNE_LOG", "off", 0);
  Setup& s = TheSetup();
  s.bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  s.log = s.folder / "frames.log";
  if (!s.server.Port() || !sample_data::WriteSampleData(s.folder / "Data")) return EXIT_FAILURE;
  testing_support::UseSettingsIn(s.folder, false);
  std::filesystem::current_path(s.folder.Path());  // the client finds its Data folder here
  setenv("ORLUNE_FRAME_LOG", s.log.c_str(), 1);
  for (auto* b : {benchmark::RegisterBenchmark("StartToLoginPanel", BM_StartToLoginPanel),
                  benchmark::RegisterBenchmark("LogoWindow", BM_LogoWindow)})
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  // The window leaves out what the client must load beside it (the
  // settings, the sound, the logo's and the panel's files, the fonts) and
  // the panel's frame: neither row has a goal.
  bench::AddRatio(
      {"start to the login panel, a new process each on X / a window that draws the logo's 128 steps, "
       "without the client's sound, files and panel",
       "StartToLoginPanel", "LogoWindow", false, 0});
  bench::AddRatio({"start to the login panel less the 2.64 s that both wait / the window's less the same",
                   "StartToLoginPanel", "LogoWindow", false, 0, false, kFixedWaits});
  return bench::Main(argc, argv, 9);
}
