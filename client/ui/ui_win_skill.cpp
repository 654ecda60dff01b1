#include "client/ui/ui_win_skill.h"

#include "client/character/char_main_player.h"

namespace {
gUIWinSkill* g_instance = nullptr;
}

gUIWinSkill::gUIWinSkill() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinSkill::~gUIWinSkill() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinSkill* gUIWinSkill::GetInstance() { return g_instance; }


int gUIWinSkill::DrawHeldSkill() {
  if (IsShow() && m_heldSkill) return 1;
  m_heldSkill = nullptr;
  return 0;
}

int gUIWinSkill::GetItemBonus() {
  int bonus = 0;
  for (const auto& item : gCharMainPlayer::GetInstance().m_items)
    if (item->nWHERE == ITEM_WHERE_EQUIPPED) bonus += item->nAllSkills;
  return bonus;
}
