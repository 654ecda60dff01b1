#pragma once
// A connection of the platform's own to the X display, every call on which
// ends within its bound. Xlib waits without end for a peer that talks to
// it through the X server (an X input method's server, xim_client.h): one
// that is stopped for good, stuck or gone would hold the caller for good.
// So a call that passes its bound has the connection shut under it by a
// watchdog thread, as has one that Shut ends from another thread; Xlib
// then reports an I/O error on this connection, which the process's
// handler passes over (display_loss.h) and whose exit handler jumps back
// out of the call instead of ending the process. The connection is broken
// from then on: Xlib keeps it locked, so it is never touched or closed
// again, only kept (its socket closed).
//
// One thread makes all the calls on it, its own destructor's close among
// them. A call given to Run must hold no object with a destructor of its
// own while it is inside Xlib: the jump leaves its frames without
// unwinding.

#include <condition_variable>
#include <csetjmp>
#include <mutex>
#include <thread>
#include <type_traits>

struct _XDisplay;

namespace plat {

class BoundedXDisplay {
 public:
  // Opens a connection to the display `name` (null: $DISPLAY) whose calls
  // end within `boundMs` each.
  BoundedXDisplay(const char* name, int boundMs);
  ~BoundedXDisplay();
  BoundedXDisplay(const BoundedXDisplay&) = delete;
  BoundedXDisplay& operator=(const BoundedXDisplay&) = delete;

  // Null when it did not open.
  _XDisplay* Display() const { return display_; }
  // True once a call passed its bound or was shut: nothing more runs on it.
  bool Broken() const { return broken_; }

  // Runs `call`; false when it did not end within the bound or was shut
  // (or the connection was broken before).
  template <class Call>
  bool Run(Call&& call) {
    using Callable = std::remove_reference_t<Call>;
    return RunCall([](void* c) { (*static_cast<Callable*>(c))(); }, &call);
  }

  // From any thread: ends the call that runs, and every later one at once.
  void Shut();

 private:
  // False when the call left through the I/O error's jump.
  bool Call(void (*thunk)(void*), void* call);
  bool RunCall(void (*thunk)(void*), void* call);
  static void OnIoError(_XDisplay* display, void* self);
  void WatchCalls();
  void StopWatching();
  void Abandon();

  _XDisplay* display_ = nullptr;
  const int boundMs_;
  bool broken_ = false;
  bool inCall_ = false;
  bool jumped_ = false;
  sigjmp_buf jump_{};

  std::mutex mutex_;
  std::condition_variable wake_;
  int watchedSocket_ = -1;  // a copy of the connection's: it outlives Xlib's close
  bool armed_ = false, fired_ = false, shut_ = false, quit_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread watchdog_;
};

}  // namespace plat
