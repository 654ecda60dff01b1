#pragma once
// What a test case may leave behind in the process, put back between cases,
// so that every case of a test program starts as in a fresh process.

namespace testing_support {

// Keeps the current folder and the environment variables that cases change;
// called once, before the first case.
void RememberProcessStart();
// Every process-wide object back to its state at load (each through its own
// reset), the current folder and those variables as they were at the start.
void ResetProcessState();

}  // namespace testing_support
