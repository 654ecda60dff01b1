#pragma once
// Millisecond clock and sleep. The system clock is CLOCK_MONOTONIC in
// milliseconds truncated to 32 bits, so it wraps like the original timer.
// Tests swap in a clock source of their own.

#include <cstdint>

namespace plat {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual std::uint32_t NowMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

std::uint32_t TimeGetTime();
void Sleep(std::uint32_t ms);

// nullptr restores the system clock. The source is borrowed.
void SetClockSource(ClockSource* source);

// A clock that moves only when told to; sleeping advances it.
class FakeClock : public ClockSource {
 public:
  explicit FakeClock(std::uint32_t start = 0) : now_(start) {}
  std::uint32_t NowMs() override { return now_; }
  void SleepMs(std::uint32_t ms) override { now_ += ms; }
  void Set(std::uint32_t ms) { now_ = ms; }
  void Advance(std::uint32_t ms) { now_ += ms; }

 private:
  std::uint32_t now_;
};

}  // namespace plat
