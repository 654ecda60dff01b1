#include "platform/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log_output.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

int g_descriptor = -1;  // the signalfd while the signals are held
bool g_stopRequested = false;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : StopSignalNumbers()) sigaddset(&set, signal);
  return set;
}

// The sender's command line as it stands now, printable and short; empty
// when it has gone.
std::string CommandLineOf(unsigned pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string line(std::istreambuf_iterator<char>(file), {});
  while (!line.empty() && line.back() == '\0') line.pop_back();
  if (line.size() > 160) line.resize(160);
  for (char& c : line) c = c == '\0' ? ' ' : (c < 0x20 || c > 0x7e) ? '?' : c;
  return line;
}

// Who ended the program is the first thing asked when it ends by itself.
void LogStop(const signalfd_siginfo& info) {
  const char* name = sigabbrev_np(static_cast<int>(info.ssi_signo));
  const std::string command = CommandLineOf(info.ssi_pid);
  WriteLogLine(std::string("closing on SIG") + (name ? name : "?") + " from process " + std::to_string(info.ssi_pid) +
               (command.empty() ? "" : " (" + command + ")"));
}

void ResetForTest() {
  ReleaseStopSignals();
  g_stopRequested = false;
}
const ProcessReset kReset(Floor::kPlatform, "stop_signals", &ResetForTest);

}  // namespace

std::array<int, 3> StopSignalNumbers() { return {SIGTERM, SIGINT, SIGHUP}; }

void HoldStopSignals() {
  if (g_descriptor >= 0) return;
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  g_descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  // Without the descriptor nothing could read them: they keep their defaults.
  if (g_descriptor < 0) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void ReleaseStopSignals() {
  if (g_descriptor < 0) return;
  close(g_descriptor);
  g_descriptor = -1;
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool StopRequested() {
  signalfd_siginfo info;
  while (g_descriptor >= 0 && read(g_descriptor, &info, sizeof info) == sizeof info) {
    LogStop(info);
    g_stopRequested = true;
  }
  return g_stopRequested;
}

}  // namespace plat
