#pragma once
// The process's end outside its own shutdown: a stop signal that a stuck
// loop never took (stop_signals.h), the X server gone (display_loss.h). The
// program names what a normal exit writes that a thread other than the main
// one may write while the main thread stands anywhere (the settings); that
// is written, with a bound, and the process ends at once, without the
// destructors of its objects, which the main thread may be halfway through.

#include <string>

namespace plat {

// Null: nothing. The function must not wait on the main thread's locks or
// objects.
void SetLastWrites(void (*writes)());

// Logs `why`, runs the last writes for at most 2 s (on a thread of their
// own, so that a write that hangs, on a disk that does, still lets the
// process end) and ends the process with `status`.
[[noreturn]] void EndAtOnce(int status, const std::string& why);

}  // namespace plat
