// The main of every test program: the game is wired as the client wires it
// at its start, then every case runs.

#include <gtest/gtest.h>

#include "client/app/app_wiring.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  app::WireSubsystems();
  return RUN_ALL_TESTS();
}
