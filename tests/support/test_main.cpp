// The main of every test program: the game is wired as the client wires it
// at its start, then every case runs in this one process. Between cases the
// process-wide state is put back as at load, a fatal error fails its case
// instead of ending the program, and a shuffled run ends with its seed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/app_wiring.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/process_state.h"

namespace {

class CaseIsolation : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { testing_support::FailCaseOnFatal(); }

  void OnTestEnd(const testing::TestInfo&) override {
    testing_support::ResetProcessState();
    app::WireSubsystems();
    // Some fixtures switch their death tests to the style that starts the
    // child anew; others need the forked child, which shares their folders.
    GTEST_FLAG_SET(death_test_style, deathTestStyle_);
  }

  void OnTestIterationStart(const testing::UnitTest& unit, int iteration) override {
    if (iteration == 0) firstSeed_ = unit.random_seed();
  }

  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (!GTEST_FLAG_GET(shuffle)) return;
    std::printf("Shuffled with seed %d: --gtest_shuffle --gtest_random_seed=%d runs this order again.\n", firstSeed_,
                firstSeed_);
    std::fflush(stdout);
  }

  const std::string deathTestStyle_ = GTEST_FLAG_GET(death_test_style);
  int firstSeed_ = 0;
};

}  // namespace

// A test program never unloads a library: the GL driver, unloaded with a
// test's window while it still holds its blocks, would leave leaks of no
// module at exit, which the leak report cannot name. The program's own
// definition takes the place of the C library's for every library.
extern "C" int dlclose(void*) { return 0; }

int main(int argc, char** argv) {
  testing_support::RememberProcessStart();
  testing::InitGoogleTest(&argc, argv);
  app::WireSubsystems();
  testing_support::FailCaseOnFatal();
  testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation);
  return RUN_ALL_TESTS();
}
