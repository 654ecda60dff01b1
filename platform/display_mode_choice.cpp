/*
 * Decides whether a full-screen mode belongs to the display by comparing width, height and bits
 * exactly with the listed modes.
 */
#include "platform/display_mode_choice.h"

#include <algorithm>

namespace plat {
namespace {

bool SameMode(const DisplayModeSize& a, const DisplayModeSize& b) {
  return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

}  // namespace

bool IsDisplayMode(bool compositorEmulatesModes, const std::vector<DisplayModeSize>& modes,
                   const DisplayModeSize& desktop, const DisplayModeSize& wanted) {
  if (modes.empty()) return true;
  const bool listed =
      std::any_of(modes.begin(), modes.end(), [&](const DisplayModeSize& m) { return SameMode(m, wanted); });
  // On a 1920x1080x32 desktop, a listed 1280x720x32 is refused here but accepted below.
  if (compositorEmulatesModes) return listed && SameMode(desktop, wanted);
  return listed;
}

}  // namespace plat
