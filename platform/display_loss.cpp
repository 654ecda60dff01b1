#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/early_exit.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

std::atomic<void (*)()> g_step{nullptr};
std::thread::id g_stepThread;
std::atomic<bool> g_lost{false};

std::mutex g_passedLock;
std::vector<Display*> g_passed;

bool PassedOver(Display* display) {
  const std::lock_guard<std::mutex> lock(g_passedLock);
  return std::find(g_passed.begin(), g_passed.end(), display) != g_passed.end();
}

// Xlib calls it once a connection fails, under that connection's lock:
// nothing here may call Xlib again.
int OnDisplayLost(Display* display) {
  if (PassedOver(display)) return 0;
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

void PassOverDisplay(Display* display) {
  const std::lock_guard<std::mutex> lock(g_passedLock);
  g_passed.push_back(display);
}

void StopPassingOver(Display* display) {
  const std::lock_guard<std::mutex> lock(g_passedLock);
  g_passed.erase(std::remove(g_passed.begin(), g_passed.end(), display), g_passed.end());
}

}  // namespace plat
