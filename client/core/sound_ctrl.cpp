#include "client/core/sound_ctrl.h"

gSoundCtrl& gSoundCtrl::GetInstance() {
  static gSoundCtrl ctrl;
  return ctrl;
}

int gSoundCtrl::Init(int) { return 1; }
void gSoundCtrl::Shutdown() {}
int gSoundCtrl::Play(const std::string&, int) { return 1; }
