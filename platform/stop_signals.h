#pragma once
// The signals a desktop sends to end a program: TERM (the session's logout,
// a service manager), INT (a terminal's Ctrl-C) and HUP (the terminal
// gone). Held from the first line of main, they are blocked in every thread,
// since each thread inherits the block from the one that makes it, so none
// that a library makes (sound, D-Bus, the network) takes one with its
// default action; they wait until the main thread reads them as a request to
// close. Programs started through process.h start without the block.

#include <array>

namespace plat {

// Blocks the three in the calling thread, and so in every thread made after,
// and opens the descriptor they are read from. The first line of main,
// before any library can make a thread; a second call does nothing.
void HoldStopSignals();
// Unblocks them and closes the descriptor: from then on they are delivered
// (a toolkit's own handlers take them); one that waits arrives at once.
void ReleaseStopSignals();

// Whether one of them has come while held; once true it stays true. Takes
// every one that waits, without blocking, and logs it with its sender's
// process id and command line; main thread only.
bool StopRequested();

// Their numbers, for a toolkit's own signal sources.
std::array<int, 3> StopSignalNumbers();

}  // namespace plat
