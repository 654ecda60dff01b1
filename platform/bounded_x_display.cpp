#include "platform/bounded_x_display.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/process_reset.h"

namespace plat {
namespace {

// Broken connections, kept for the run: Xlib holds their state locked, so
// none can be freed.
std::vector<::Display*>& Abandoned() {
  static std::vector<::Display*> kept;
  return kept;
}

// Xlib's global handler ends the process itself unless it returns: while a
// bounded call runs, one that returns for the call's connection stands in
// front of whatever handler the program has.
thread_local ::Display* t_inCall = nullptr;
XIOErrorHandler g_programsHandler = nullptr;

int OnAnyIoError(::Display* display) {
  if (display == t_inCall) return 0;  // the exit handler jumps back
  return g_programsHandler ? g_programsHandler(display) : 0;
}

// The kept connections outlive every test case too.
void KeepAbandoned() {}
const ProcessReset kReset(Floor::kPlatform, "bounded_x_display", &KeepAbandoned);

}  // namespace

BoundedXDisplay::BoundedXDisplay(const char* name) : display_(XOpenDisplay(name)) {
  if (!display_) return;
  XSetIOErrorExitHandler(display_, &BoundedXDisplay::OnIoError, this);
  watchdog_ = std::thread([this] { WatchCalls(); });
}

BoundedXDisplay::~BoundedXDisplay() {
  if (watchdog_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    watchdog_.join();
  }
  if (display_ && !broken_) XCloseDisplay(display_);
}

bool BoundedXDisplay::RunCall(int boundMs, void (*thunk)(void*), void* call) {
  if (!display_ || broken_) return false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
    fired_ = false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  }
  wake_.notify_one();
  inCall_ = true;
  t_inCall = display_;
  g_programsHandler = XSetIOErrorHandler(&OnAnyIoError);
  if (sigsetjmp(jump_, 0) == 0) thunk(call);
  XSetIOErrorHandler(g_programsHandler);
  t_inCall = nullptr;
  inCall_ = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
    // Shut just as the call ended: the next one would fail.
    if (fired_) broken_ = true;
  }
  if (broken_) Abandon();
  return !broken_;
}

void BoundedXDisplay::OnIoError(::Display*, void* self) {
  auto* bounded = static_cast<BoundedXDisplay*>(self);
  bounded->broken_ = true;
  if (bounded->inCall_) siglongjmp(bounded->jump_, 1);
  // Every call on the connection runs through RunCall, and an exit handler
  // that returns leaves Xlib waiting for good.
  std::abort();
}

void BoundedXDisplay::WatchCalls() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!armed_) {
      wake_.wait(lock);
      continue;
    }
    if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_) {
      armed_ = false;
      fired_ = true;
      shutdown(ConnectionNumber(display_), SHUT_RDWR);
    }
  }
}

void BoundedXDisplay::Abandon() {
  close(ConnectionNumber(display_));
  Abandoned().push_back(display_);
}

}  // namespace plat
