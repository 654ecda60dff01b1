#include "client/ui/ui_win_hp.h"

namespace {
gUIWinHP* g_instance = nullptr;
}

gUIWinHP::gUIWinHP() {
  if (!g_instance) g_instance = this;
}

gUIWinHP::~gUIWinHP() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinHP* gUIWinHP::GetInstance() { return g_instance; }

void gUIWinHP::SetMapTitle(const std::string& title) {
  m_mapTitle = title;
  m_hpShown = 0;
  m_mpShown = 0;
}
