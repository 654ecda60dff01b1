#include "client/ui/ui_win_dlg.h"

namespace {
gUIWinDlg* g_instance = nullptr;
}

gUIWinDlg::gUIWinDlg() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinDlg::~gUIWinDlg() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinDlg* gUIWinDlg::GetInstance() { return g_instance; }

