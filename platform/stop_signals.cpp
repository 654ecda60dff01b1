#include "platform/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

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
  while (g_descriptor >= 0 && read(g_descriptor, &info, sizeof info) == sizeof info) g_stopRequested = true;
  return g_stopRequested;
}

}  // namespace plat
