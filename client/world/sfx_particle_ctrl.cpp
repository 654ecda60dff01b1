#include "client/world/sfx_particle_ctrl.h"

gSfxParticleCtrl& gSfxParticleCtrl::GetInstance() {
  static gSfxParticleCtrl weather;
  return weather;
}
