#pragma once
// The character renderer. Here: the two lists of what is near enough to
// draw (characters nearest the camera eye first, and ground items), rebuilt
// every 1.5 s or at once when forced, and the frame pass that refreshes
// them; the drawing of characters and overlays belongs to the renderer's
// own code. The mouse picks from the two lists and the character manager
// advances exactly the listed characters.

#include <cstddef>
#include <vector>

#include "client/character/char_ctrl.h"

class gDrawChar {
 public:
  // At most this many characters are kept.
  static constexpr std::size_t kMaxListedChars = 1023;

  virtual ~gDrawChar() = default;
  static gDrawChar& GetInstance();

  // Outside the game state both lists are emptied first. With force 0 the
  // countdown runs down by the frame time until it is below 0; then (or
  // when forced) it restarts at 1.5 s and both lists are rebuilt.
  void RefreshDrawLists(int force);
  // Empties both visible lists.
  void ClearDrawLists();
  // The frame pass of the characters: refreshes the lists when due.
  void Render();
  // Names, hit-point bars, damage numbers and the picked item's mark.
  void DrawOverlay();

  // What is near enough to draw, borrowed from the character manager: the
  // characters in drawing order and the ground items.
  std::vector<gCharInst*> m_visibleChars;
  std::vector<gCharCtrl::GroundItem*> m_visibleGroundItems;
  float m_listCountdown = 0;  // seconds until the lists are rebuilt

 private:
  void BuildCharList();
  void BuildGroundItemList();
};
