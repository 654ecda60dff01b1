#pragma once
// The character renderer. Home: only the list operations that the delayed
// item drop, the cell refresh and the game core ask for, and the overlay
// pass; nothing is drawn or listed yet.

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
};
