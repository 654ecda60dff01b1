// A drawn character's share of the frame: the bone effects of its parts
// and its weapon trails before the draw passes, its hit shake and trails
// cut and its texts aged after them. The draw passes only read the result.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "client/character/char_anim_set.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/world/effect_ctrl.h"

namespace {

constexpr int IT_WARRIOR_ONEHAND = 5, IT_WARRIOR_SPEAR = 8, IT_MAGE_WAND = 10, IT_MAGE_STAFF = 11;
constexpr float kUpright = -1.5707f;  // radians about x: the meshes are modelled with z up
constexpr float kDegreesToRadians = 0.0174532f;
constexpr float kMaxTilt = 10.0f;
constexpr float kTiltRaise = 4.0f;
constexpr float kShakeDecay = 50.0f;  // degrees a second
constexpr std::uint32_t kSpeechMs = 10000;
constexpr float kDamageRise = 260.0f;  // layout units a second
constexpr float kDamageEnd = 130.0f;

// Kinds 5 to 8, 10 and 11 leave a trail. Kind 9 falls in the gap between the range and the two
// single tests, so it leaves none.
bool LeavesTrailKind(int kind) {
  return (kind >= IT_WARRIOR_ONEHAND && kind <= IT_WARRIOR_SPEAR) || kind == IT_MAGE_WAND || kind == IT_MAGE_STAFF;
}

// Bones named by an item need not exist in the animation set being played, so the number is
// checked against this set before a frame is fetched for it.
bool HasBone(const gCharAnimSet& set, int bone) {
  return bone >= 0 && static_cast<std::size_t>(bone) < set.bones.size();
}

// The 3 x 3 part of a rotation applied to a direction (no division).
gVector3 Rotate(const gMatrix& r, const gVector3& v) {
  // The matrix is stored with the image of the x axis in m[0..2], of y in m[4..6] and of z in
  // m[8..10]. The translation is not read, so callers add the position themselves.
  const float* m = r.m;
  return gVector3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                  m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

gVector3 PosePoint(const gCharKey& key, const gVector3& local) { return Rotate(key.worldRot, local) + key.worldPos; }

void RotateAboutX(gVector3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float y = v.y * c - v.z * s, z = v.y * s + v.z * c;
  v.y = y, v.z = z;
}

void RotateAboutY(gVector3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = v.x * c + v.z * s, z = v.z * c - v.x * s;
  v.x = x, v.z = z;
}

// Keeps the newest pairs up to the first one faded out on every channel,
// and at most the cap.
void TrimTrail(std::vector<gVector3>& trail, const std::vector<std::array<float, 4>>& colours) {
  // Colour i belongs to the i-th newest pair, while the trail itself keeps its oldest points in
  // front. With 6 pairs and the first fully faded colour at i = 3, keep becomes 4 (if the cap
  // allows it) and 2 pairs, that is 4 points, go from the front. The faded pair itself stays, so
  // the trail still runs out to nothing.
  std::size_t keep = colours.size();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& c = colours[i];
    if (c[0] <= 0 && c[1] <= 0 && c[2] <= 0 && c[3] <= 0) {
      keep = i + 1;
      break;
    }
  }
  keep = std::min(keep, gCharInst::kMaxTrailPairs);
  const std::size_t pairs = trail.size() / 2;
  if (pairs > keep) trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>((pairs - keep) * 2));
}

}  // namespace

// The shake is not limited where it decays, so it may be negative or above 10 degrees here. A
// shake of 20 holds the full tilt for 0.2 seconds and then sinks to 0 in another 0.2; negative
// values mean no tilt.
float gCharInst::Tilt() const { return std::clamp(m_hitShake, 0.0f, kMaxTilt); }

gVector3 gCharInst::ModelToWorld(const gVector3& point, float tilt) const {
  // The order of the turns matters: shift and tilt happen in model space, then the model is stood
  // up, turned to its facing and moved. With no tilt the model point (0, 0, 1) ends one unit above
  // m_pos. The shift is along model y, which the upright turn makes nearly straight backwards from
  // the facing, 40 units at full tilt.
  gVector3 v = point + gVector3(0, tilt * kTiltRaise, 0);
  RotateAboutX(v, -tilt * kDegreesToRadians);
  RotateAboutX(v, kUpright);
  RotateAboutY(v, m_facing);
  return m_pos + v;
}

