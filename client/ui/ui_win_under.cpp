#include "client/ui/ui_win_under.h"

namespace {
gUIWinUnder* g_instance = nullptr;
}

gUIWinUnder::gUIWinUnder() {
  if (!g_instance) g_instance = this;
}

gUIWinUnder::~gUIWinUnder() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinUnder* gUIWinUnder::GetInstance() { return g_instance; }
