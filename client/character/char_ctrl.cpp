#include "client/character/char_ctrl.h"

gCharCtrl& gCharCtrl::GetInstance() {
  static gCharCtrl ctrl;
  return ctrl;
}
