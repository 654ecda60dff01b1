#pragma once
// Runs code whose fatal errors are caught instead of ending the process, so
// one test can try many bad inputs in turn (every cut of a file).

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// The message of the fatal error that ended `body`, or nothing when it ran
// through. The process's exit on a fatal error is restored afterwards.
std::optional<std::string> FatalMessageOf(const std::function<void()>& body);

}  // namespace testing_support
