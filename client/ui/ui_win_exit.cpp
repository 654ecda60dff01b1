#include "client/ui/ui_win_exit.h"

namespace {
gUIWinExit* g_instance = nullptr;
}

gUIWinExit::gUIWinExit() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinExit::~gUIWinExit() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinExit* gUIWinExit::GetInstance() { return g_instance; }

