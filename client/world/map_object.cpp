#include "client/world/map_object.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/script_base.h"
#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_object_prop.h"
#include "client/world/view.h"
#include "platform/process_reset.h"
#include "platform/random.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSoundRangeSq = 1000000.0f;  // 1000 units
// Emitter ids are drawn 0..32767; a taken one moves up by this until free.
constexpr int kEffectIdStep = 32768;
// The phase's margin below the last frame, as the drawing tests it.
constexpr float kPhaseMargin = 0.0001f;

gMapEmitterEffects* g_emitterEffects = nullptr;

int FrameCount(const gMapMesh& mesh) { return static_cast<int>(mesh.parts.size()); }

}  // namespace

int gMapEmitterEffects::FindTemplateByName(const std::string& name) {
  return gSfxEffectCtrl::GetInstance().FindTemplateByName(name);
}

void gMapEmitterEffects::SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target) {
  gSfxEffectCtrl::GetInstance().SpawnAt(templateIndex, id, position, target);
}

int gMapEmitterEffects::SetEnabled(int id, int enabled) {
  return gSfxEffectCtrl::GetInstance().SetEnabled(id, enabled);
}

gMapEmitterEffects& gMapEmitterEffects::Current() {
  static gMapEmitterEffects controller;
  return g_emitterEffects ? *g_emitterEffects : controller;
}

void gMapEmitterEffects::Use(gMapEmitterEffects* effects) { g_emitterEffects = effects; }
const plat::ProcessReset kReset(plat::Floor::kWorld, "gMapEmitterEffects", [] { gMapEmitterEffects::Use(nullptr); });

gMapObject::gMapObject() : lastCheckMs(frameStartMs) {}
gMapObject::~gMapObject() = default;
gMapObject::gMapObject(gMapObject&&) noexcept = default;
gMapObject& gMapObject::operator=(gMapObject&&) noexcept = default;

int gMapObject::InterpolateFrames(std::span<float> out, float t) const {
  if (!meshInst || !meshInst->mesh || meshInst->mesh->parts.empty()) return 0;
  const std::vector<gMapMeshPart>& parts = meshInst->mesh->parts;
  const gMapMeshPart& first = parts[0];
  const std::size_t floats = first.positions.size();
  if (out.size() < floats) return 0;
  if (t == -1.0f) t = meshInst->phase;

  const bool inRange = std::isfinite(t) && t >= 0 && t < static_cast<float>(parts.size() - 1);
  const std::size_t i = inRange ? static_cast<std::size_t>(t) : 0;
  if (!inRange || parts[i].positions.size() != floats || parts[i + 1].positions.size() != floats) {
    std::copy(first.positions.begin(), first.positions.end(), out.begin());
    return static_cast<int>(floats / 3);
  }
  const float f = static_cast<float>(std::fmod(t, 1.0f));
  const std::vector<float>& a = parts[i].positions;
  const std::vector<float>& b = parts[i + 1].positions;
  for (std::size_t k = 0; k < floats; ++k) out[k] = (1 - f) * a[k] + f * b[k];
  return static_cast<int>(floats / 3);
}

void gMapObject::AdvancePhase(float seconds) {
  if (!meshInst || !meshInst->mesh) return;
  const float span = static_cast<float>(FrameCount(*meshInst->mesh) - 1);
  if (span <= 0) {
    meshInst->phase = 0;
    return;
  }
  float phase = meshInst->phase + seconds * meshInst->rate;
  if (!std::isfinite(phase)) phase = 0;
  if (phase + kPhaseMargin > span) phase = 0;  // the end starts over
  if (phase < 0) {
    phase = std::fmod(phase, span) + span;  // running backwards wraps to the end
    if (!(phase >= 0 && phase < span)) phase = 0;
  }
  meshInst->phase = phase;
}

void gMapObject::UpdateSound() {
  if (kind != MAP_OBJECT_MESH || !meshInst || !meshInst->mesh) return;
  const gVector3* me = gView::GetInstance().OwnPosition();
  if (!me) return;
  const float dx = me->x - position.x;
  const float dz = me->z - position.z;
  if (dx * dx + dz * dz >= kSoundRangeSq) {
    if (sound) sound->Release();
    sound = nullptr;
    return;
  }
  const std::string& name = meshInst->mesh->soundName;
  if (name.empty()) return;
  if (sound && sound->IsPlaying()) return;
  sound = gSoundCtrl::GetInstance().Play3D(name, position, 1);
}

void gMapObject::StartEmxProp() {
  UpdateSound();
  if (!IsEmitter()) return;
  if (effect) {
    if (effect->hasTemplate) gMapEmitterEffects::Current().SetEnabled(effect->effectId, 1);
    return;
  }
  BindEffect();
  if (!effect->hasTemplate) return;
  gMapEmitterEffects& effects = gMapEmitterEffects::Current();
  effects.SpawnAt(effect->templateIndex, effect->effectId, position, position);
  effects.SetEnabled(effect->effectId, 1);
}

void gMapObject::StopEmxProp() {
  UpdateSound();
  if (!IsEmitter() || !effect || !effect->hasTemplate) return;
  gMapEmitterEffects::Current().SetEnabled(effect->effectId, 0);
}

void gMapObject::BindEffect() {
  effect = std::make_unique<gMapEffectBinding>();
  for (int i = 0; i < static_cast<int>(script->lines.size()); ++i) {
    const gScriptLine& line = script->lines[static_cast<std::size_t>(i)];
    if (line.keyword != "emx_prop" || line.args.size() != 1) continue;
    effect->hasTemplate = true;
    effect->templateIndex = gMapEmitterEffects::Current().FindTemplateByName(script->GetString(i, 0));
    effect->effectId = plat::Rand();
  }
  if (!effect->hasTemplate) return;
  // Id 0 addresses nobody, and a shared id would switch the other's effect.
  int id = effect->effectId;
  while (id == 0 || EffectIdTaken(id)) {
    if (id > INT_MAX - kEffectIdStep) {
      effect->hasTemplate = false;  // no free id left: never spawned
      return;
    }
    id += kEffectIdStep;
  }
  effect->effectId = id;
}

bool gMapObject::EffectIdTaken(int id) const {
  for (const gMapObject& other : gMapObjectProp::GetInstance().objects)
    if (&other != this && other.effect && other.effect->hasTemplate && other.effect->effectId == id) return true;
  return false;
}

const gMapMesh* gMapObject::DrawnMesh() const {
  if (kind != MAP_OBJECT_MESH || !meshInst || !meshInst->mesh) return nullptr;
  const gMapMesh* mesh = meshInst->mesh;
  return mesh->parts.empty() ? nullptr : mesh;
}

gVector3 gMapObject::ToWorld(const gVector3& meshPoint) const {
  gVector3 p = meshPoint;
  if (yaw != 0) p.RotateY(static_cast<float>(yaw) * kDegreesToRadians);
  return p + position;
}

int gMapObject::TransformVertices(std::span<float> out) const {
  if (!meshInst || !meshInst->mesh || meshInst->mesh->parts.empty()) return 0;
  const gMapMeshPart& part = meshInst->mesh->parts[0];
  if (out.size() < part.positions.size()) return 0;
  for (std::size_t k = 0; k + 2 < part.positions.size(); k += 3) {
    const gVector3 p = ToWorld(gVector3(part.positions[k], part.positions[k + 1], part.positions[k + 2]));
    out[k] = p.x;
    out[k + 1] = p.y;
    out[k + 2] = p.z;
  }
  return static_cast<int>(part.positions.size() / 3);
}
