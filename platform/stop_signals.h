#pragma once
// The signals a desktop sends to end a program: TERM (the session's logout,
// a service manager), INT (a terminal's Ctrl-C) and HUP (the terminal
// gone). An executable holds them from the loader's first call into it
// (PLAT_HOLD_STOP_SIGNALS_AT_LOAD), before any library's constructor can
// make a thread: they are blocked in every thread, since each thread
// inherits the block from the one that makes it, so none that a library
// makes (sound, D-Bus, the network) takes one with its default action; they
// wait until the main thread reads them as a request to close. One that the
// process started with ignored (nohup's HUP, INT in a background job) is
// left alone and stays ignored. Programs started through process.h start
// without the block.

#include <array>
#include <thread>
#include <vector>

namespace plat {

// Blocks the three (but those that came ignored) in the calling thread, and
// so in every thread made after, and opens the descriptor they are read
// from. A second call does nothing.
void HoldStopSignals();
// HoldStopSignals with the arguments of an entry of the preinit array.
void HoldStopSignalsAtLoad(int argc, char** argv, char** environment);
// Unblocks them and closes the descriptor: from then on they are delivered
// (a toolkit's own handlers take them); one that waits arrives at once.
void ReleaseStopSignals();

// Whether one of them has come while held; once true it stays true. Takes
// every one that waits, without blocking, and logs it with its sender's
// process id and program name; main thread only.
bool StopRequested();

// Their numbers.
std::array<int, 3> StopSignalNumbers();
// The ones held (or to be held): those that did not come ignored, for a
// toolkit's own signal sources.
std::vector<int> HeldStopSignals();

// While it lives, a thread of its own watches for a stop signal that waits
// unread: when the main thread has not taken one within `boundMs` (its loop
// stuck inside a library call: an input method, an X server or a driver
// that hangs), the watcher takes it, logs one line and ends the process
// with status 0 as a normal close does, through EndAtOnce (early_exit.h).
// For the signals that HoldStopSignals holds.
class StopWatcher {
 public:
  explicit StopWatcher(int boundMs);
  ~StopWatcher();
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

 private:
  void Watch() const;
  // Whether a stop signal still waits after `boundMs`, unless woken first.
  bool StillWaitsAfterBound() const;

  int boundMs_;
  int signals_;  // the descriptor they are read from, or -1
  int wake_;     // an eventfd that ends the watch
  std::thread thread_;
};

}  // namespace plat

// Put once in an executable's main file, at namespace scope: the loader runs
// the preinit array before the constructors of every library.
#define PLAT_HOLD_STOP_SIGNALS_AT_LOAD()                                                                   \
  [[gnu::used, gnu::section(".preinit_array")]] static void (*plat_holdStopSignals)(int, char**, char**) = \
      &plat::HoldStopSignalsAtLoad
