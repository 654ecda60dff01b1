#include "client/world/effect_ctrl.h"

CEffectCtrl::CEffectCtrl() = default;
CEffectCtrl::~CEffectCtrl() = default;

int CEffectCtrl::FindTemplateByName(const std::string&) const { return -1; }
int CEffectCtrl::FindInstance(int) const { return -1; }
int CEffectCtrl::StopEffect(int) { return 0; }
void CEffectCtrl::MoveEffect(int, const gVector3&) {}
int CEffectCtrl::SetEnabled(int, int) { return 0; }

gSfxEffectCtrl& gSfxEffectCtrl::GetInstance() {
  static gSfxEffectCtrl instance;
  return instance;
}

void gSfxEffectCtrl::SpawnAt(int, int, const gVector3&, const gVector3&) {}
