#pragma once
// The bottom bar. Home: only the quick slots and the selected skill that
// the skill hit report and the game keys read; no skin or buttons yet.

#include <array>

#include "client/ui/ui_win.h"

#include <cstdint>

struct gPlayerItem;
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
  // The potion slots of kinds 2, 3 and 4: the record shown and the summed
  // count, set by the main player.
  std::array<gPlayerItem*, 3> m_potionItems{};
  std::array<std::uint32_t, 3> m_potionTotals{};
};
