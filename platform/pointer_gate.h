#pragma once
// Which pointer events reach the game while its picture is shown scaled
// between black bars. The bars lie outside the game's client area, as the
// desktop lies around a window: a press there goes nowhere, and so does its
// release wherever it lands; motion and the wheel there go nowhere either,
// unless a button pressed on the picture is held, when the game follows the
// pointer to the picture's edge as a window that holds the pointer would.
// A second press counts as a double-click only when the first reached the
// game.

#include <array>

namespace plat {

class PointerGate {
 public:
  static constexpr int kButtons = 3;  // left, middle, right

  // What a press of `button` (0 to 2) sends with `clicks` as the window
  // system counted them: 0 nothing, 1 a press, 2 a double-click.
  int Press(int button, bool onPicture, int clicks);
  // Whether the release of `button` reaches the game.
  bool Release(int button);
  // Whether motion or a wheel turn with the pointer there reaches the game.
  bool Passes(bool onPicture) const;
  // Forgets the held buttons: their releases are not seen while away.
  void Reset();

 private:
  enum class Held { No, OnPicture, InBar };
  std::array<Held, kButtons> held_{};
  std::array<bool, kButtons> lastPressDropped_{};
};

}  // namespace plat
