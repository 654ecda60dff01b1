#include "client/character/char_inst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/character/char_anim_set.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"

namespace {

// A young number pair takes the next hit's damage.
constexpr float kMergeAge = 64.0f;

// Merged numbers stop here: they show whole and read back without overflow.
constexpr int kMaxDamage = 999999999;

int ParseDamage(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }
int Merged(const std::string& text, std::uint16_t damage) { return std::min(ParseDamage(text) + damage, kMaxDamage); }
std::string DamageString(int value) { return value ? std::to_string(value) : std::string(); }

}  // namespace

void gCharInst::FaceTarget(const gCharInst& other, int) {
  const float dx = other.m_pos.x - m_pos.x;
  const float dz = other.m_pos.z - m_pos.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length == 0) return;
  const float angle = std::acos(dz / length);
  m_facing = dx < 0 ? -angle : angle;
}

void gCharInst::FacePoint(const gVector3& point) {
  const float dx = point.x - m_pos.x;
  const float dz = point.z - m_pos.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0)) return;
  const float angle = std::acos(std::clamp(dz / length, -1.0f, 1.0f));
  m_facing = dx < 0 ? -angle : angle;
}

void gCharInst::UpdateGroundHeight() {
  float height = 0;
  if (gMapCtrl::GetInstance().GetTerrainHeight(m_pos.x, m_pos.z, &height)) m_pos.y = height;
}

void gCharInst::AddDamageText(std::uint16_t hpDamage, std::uint16_t mpDamage) {
  if (!m_damageTexts.empty() && m_damageTexts.back().age <= kMergeAge) {
    DamageText& last = m_damageTexts.back();
    const int hp = Merged(last.hp, hpDamage);
    const int mp = Merged(last.mp, mpDamage);
    if (hp + mp > 0) {
      last.hp = DamageString(hp);
      last.mp = DamageString(mp);
    }
    return;
  }
  DamageText text;
  if (hpDamage == 0 && mpDamage == 0) {
    text.hp = "miss";
  } else {
    text.hp = DamageString(hpDamage);
    text.mp = DamageString(mpDamage);
  }
  m_damageTexts.push_back(text);
}

void gCharInst::PlayHitEffect(int, const gCharSkill*, int) {}

int gCharInst::HitEffectKind() const {
  constexpr std::size_t kPlayerHitEffect = 80, kNpcHitEffect = 65;
  if (m_playerRecord) return (*m_playerRecord)[kPlayerHitEffect];
  if (m_npcRecord) return (*m_npcRecord)[kNpcHitEffect];
  return -1;
}

// --- What the renderer draws and keeps with a character ---

gCharInst::~gCharInst() {
  for (const std::int32_t id : m_boneEffectIds) gSfxEffectCtrl::GetInstance().StopEffect(id);
}

float gCharInst::FrameInAnim() const {
  if (!m_anim || m_anim->keyCount <= 0) return 0;
  const float wrapped = std::fmod(m_frame, static_cast<float>(m_anim->keyCount));
  return wrapped >= 0 ? wrapped : 0;
}

void gCharInst::UpdateSound() {}
