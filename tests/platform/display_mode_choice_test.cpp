#include "platform/display_mode_choice.h"

#include <gtest/gtest.h>

namespace {

using plat::DisplayModeSize;

// A 1920 x 1080 output: X lists what the screen can switch to, Wayland
// what the compositor emulates on it.
const std::vector<DisplayModeSize> kFullHd = {{1920, 1080, 32}, {1680, 1050, 32}, {1280, 1024, 32},
                                              {1024, 768, 32},  {800, 600, 32},   {640, 480, 32}};
const std::vector<DisplayModeSize> kOnlyFullHd = {{1920, 1080, 32}};
const std::vector<DisplayModeSize> kSmall = {{800, 600, 32}, {640, 480, 32}};
const std::vector<DisplayModeSize> kSixteenBits = {{800, 600, 16}};
const DisplayModeSize kFullHdDesktop{1920, 1080, 32};

TEST(DisplayModeChoice, AModeIsTheDisplaysOwnOnlyWhereItsDriverReallySwitchesToIt) {
  struct Case {
    const char* driver;
    const std::vector<DisplayModeSize>& modes;
    DisplayModeSize desktop, wanted;
    bool real;
  } cases[] = {
      {"x11", kFullHd, kFullHdDesktop, {800, 600, 32}, true},
      {"x11", kFullHd, kFullHdDesktop, {800, 600, 16}, false},  // the other depth is the caller's
      {"x11", kOnlyFullHd, kFullHdDesktop, {800, 600, 32}, false},
      {"x11", kSixteenBits, {800, 600, 16}, {800, 600, 16}, true},
      {"x11", kSmall, {800, 600, 32}, {1024, 768, 32}, false},
      {"offscreen", {}, {}, {1024, 768, 32}, true},                 // no list: any size
      {"wayland", kFullHd, kFullHdDesktop, {800, 600, 32}, false},  // emulated: stretched
      {"wayland", kFullHd, kFullHdDesktop, {1280, 1024, 32}, false},
      {"wayland", kFullHd, kFullHdDesktop, {1920, 1080, 32}, true},
      {"wayland", kSmall, {800, 600, 32}, {800, 600, 32}, true},  // the output's own size
      {"wayland", kSmall, {800, 600, 32}, {800, 600, 16}, false},
      {"wayland", kSmall, {800, 600, 32}, {640, 480, 32}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::IsDisplayMode(c.driver, c.modes, c.desktop, c.wanted), c.real)
        << c.driver << " " << c.wanted.width << "x" << c.wanted.height << "x" << c.wanted.bits << " of "
        << c.modes.size() << " modes";
  }
}

}  // namespace
