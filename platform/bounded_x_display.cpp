#include "platform/bounded_x_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/display_loss.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

// Broken connections, kept for the run: Xlib holds their state locked, so
// none can be freed. The list is never destroyed, so that they stay held
// to the process's end.
void KeepBroken(::Display* display) {
  static std::mutex lock;
  static auto& kept = *new std::vector<::Display*>;
  const std::lock_guard<std::mutex> guard(lock);
  kept.push_back(display);
}

// The kept connections outlive every test case too.
void KeepBrokenAcrossCases() {}
const ProcessReset kReset(Floor::kPlatform, "bounded_x_display", &KeepBrokenAcrossCases);

void CloseDisplay(void* display) { XCloseDisplay(static_cast<::Display*>(display)); }

}  // namespace

BoundedXDisplay::BoundedXDisplay(const char* name, int boundMs) : display_(XOpenDisplay(name)), boundMs_(boundMs) {
  if (!display_) return;
  PassOverDisplay(display_);
  XSetIOErrorExitHandler(display_, &BoundedXDisplay::OnIoError, this);
  watchedSocket_ = fcntl(ConnectionNumber(display_), F_DUPFD_CLOEXEC, 0);
  watchdog_ = std::thread([this] { WatchCalls(); });
}

BoundedXDisplay::~BoundedXDisplay() {
  if (!display_) return;
  ::Display* display = display_;
  const bool closed = !broken_ && Call(&CloseDisplay, display);
  StopWatching();
  if (closed)
    StopPassingOver(display);
  else
    Abandon();
}

void BoundedXDisplay::Shut() {
  const std::lock_guard<std::mutex> lock(mutex_);
  shut_ = true;
  if (watchedSocket_ >= 0) shutdown(watchedSocket_, SHUT_RDWR);
}

bool BoundedXDisplay::Call(void (*thunk)(void*), void* call) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (shut_) return false;
    armed_ = true;
    fired_ = false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs_);
  }
  wake_.notify_one();
  inCall_ = true;
  jumped_ = false;
  if (sigsetjmp(jump_, 0) == 0) thunk(call);
  inCall_ = false;
  const std::lock_guard<std::mutex> lock(mutex_);
  armed_ = false;
  return !jumped_;
}

bool BoundedXDisplay::RunCall(void (*thunk)(void*), void* call) {
  if (!display_ || broken_) return false;
  const bool ended = Call(thunk, call);
  // Shut just as the call ended: the next one would fail.
  const std::lock_guard<std::mutex> lock(mutex_);
  broken_ = !ended || fired_ || shut_;
  return !broken_;
}

void BoundedXDisplay::OnIoError(::Display*, void* self) {
  auto* bounded = static_cast<BoundedXDisplay*>(self);
  bounded->jumped_ = true;
  if (bounded->inCall_) siglongjmp(bounded->jump_, 1);
  // Every call on the connection runs through Call, and an exit handler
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
    wake_.wait_until(lock, deadline_);
    if (armed_ && std::chrono::steady_clock::now() >= deadline_) {
      armed_ = false;
      fired_ = true;
      shutdown(watchedSocket_, SHUT_RDWR);
    }
  }
}

void BoundedXDisplay::StopWatching() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  watchdog_.join();
  if (watchedSocket_ >= 0) close(watchedSocket_);
  watchedSocket_ = -1;
}

void BoundedXDisplay::Abandon() {
  close(ConnectionNumber(display_));
  KeepBroken(display_);
}

}  // namespace plat
