#pragma once
// Fatal errors in tests. A fatal error ends the client; in a test program it
// fails the running case with its message instead, and a test can run code
// whose fatal errors it catches, to try many bad inputs in turn (every cut
// of a file).

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// From now on a fatal error that would end the process fails the running
// case with its message and ends that case. Inside a death test's child the
// process still ends as the client's would.
void FailCaseOnFatal();

// The message of the fatal error that ended `body`, or nothing when it ran
// through. What a fatal error did before is restored afterwards.
std::optional<std::string> FatalMessageOf(const std::function<void()>& body);

}  // namespace testing_support
