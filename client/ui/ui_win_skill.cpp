#include "client/ui/ui_win_skill.h"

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
