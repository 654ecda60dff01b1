#pragma once
// A connection of the platform's own to the X display, every call on which
// ends within its bound. Xlib waits without end for a peer that talks to
// it through the X server (an X input method's server, xim_client.h): one
// that is stopped, stuck or gone silent would hold the caller for good.
// So a call that passes its bound has the connection shut under it by a
// watchdog thread; Xlib then reports an I/O error on this connection, whose
// exit handler jumps back out of the call instead of ending the process.
// The connection is broken from then on: Xlib keeps it locked, so it is
// never touched or closed again, only kept (its socket closed).
//
// A call given to Run must hold no object with a destructor of its own
// while it is inside Xlib: the jump leaves its frames without unwinding.
// For the length of a call Xlib's global I/O error handler is one that
// returns for this connection (Xlib's own would end the process) and hands
// any other display to the program's handler.

#include <condition_variable>
#include <csetjmp>
#include <mutex>
#include <thread>

struct _XDisplay;

namespace plat {

class BoundedXDisplay {
 public:
  // Opens a connection to the display `name` (null: $DISPLAY).
  explicit BoundedXDisplay(const char* name);
  ~BoundedXDisplay();
  BoundedXDisplay(const BoundedXDisplay&) = delete;
  BoundedXDisplay& operator=(const BoundedXDisplay&) = delete;

  // Null when it did not open.
  _XDisplay* Display() const { return display_; }
  // True once a call passed its bound: nothing more runs on it.
  bool Broken() const { return broken_; }

  // Runs `call`; false when it did not end within `boundMs` (or the
  // connection was broken before).
  template <class Call>
  bool Run(int boundMs, Call&& call) {
    return RunCall(
        boundMs, [](void* c) { (*static_cast<Call*>(c))(); }, &call);
  }

 private:
  bool RunCall(int boundMs, void (*thunk)(void*), void* call);
  static void OnIoError(_XDisplay* display, void* self);
  void WatchCalls();
  void Abandon();

  _XDisplay* display_ = nullptr;
  bool broken_ = false;
  bool inCall_ = false;
  sigjmp_buf jump_{};

  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false, fired_ = false, quit_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread watchdog_;
};

}  // namespace plat
