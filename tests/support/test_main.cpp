// The main of every test program: the game is wired as the client wires it
// at its start, then every case runs.

#include <gtest/gtest.h>

#include "client/app/app_wiring.h"

// A test program never unloads a library: the GL driver, unloaded with a
// test's window while it still holds its blocks, would leave leaks of no
// module at exit, which the leak report cannot name. The program's own
// definition takes the place of the C library's for every library.
extern "C" int dlclose(void*) { return 0; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  app::WireSubsystems();
  return RUN_ALL_TESTS();
}