void gCharInst::UpdateBoneEffects(float time, const gCharItem& item, float tilt, int oneHandsBefore) {
  const gCharAnimSet* set = m_anim;
  if (!set) return;
  const bool dying = gCharInstAct(this).IsDie() != 0;
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  // The first pass after dying switches the remembered effects back on before they are played
  // again below.
  if (!dying && m_boneEffectsStopped) {
    for (const std::int32_t id : m_boneEffectIds) effects.SetEnabled(id, 1);
    m_boneEffectsStopped = false;
  }
  const int weaponBone = item.WeaponBone(oneHandsBefore);
  int k = 0;
  for (const std::unique_ptr<gCharBoneFX>& effect : item.boneEffects) {
    // An item that hangs whole on a hand tip takes all its effects along to that bone; otherwise
    // each effect follows its own bone.
    const int bone = weaponBone != -1 ? weaponBone : effect->bone;
    if (!HasBone(*set, bone)) continue;
    const gCharKey& key = set->GetFrame(time, bone);
    const gVector3 local = PosePoint(key, gVector3(effect->offset[0], effect->offset[1], effect->offset[2]));
    const gVector3 world = ModelToWorld(local, tilt);
    std::int32_t id = 0;
    if (effect->kind == gSfxSimple::kEffect) {
      // A server's handle may be any 32 bits: the id wraps as a 32-bit value.
      id = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) + static_cast<std::uint32_t>(m_handle) * 10u);
      // This runs again and again for the same effect, so an id is remembered only once. Handle 7
      // gives its first effect id 70 and the next 71; other effect kinds keep id 0 and do not
      // advance k.
      if (std::find(m_boneEffectIds.begin(), m_boneEffectIds.end(), id) == m_boneEffectIds.end())
        m_boneEffectIds.push_back(id);
      ++k;
    }
    if (dying) {
      effect->Stop(id);
      m_boneEffectsStopped = true;
    } else {
      const float at[3] = {world.x, world.y, world.z};
      effect->Play(id, at);
    }
  }
}

bool gCharInst::LeavesTrail() const { return m_anim && m_anim->trailBrightness != 0; }

// Weapon 0 uses m_trailB and weapon 1 m_trailA, the same pairing as the local arrays in
// RecordTrail and CutTrails; all three must change together.
const std::vector<gVector3>& gCharInst::Trail(int weapon) const { return weapon == 0 ? m_trailB : m_trailA; }

void gCharInst::RecordTrail(float time) {
  // An animation without trail brightness drops both trails, so the next swing does not join on to
  // points of an earlier one.
  if (!LeavesTrail()) {
    m_trailA.clear();
    m_trailB.clear();
    return;
  }
  const gCharAnimSet& set = *m_anim;
  const gCharItem* weapons[2] = {nullptr, nullptr};
  const int held = gCharInstAct(this).GetWeapons(&weapons[0], &weapons[1]);
  std::vector<gVector3>* trails[2] = {&m_trailB, &m_trailA};
  for (int i = 0; i < held; ++i) {
    const gCharItem* weapon = weapons[i];
    if (!weapon || !weapon->mesh || !LeavesTrailKind(weapon->mesh->kind)) continue;
    const int bone = set.FindBone(i == 0 ? "R_Hand_tip" : "L_Hand_tip");
    if (bone == -1) continue;
    const gCharKey& key = set.GetFrame(time, bone);
    const gVector3 inner = key.worldPos;
    // Each record is one pair: the hand tip and the point header2.z along the bone's own z axis.
    // Both are always pushed together, as the trimming counts points in twos.
    const gVector3 outer = PosePoint(key, gVector3(0, 0, weapon->mesh->header2.z));
    // Tilt 0 keeps the hit shake out of the trail.
    trails[i]->push_back(ModelToWorld(inner, 0));
    trails[i]->push_back(ModelToWorld(outer, 0));
  }
}

void gCharInst::CutTrails() {
  if (!LeavesTrail()) return;
  const int held = gCharInstAct(this).GetWeapons(nullptr, nullptr);
  std::vector<gVector3>* trails[2] = {&m_trailB, &m_trailA};
  std::vector<std::array<float, 4>> colours;
  for (int i = 0; i < held; ++i) {
    std::vector<gVector3>& trail = *trails[i];
    // A single pair spans no strip yet, so there is nothing to cut.
    if (trail.size() <= 2) continue;
    m_anim->TrailColours(trail.size() / 2, colours);
    TrimTrail(trail, colours);
  }
}

void gCharInst::DecayHitShake() { m_hitShake -= frameSeconds * kShakeDecay; }

bool gCharInst::Speaking(bool underPointer) const { return underPointer || frameStartMs - m_speechTime <= kSpeechMs; }

void gCharInst::AgeTexts(bool underPointer) {
  if (!Speaking(underPointer)) m_speech.clear();
  for (std::size_t i = 0; i < m_damageTexts.size();) {
    DamageText& text = m_damageTexts[i];
    // A text climbs 260 units a second and so lasts about half a second before it reaches 130. An
    // age of -1 or less also removes it. After an erase the index stays, because the next text has
    // moved into this place.
    if (text.age > -1.0f && text.age < kDamageEnd) {
      text.age += frameSeconds * kDamageRise;
      ++i;
    } else {
      m_damageTexts.erase(m_damageTexts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
