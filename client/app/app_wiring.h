#pragma once
// The one place where the top floor hands the lower floors what they reach
// upward through: the interfaces and hooks each lower floor owns. The
// program wires before anything else runs; test and tool programs that use
// the game without its run wire the same way, once, at their start.

namespace app {

// Registers every subsystem's upward hooks; a second call changes nothing.
void WireSubsystems();

}  // namespace app
