#include "platform/stop_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/early_exit.h"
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

bool Readable(int descriptor, int timeoutMs) {
  pollfd watched{descriptor, POLLIN, 0};
  return poll(&watched, 1, timeoutMs) == 1 && (watched.revents & POLLIN);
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

StopWatcher::StopWatcher(int boundMs)
    : boundMs_(boundMs), signals_(g_descriptor), wake_(eventfd(0, EFD_CLOEXEC)), thread_([this] { Watch(); }) {}

StopWatcher::~StopWatcher() {
  const std::uint64_t one = 1;
  if (write(wake_, &one, sizeof one) != sizeof one) thread_.detach();  // cannot be woken: left to the process's end
  if (thread_.joinable()) thread_.join();
  close(wake_);
}

// The signals are polled, not read: reading them is the main thread's.
void StopWatcher::Watch() const {
  if (signals_ < 0 || wake_ < 0) return;
  for (;;) {
    pollfd watched[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;
    if (watched[1].revents) return;
    if (!StillWaitsAfterBound()) continue;
    signalfd_siginfo info;
    if (ReadOne(signals_, &info))  // else the main thread took it at last
      EndAtOnce(0, "closing on " + SignalAndSender(info) + ": the loop did not take it within " +
                       std::to_string(boundMs_ / 1000) + " s");
  }
}

// By the waits themselves, not the clock, which tests may hold still.
bool StopWatcher::StillWaitsAfterBound() const {
  constexpr int kLookMs = 100;
  for (int waited = 0; waited < boundMs_; waited += kLookMs)
    if (Readable(wake_, kLookMs) || !Readable(signals_, 0)) return false;
  return true;
}

}  // namespace plat
