#pragma once
// The bottom bar. Home: only the selected skill that the skill hit report
// reads; no skin, slots or buttons yet.

#include "client/ui/ui_win.h"

struct gSkillRecord;

class gUIWinUnder : public gUIWin {
 public:
  // Registers itself as the one bottom bar.
  gUIWinUnder();
  ~gUIWinUnder() override;
  // The registered window, or null when none exists.
  static gUIWinUnder* GetInstance();

  // The skill of the selected quick slot, or null; a record of the main
  // player's skills, not owned.
  const gSkillRecord* m_selectedSkill = nullptr;
};
