#pragma once
// The skill window. Home: only what the mouse needs so far.

#include "client/ui/ui_win.h"

class gCharSkill;

class gUIWinSkill : public gUIWin {
 public:
  // Registers itself as the one skill window and starts hidden, as after Create.
  gUIWinSkill();
  ~gUIWinSkill() override;
  // The registered window, or null when none exists.
  static gUIWinSkill* GetInstance();

  // The held skill at the pointer, after every window: 1 while the window
  // is shown and holds one (home: no icon is drawn yet); else the held skill
  // is let go and 0.
  int DrawHeldSkill();

  // The skill levels that the equipped items add: the sum of their
  // all-skills bonus, the same for every skill.
  static int GetItemBonus();

  // The skill picked up with the mouse, or null; not owned.
  const gCharSkill* m_heldSkill = nullptr;
};
