/*
 * Remembers for each button where its last press landed, so that a release is judged by its press
 * and not by where the pointer is now.
 */
#include "platform/pointer_gate.h"

#include <algorithm>

namespace plat {

int PointerGate::Press(int button, bool onPicture, int clicks) {
  if (button < 0 || button >= kButtons) return 0;
  // A press in the bar, then one on the picture with `clicks` 2, sends 1: the game saw no first
  // press.
  const bool firstWentNowhere = lastPressDropped_[button];
  lastPressDropped_[button] = !onPicture;
  held_[button] = onPicture ? Held::OnPicture : Held::InBar;
  if (!onPicture) return 0;
  return clicks >= 2 && !firstWentNowhere ? 2 : 1;
}

bool PointerGate::Release(int button) {
  if (button < 0 || button >= kButtons) return false;
  const Held was = held_[button];
  held_[button] = Held::No;
  return was != Held::InBar;
}

bool PointerGate::Passes(bool onPicture) const {
  return onPicture || std::find(held_.begin(), held_.end(), Held::OnPicture) != held_.end();
}

void PointerGate::Reset() { held_ = {}; }

}  // namespace plat
