/*
 * Shows a simple effect at a world position, either by queueing a decal for the frame or by
 * steering an instance in the shared effect controller. The caller's id names that instance, so
 * repeated plays with one id move it instead of spawning another.
 */
#include "client/world/sfx_simple.h"

#include "client/world/draw_decal.h"
#include "client/world/effect_ctrl.h"

void gSfxDecal::Play(const float position[3]) const {
  // The whole texture index: its low byte alone would name another texture past 255.
  gDrawDecal::AddDecal(position, texture, size, size, 0, static_cast<std::uint8_t>(blendMode));
}

void gSfxSimple::Play(std::uint32_t id, const float position[3]) const {
  if (kind == kDecal) {
    if (decal) decal->Play(position);
    return;
  }
  if (kind != kEffect || !emx) return;
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  const int effectId = static_cast<int>(id);
  const gVector3 at(position[0], position[1], position[2]);
  if (effects.FindInstance(effectId) != -1)
    effects.MoveEffect(effectId, at);
  else
    effects.SpawnAt(emx->templateIndex, effectId, at, at);
}

void gSfxSimple::Stop(std::uint32_t id) const {
  // A decal is queued per play, so kind 0 has nothing to stop.
  if (kind != kEffect) return;
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  const int effectId = static_cast<int>(id);
  if (effects.FindInstance(effectId) != -1) effects.SetEnabled(effectId, 0);
}
