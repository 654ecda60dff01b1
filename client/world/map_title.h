#pragma once
// Where a loading map's title goes: ui shows it in the HP window. ui
// registers the receiver at start-up; without one a title goes nowhere.

#include <string>

class gMapTitle {
 public:
  using Receiver = void (*)(const std::string& title);
  static void SetReceiver(Receiver receiver);
  // One title line's title, to the receiver.
  static void Show(const std::string& title);
};
