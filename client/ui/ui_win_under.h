#pragma once
// The bottom bar. Home: only the quick slots and the selected skill that
// the skill hit report and the game keys read; no skin or buttons yet.

#include <array>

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
  // The skills of the quick slots F1 to F8, null when empty; not owned.
  std::array<const gSkillRecord*, 8> m_quickSlots{};
};
