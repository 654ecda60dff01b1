/*
 * Measures the time since the previous update, caps it, and publishes it through the shared
 * globals as frame length, frame rate and game clock. Each UpdateFrameTime call starts the next
 * interval, so it must run once per frame.
 */
#include "client/core/frame_time.h"

#include "platform/clock.h"
#include "platform/process_reset.h"

std::uint32_t frameClockMs = plat::TimeGetTime();
std::uint32_t frameStartMs = frameClockMs;
float frameSeconds = 0;
float framesPerSecond = 0;
float gameClockSeconds = 0;
std::uint32_t skillTimeA = frameClockMs;
std::uint32_t skillTimeB = frameClockMs;

namespace gTimer {

void UpdateFrameTime() {
  const std::uint32_t now = plat::TimeGetTime();
  std::uint32_t delta = now - frameStartMs;  // unsigned: the counter's wrap gives the small value
  frameClockMs = now;
  // A stall of 700 ms counts as 500, giving frameSeconds 0.5 and framesPerSecond 2.
  if (delta > 500) delta = 500;
  frameSeconds = static_cast<float>(delta * 0.001);
  // Two updates within the same millisecond give 0; the previous rate then stays instead of a
  // division by zero.
  if (frameSeconds != 0) framesPerSecond = 1.0f / frameSeconds;
  frameStartMs = now;
  gameClockSeconds += frameSeconds;
  if (gameClockSeconds > 99999) {
    frameSeconds = 0;
    gameClockSeconds = 0;
    frameClockMs = frameStartMs = plat::TimeGetTime();
  }
}

void ResetFrameTime() {
  frameClockMs = frameStartMs = skillTimeA = skillTimeB = plat::TimeGetTime();
  frameSeconds = framesPerSecond = gameClockSeconds = 0;
}
const plat::ProcessReset kReset(plat::Floor::kCore, "gTimer", &ResetFrameTime);

}  // namespace gTimer
