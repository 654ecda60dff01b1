#pragma once
// The presented frames for the benchmarks that time the client from
// outside: where ORLUNE_FRAME_LOG names a file, every presented frame
// appends a line "<frame> <state> <seconds>": its number from 1, the
// caller's state word and the monotonic clock's seconds (the clock every
// process on the machine shares) just after the present. Without the
// variable nothing is written.

namespace plat {

void LogPresentedFrame(int state);

}  // namespace plat
