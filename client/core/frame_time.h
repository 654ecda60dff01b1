#pragma once
// The shared notion of time, advanced once per frame by gTimer::UpdateFrameTime.

#include <cstdint>

extern std::uint32_t frameClockMs;  // system ms at the end of the last frame
extern std::uint32_t frameStartMs;  // the same instant: start of the next delta
extern float frameSeconds;          // length of the last frame, at most 0.5
extern float framesPerSecond;       // 1 / frameSeconds of the last nonzero frame
extern float gameClockSeconds;      // restarts at 0 after 99999
extern std::uint32_t skillTimeA;
extern std::uint32_t skillTimeB;

namespace gTimer {

void UpdateFrameTime();
// Sets the four time stamps to now and the floating values to 0, as at load.
void ResetFrameTime();

}  // namespace gTimer
