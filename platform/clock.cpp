/*
 * Sends the program's time and sleep calls to one replaceable source, the monotonic system clock
 * by default.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace plat {
namespace {

class SystemClock : public ClockSource {
 public:
  std::uint32_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Drops the upper bits, so the value wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
  }
  void SleepMs(std::uint32_t ms) override {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the remaining time to ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

SystemClock g_systemClock;
ClockSource* g_clock = &g_systemClock;

}  // namespace

std::uint32_t TimeGetTime() { return g_clock->NowMs(); }
void Sleep(std::uint32_t ms) { g_clock->SleepMs(ms); }
void SetClockSource(ClockSource* source) { g_clock = source ? source : &g_systemClock; }

}  // namespace plat
