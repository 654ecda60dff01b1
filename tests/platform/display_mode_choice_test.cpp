#include "platform/display_mode_choice.h"

#include <gtest/gtest.h>

namespace {

using plat::DisplayModeSize;

// A 1920 x 1080 output: a bare X server lists what the screen can switch
// to, a compositor (Wayland, Xwayland) what it emulates on it.
const std::vector<DisplayModeSize> kFullHd = {{1920, 1080, 32}, {1680, 1050, 32}, {1280, 1024, 32},
                                              {1024, 768, 32},  {800, 600, 32},   {640, 480, 32}};
const std::vector<DisplayModeSize> kOnlyFullHd = {{1920, 1080, 32}};
const std::vector<DisplayModeSize> kSmall = {{800, 600, 32}, {640, 480, 32}};
const std::vector<DisplayModeSize> kSixteenBits = {{800, 600, 16}};
const DisplayModeSize kFullHdDesktop{1920, 1080, 32};

TEST(DisplayModeChoice, AModeIsTheDisplaysOwnOnlyWhereTheDisplayReallySwitchesToIt) {
  const bool bare = false, compositor = true;  // the modes switched to, or emulated
  struct Case {
    bool emulated;
    const std::vector<DisplayModeSize>& modes;
    DisplayModeSize desktop, wanted;
    bool real;
  } cases[] = {
      {bare, kFullHd, kFullHdDesktop, {800, 600, 32}, true},
      {bare, kFullHd, kFullHdDesktop, {800, 600, 16}, false},  // the other depth is the caller's
      {bare, kOnlyFullHd, kFullHdDesktop, {800, 600, 32}, false},
      {bare, kSixteenBits, {800, 600, 16}, {800, 600, 16}, true},
      {bare, kSmall, {800, 600, 32}, {1024, 768, 32}, false},
      {bare, {}, {}, {1024, 768, 32}, true},                         // no list (the offscreen driver): any size
      {compositor, kFullHd, kFullHdDesktop, {800, 600, 32}, false},  // emulated: stretched
      {compositor, kFullHd, kFullHdDesktop, {1280, 1024, 32}, false},
      {compositor, kFullHd, kFullHdDesktop, {1920, 1080, 32}, true},
      {compositor, kSmall, {800, 600, 32}, {800, 600, 32}, true},  // the output's own size
      {compositor, kSmall, {800, 600, 32}, {800, 600, 16}, false},
      {compositor, kSmall, {800, 600, 32}, {640, 480, 32}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::IsDisplayMode(c.emulated, c.modes, c.desktop, c.wanted), c.real)
        << (c.emulated ? "emulated " : "") << c.wanted.width << "x" << c.wanted.height << "x" << c.wanted.bits << " of "
        << c.modes.size() << " modes";
  }
}

}  // namespace
