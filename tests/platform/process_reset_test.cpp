/*
 * Checks the order in which registered resets run. Static objects register themselves before main,
 * each with a function that adds its name to a shared list, and the test compares that list after
 * RunAll.
 */
#include "platform/process_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Constructed on first use, so no reset can find it unbuilt.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}

// Registered in an order that is neither the floors' nor the names'.
const plat::ProcessReset kCore(plat::Floor::kCore, "test core", [] { Ran().push_back("core"); });
const plat::ProcessReset kPlatformB(plat::Floor::kPlatform, "test platform b", [] { Ran().push_back("platform b"); });
const plat::ProcessReset kApp(plat::Floor::kApp, "test app", [] { Ran().push_back("app"); });
const plat::ProcessReset kPlatformA(plat::Floor::kPlatform, "test platform a", [] { Ran().push_back("platform a"); });

TEST(ProcessResetTest, ResetsRunTopFloorFirstAndByNameWithinAFloor) {
  Ran().clear();
  plat::ProcessReset::RunAll();
  EXPECT_EQ(Ran(), (std::vector<std::string>{"app", "core", "platform a", "platform b"}));
}

}  // namespace
