#pragma once
// The character renderer. Home: only the refresh of the visible lists that
// the delayed item drop asks for; nothing is drawn or listed yet.

class gDrawChar {
 public:
  virtual ~gDrawChar() = default;
  static gDrawChar& GetInstance();

  // Rebuilds the visible character and ground-item lists (at once when forced).
  void RefreshDrawLists(int force);
};
