#include "client/world/sfx_trigger_ctrl.h"

gSfxTriggerCtrl& gSfxTriggerCtrl::GetInstance() {
  static gSfxTriggerCtrl triggers;
  return triggers;
}
