#include "client/ui/ui_win_trade.h"

namespace {
gUIWinTrade* g_instance = nullptr;
}

gUIWinTrade::gUIWinTrade() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinTrade::~gUIWinTrade() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinTrade* gUIWinTrade::GetInstance() { return g_instance; }

