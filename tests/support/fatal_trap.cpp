/*
 * Turns fatal errors into C++ exceptions by swapping gUtil's exit handler. FailCase reports the
 * message and throws to leave the test body, while FatalMessageOf throws a private type that it
 * catches itself.
 */
#include "tests/support/fatal_trap.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "client/core/util.h"
#include "platform/codepage.h"

namespace testing_support {
namespace {

struct FatalThrown {
  std::string message;
};

// Remembers whether FailCaseOnFatal was called, so that RestoreFatalExit knows which handler to
// put back after FatalMessageOf.
bool g_failCases = false;

void FailCase(const std::string& message) {
  // Returning lets the fatal error end the child, which the death test expects.
  if (testing::internal::InDeathTestChild()) return;
  ADD_FAILURE() << "fatal error: " << plat::Cp949ToUtf8(message);
  throw std::runtime_error("the fatal error ends the case");
}

void RestoreFatalExit() { gUtil::SetFatalExitHandler(g_failCases ? FailCase : nullptr); }

}  // namespace

void FailCaseOnFatal() {
  g_failCases = true;
  RestoreFatalExit();
}

std::optional<std::string> FatalMessageOf(const std::function<void()>& body) {
  gUtil::SetFatalExitHandler([](const std::string& message) { throw FatalThrown{message}; });
  std::optional<std::string> message;
  try {
    body();
  } catch (const FatalThrown& fatal) {
    message = fatal.message;
  }
  RestoreFatalExit();
  return message;
}

}  // namespace testing_support
