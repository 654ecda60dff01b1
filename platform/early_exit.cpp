/*
 * Ends the process through _exit after logging the reason and giving one registered function a
 * bounded time to finish on another thread.
 */
#include "platform/early_exit.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/log_output.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

std::atomic<void (*)()> g_lastWrites{nullptr};

void ResetForTest() { g_lastWrites = nullptr; }
const ProcessReset kReset(Floor::kPlatform, "early_exit", &ResetForTest);

}  // namespace

void SetLastWrites(void (*writes)()) { g_lastWrites = writes; }

void EndAtOnce(int status, const std::string& why) {
  WriteLogLine(why);
  if (void (*writes)() = g_lastWrites.load()) {
    // Shared, so that a writer that outlives the wait still finds its flag.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Detached, because a join could wait forever and destroying a joinable thread calls
    // std::terminate.
    std::thread([writes, done] {
      writes();
      *done = true;
    }).detach();
    constexpr int kBoundMs = 2000, kLookMs = 10;
    // At most 200 sleeps of 10 ms, ending early once the flag is set.
    for (int waited = 0; waited < kBoundMs && !*done; waited += kLookMs) usleep(kLookMs * 1000);
    if (!*done) WriteLogLine("the last writes did not end within 2 s: left undone");
  }
  _exit(status);
}

}  // namespace plat
