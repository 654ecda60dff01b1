#include "client/world/sfx_simple.h"

#include "client/world/draw_decal.h"
#include "client/world/effect_ctrl.h"

void gSfxSimple::Play(int id, const float position[3]) const {
  if (kind == kDecal && decal) {
    gDrawDecal::AddDecal(position, decal->texture & 0xFF, decal->size, decal->size, 0,
                         static_cast<std::uint8_t>(decal->blendMode & 0xFF));
  } else if (kind == kEffect && emx) {
    gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
    const gVector3 at(position[0], position[1], position[2]);
    if (effects.FindInstance(id) != -1)
      effects.MoveEffect(id, at);
    else
      effects.SpawnAt(emx->templateIndex, id, at, at);
  }
}

void gSfxSimple::Stop(int id) const {
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  if (kind == kEffect && effects.FindInstance(id) != -1) effects.SetEnabled(id, 0);
}
