#include "client/character/char_inst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/character/char_ctrl.h"
#include "client/core/frame_time.h"
#include "client/core/util.h"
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

// ---- Movement, size, equipment and voice used by the message handlers ----

namespace {

constexpr float kTurnSpeed = 10.0f;  // radians a second
constexpr float kHalfTurn = 3.1415758f;
constexpr float kFullTurn = 6.2831516f;

std::uint16_t RecordU16(const gCharInst::PlayerRecord& record, std::size_t at) {
  return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

}  // namespace

float gCharInst::DirectionAngle(float dx, float dz) {
  const float length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0)) return 0;
  const float angle = std::acos(std::clamp(dz / length, -1.0f, 1.0f));
  return dx < 0 ? -angle : angle;
}

void gCharInst::SetDirection(float dx, float dz, int smooth) {
  const float target = DirectionAngle(dx, dz);
  if (!smooth) {
    m_facing = target;
    return;
  }
  float diff = std::fmod(m_facing - target, 360.0f);
  if (diff > kHalfTurn) diff -= kFullTurn;
  if (diff < -kHalfTurn) diff += kFullTurn;
  const float step = std::min(frameSeconds * kTurnSpeed, std::fabs(diff));
  if (diff > 0 && diff <= kHalfTurn)
    m_facing -= step;
  else if (diff < 0 && diff >= -kHalfTurn)
    m_facing += step;
  else
    m_facing = target;
}

int gCharInst::SetPlayerRecord(const PlayerRecord& record) {
  constexpr std::size_t kX = 26, kZ = 28;
  constexpr std::size_t kSlots[] = {38, 30, 46, 50, 54, 58, 34, 42};
  if (!m_playerRecord) m_playerRecord = std::make_unique<PlayerRecord>();
  *m_playerRecord = record;
  m_handle = static_cast<std::int32_t>(record[0] | (record[1] << 8) | (record[2] << 16) |
                                       (static_cast<std::uint32_t>(record[3]) << 24));
  m_pos.x = RecordU16(record, kX);
  m_pos.z = RecordU16(record, kZ);
  m_attachments.clear();
  for (const std::size_t slot : kSlots) {
    const int index = RecordU16(record, slot);
    if (index < 1) continue;
    const gCharItem* item = gCharCtrl::GetInstance().FindCharItem(index);
    if (!item) gUtil::FatalError(1, "[E1028] 캐릭터 아이템 검색 실패 = %i", index);
    m_attachments.push_back(Attachment{item, record[slot + 2]});
  }
  return 1;
}
