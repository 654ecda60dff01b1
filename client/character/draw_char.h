#pragma once
// The character renderer. Home: only the list operations that the delayed
// item drop, the cell refresh and the game core ask for, and the overlay
// pass; nothing is drawn or listed yet. The mouse picks from the two lists.

#include <vector>

#include "client/character/char_ctrl.h"

class gDrawChar {
 public:
  virtual ~gDrawChar() = default;
  static gDrawChar& GetInstance();

  // Rebuilds the visible character and ground-item lists (at once when forced).
  void RefreshDrawLists(int force);
  // Empties both visible lists.
  void ClearDrawLists();
  // Names, hit-point bars, damage numbers and the picked item's mark.
  void DrawOverlay();

  // What is near enough to draw, borrowed from the character manager: the
  // characters in drawing order and the ground items.
  std::vector<gCharInst*> m_visibleChars;
  std::vector<gCharCtrl::GroundItem*> m_visibleGroundItems;
};
