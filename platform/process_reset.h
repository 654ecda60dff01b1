#pragma once
// Test programs run many cases in one process, and between cases every
// process-wide object goes back to its state at load through its own reset.
// The file that defines the state registers that reset with a constant of
// its own, beside the reset:
//
//   const plat::ProcessReset kReset(plat::Floor::kWorld, "gDrawMap", &gDrawMap::ResetForTest);
//
// The registration lives in the object file of the state it resets, so the
// linker takes both or neither: an object file of a static library that
// nothing references stays out together with its state. Registrations run
// during static initialisation, in no order one can rely on across files and
// libraries; the floor alone decides when a reset runs.
// tools/check_symbols.py fails the test command when an object file of the
// platform or the client holds process-wide state and registers no reset.

namespace plat {

// The floors bottom up: the platform, then the client's folders in the
// order they stand on each other; scene and ui stand side by side over
// session and reach neither each other nor each other's state.
enum class Floor { kPlatform, kCore, kNet, kWorld, kCharacter, kSession, kScene, kUi, kApp };

class ProcessReset {
 public:
  ProcessReset(Floor floor, const char* name, void (*reset)());

  // Every registered reset, the top floor first, since an object's reset
  // may still reach the floors below it; within a floor by name, and no
  // reset reaches another object of its own floor.
  static void RunAll();
};

}  // namespace plat
