#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/early_exit.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

std::atomic<void (*)()> g_step{nullptr};
std::thread::id g_stepThread;
std::atomic<bool> g_lost{false};

// Xlib calls it once a connection fails, under that connection's lock:
// nothing here may call Xlib again.
int OnDisplayLost(Display*) {
  // A second failure while the first is handled (another connection, or the
  // step's own use of the display) ends the process at once.
  if (g_lost.exchange(true)) _exit(kDisplayLostStatus);
  void (*step)() = g_step.load();
  if (step && std::this_thread::get_id() == g_stepThread) step();
  EndAtOnce(kDisplayLostStatus, "the X server has gone: closing without the window");
}

void ResetForTest() {
  XSetIOErrorHandler(nullptr);  // Xlib's own
  g_step = nullptr;
  g_lost = false;
}
const ProcessReset kReset(Floor::kPlatform, "display_loss", &ResetForTest);

}  // namespace

void SetDisplayLostStep(void (*step)()) { g_step = step; }

void TakeDisplayLoss() {
  g_stepThread = std::this_thread::get_id();
  XSetIOErrorHandler(&OnDisplayLost);
}

}  // namespace plat
