#pragma once
// Which full-screen modes a display really has, as its video driver lists
// them. A compositor (under SDL's Wayland driver, or behind Xwayland's X
// display) lists modes it only emulates, by stretching the window over the
// output without regard to its shape: there only the output's own mode is
// a mode of the display.

#include <vector>

namespace plat {

struct DisplayModeSize {
  int width = 0, height = 0;
  int bits = 0;  // 16 or 32 (24-bit modes count as 32)
};

// Whether full screen at `wanted` runs on a mode of the display itself: one
// of `modes` (the display's list), any when the list is empty (the
// offscreen driver); where a compositor emulates the listed modes, only
// the desktop mode.
bool IsDisplayMode(bool compositorEmulatesModes, const std::vector<DisplayModeSize>& modes,
                   const DisplayModeSize& desktop, const DisplayModeSize& wanted);

}  // namespace plat
