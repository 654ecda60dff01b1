#include "platform/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/log_output.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

// Both are set at load, before any thread exists, and change only with the
// hold.
int g_descriptor = -1;  // the signalfd while the signals are held
sigset_t g_held;        // the signals held (empty before the hold)
bool g_stopRequested = false;

bool CameIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The sender's program name (/proc's comm: at most 15 bytes, never its
// arguments, which may hold a password), printable; empty when it has gone.
std::string ProgramNameOf(unsigned pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  for (char& c : name) c = (c < 0x20 || c > 0x7e) ? '?' : c;
  return name;
}

// "SIGTERM from process 123 (kill)": who ended the program is the first
// thing asked when it ends by itself.
std::string SignalAndSender(const signalfd_siginfo& info) {
  const char* name = sigabbrev_np(static_cast<int>(info.ssi_signo));
  const std::string program = ProgramNameOf(info.ssi_pid);
  return std::string("SIG") + (name ? name : "?") + " from process " + std::to_string(info.ssi_pid) +
         (program.empty() ? "" : " (" + program + ")");
}

bool ReadOne(int descriptor, signalfd_siginfo* info) {
  return descriptor >= 0 && read(descriptor, info, sizeof *info) == sizeof *info;
}

void ResetForTest() {
  ReleaseStopSignals();
  g_stopRequested = false;
}
const ProcessReset kReset(Floor::kPlatform, "stop_signals", &ResetForTest);

}  // namespace

std::array<int, 3> StopSignalNumbers() { return {SIGTERM, SIGINT, SIGHUP}; }

std::vector<int> HeldStopSignals() {
  std::vector<int> held;
  for (int signal : StopSignalNumbers())
    if (g_descriptor >= 0 ? sigismember(&g_held, signal) == 1 : !CameIgnored(signal)) held.push_back(signal);
  return held;
}

void HoldStopSignals() {
  if (g_descriptor >= 0) return;
  sigemptyset(&g_held);
  for (int signal : StopSignalNumbers())
    if (!CameIgnored(signal)) sigaddset(&g_held, signal);
  pthread_sigmask(SIG_BLOCK, &g_held, nullptr);
  g_descriptor = signalfd(-1, &g_held, SFD_NONBLOCK | SFD_CLOEXEC);
  // Without the descriptor nothing could read them: they keep their defaults.
  if (g_descriptor < 0) pthread_sigmask(SIG_UNBLOCK, &g_held, nullptr);
}

void HoldStopSignalsAtLoad(int, char**, char**) { HoldStopSignals(); }

void ReleaseStopSignals() {
  if (g_descriptor < 0) return;
  close(g_descriptor);
  g_descriptor = -1;
  pthread_sigmask(SIG_UNBLOCK, &g_held, nullptr);
  sigemptyset(&g_held);
}

bool StopRequested() {
  signalfd_siginfo info;
  while (ReadOne(g_descriptor, &info)) {
    WriteLogLine("closing on " + SignalAndSender(info));
    g_stopRequested = true;
  }
  return g_stopRequested;
}

}  // namespace plat
