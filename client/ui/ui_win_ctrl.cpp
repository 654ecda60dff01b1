#include "client/ui/ui_win_ctrl.h"

gUIWinCtrl& gUIWinCtrl::GetInstance() {
  static gUIWinCtrl ctrl;
  return ctrl;
}
