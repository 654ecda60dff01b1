#pragma once
// The trade, bank, vendor and exit windows drawn from the sample data with
// the local game server's world: its characters, the sample inventory with
// the banked items, the helper's offer and the shop's two pages.

#include <functional>
#include <string>
#include <vector>

namespace ui_screenshot {

struct ItemWindowShot {
  std::string name;
  std::function<void()> draw;
};

// Loads the character scripts and places the world; then the shots in order.
std::vector<ItemWindowShot> ItemWindowShots(const std::function<void()>& drawInterface);

}  // namespace ui_screenshot
