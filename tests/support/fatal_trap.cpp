#include "tests/support/fatal_trap.h"

#include "client/core/util.h"

namespace testing_support {
namespace {

struct FatalThrown {
  std::string message;
};

}  // namespace

std::optional<std::string> FatalMessageOf(const std::function<void()>& body) {
  gUtil::SetFatalExitHandler([](const std::string& message) { throw FatalThrown{message}; });
  std::optional<std::string> message;
  try {
    body();
  } catch (const FatalThrown& fatal) {
    message = fatal.message;
  }
  gUtil::SetFatalExitHandler(nullptr);
  return message;
}

}  // namespace testing_support
