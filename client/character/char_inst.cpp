/*
 * Runs a single character: its pose, movement, fighting, death, sounds, worn items and the texts
 * over its head. UpdateFrame drives it each frame: it advances m_frame, hands the current pose to
 * MoveStep, AttackStep, SkillStep or DieStep, and then settles what happens once the animation has
 * run out. SetAnimType picks the animation set for a pose and restarts the frame count, its effect
 * and its sound when the pose changes. Server records are kept as raw bytes and read by offset,
 * and the worn items are rebuilt from them. The own character also reports its position to the
 * server and carries the sound listener.
 */
#include "client/character/char_inst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"
#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/sound_ctrl.h"
#include "client/core/sound_record.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"
#include "client/world/map_tile_prop.h"
#include "platform/process_reset.h"
#include "platform/random.h"

namespace {

// A young number pair takes the next hit's damage.
constexpr float kMergeAge = 64.0f;

// Merged numbers stop here: they show whole and read back without overflow.
constexpr int kMaxDamage = 999999999;

// Player and NPC records both hold the name right after the four handle bytes, so FieldName serves
// both.
constexpr std::size_t kNameAt = 4, kNameBytes = 20;
constexpr std::size_t kPlayerHitEffect = 80, kNpcKind = 26, kNpcHeight = 60, kNpcHitSound = 64, kNpcHitEffect = 65;

constexpr float kTurnPerSecond = 10.0f;
constexpr float kHalfTurn = 3.1415758f;
constexpr float kFullTurn = 6.2831516f;

constexpr int kBodyParts = 5;
constexpr float kPlayerRadius = 60.0f, kPlayerHeight = 200.0f;

// Equipment slots of the player record in attaching order: the right (34)
// and left (42) weapons last, so they are the first and second weapon.
constexpr std::size_t kEquipmentSlots[] = {38, 30, 46, 50, 54, 58, 34, 42};

constexpr std::uint32_t kForcedReturnMs = 16000;
// Sinking ends at the age past which PurgeDeadNpcs may delete the corpse; ten seconds at 30 units
// a second take it 300 units down.
constexpr std::uint32_t kSinkFromMs = 2000, kSinkUntilMs = 12000;
constexpr float kSinkPerSecond = 30.0f;

// The text "miss" reads as 0, so damage merged into a miss replaces the word with the number.
int ParseDamage(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }
// The text holds at most kMaxDamage and the new hit at most 65,535, so the sum fits an int before
// it is capped.
int Merged(const std::string& text, std::uint16_t damage) { return std::min(ParseDamage(text) + damage, kMaxDamage); }
std::string DamageString(int value) { return value ? std::to_string(value) : std::string(); }

std::uint16_t U16(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A name field read within its bytes.
std::string FieldName(const std::uint8_t* record) {
  // strnlen stops at the field's end, so a name that fills all 20 bytes without a terminator is
  // still read correctly.
  const char* text = reinterpret_cast<const char*>(record + kNameAt);
  return std::string(text, strnlen(text, kNameBytes));
}

CEffectCtrl& Effects() { return gSfxEffectCtrl::GetInstance(); }

// A random id that no live effect has.
int FreeEffectId() {
  int id = plat::Rand();
  while (Effects().FindInstance(id) >= 0) id = plat::Rand();
  return id;
}

float FrameCount(const gCharAnimSet* anim) { return anim ? static_cast<float>(anim->keyCount) : 0.0f; }
bool PastLastFrame(const gCharInst& c) { return c.m_anim && c.m_frame > FrameCount(c.m_anim) - 1; }

// The arrival tolerance of a step grows as the frame rate drops.
float ArrivalTolerance(float step) {
  // The result is always larger than the step, so a path point counts as reached before a long
  // step can jump over it. At 12 frames a second a step of 25 gives 45.
  if (framesPerSecond > 15) return step + 10;
  if (framesPerSecond > 10) return step + 20;
  if (framesPerSecond > 5) return step + 50;
  return step + 100;
}

const char* HitSound(const gCharInst& c) {
  static const char* const kSounds[] = {"cs_bone1.ssx",   "cs_bone2.ssx",   "cs_flesh_s.ssx", "cs_flesh_h.ssx",
                                        "cs_metal_s.ssx", "cs_metal_h.ssx", "cs_player.ssx"};
  if (c.m_type != CT_NPC || !c.m_npcRecord) return "cs_player.ssx";
  const std::uint8_t kind = (*c.m_npcRecord)[kNpcHitSound];
  // The record's byte indexes the table directly, so values from 7 up take the player sound
  // instead of reading beyond it.
  return kind < std::size(kSounds) ? kSounds[kind] : "cs_player.ssx";
}

// The hit effect templates, looked up once.
// Looked up at the first hit.
std::optional<std::array<int, 4>>& HitTemplates() {
  static std::optional<std::array<int, 4>> templates;
  return templates;
}

int HitEffectTemplate(int kind) {
  std::optional<std::array<int, 4>>& templates = HitTemplates();
  // The optional records that the lookup was done, not that it succeeded: a template not found
  // stays negative, and PlayHitEffect tests for that.
  if (!templates)
    templates = {Effects().FindTemplateByName("flash.emx"), Effects().FindTemplateByName("war_fire.emx"),
                 Effects().FindTemplateByName("war_ice.emx"), Effects().FindTemplateByName("war_lighting.emx")};
  // Kinds 1 to 3 choose fire, ice and lightning; all others, including the -1 of a character
  // without a record, give the plain flash.
  return kind >= 1 && kind <= 3 ? (*templates)[kind] : (*templates)[0];
}

bool IsOwn(const gCharInst* c) { return gCharMainPlayer::GetInstance().GetCharInst() == c; }

}  // namespace

void gCharInst::ResetForTest() { HitTemplates().reset(); }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharInst", &gCharInst::ResetForTest);

float gCharInst::AngleOf(float dx, float dz) {
  // Angle 0 looks along +z and a quarter turn along +x; a negative dx gives a negative angle. The
  // clamp keeps rounding from pushing the ratio outside what acos accepts. With both inputs 0 the
  // result is a quarter turn, not 0.
  float length = std::sqrt(dx * dx + dz * dz);
  if (length == 0) length = 1;
  const float angle = std::acos(std::clamp(dz / length, -1.0f, 1.0f));
  return dx < 0 ? -angle : angle;
}

gCharInst::~gCharInst() {
  for (const std::int32_t id : m_boneEffectIds) Effects().StopEffect(id);
  m_voice.Release();
}

std::string gCharInst::Name() const {
  if (m_playerRecord) return FieldName(m_playerRecord->data());
  if (m_npcRecord) return FieldName(m_npcRecord->data());
  return "NONAME";
}

gCharAnimSet* gCharInst::FindAnim(int type) const {
  for (gCharAnimSet* anim : m_anims)
    if (anim->type == type) return anim;
  return nullptr;
}

int gCharInst::SetAnimType(int type) {
  if (gCharAnimSet* anim = FindAnim(type)) {
    // Must run before m_animType is assigned, because it compares the new pose with the old one to
    // see whether anything changed.
    ChangeAnimEffect(anim, type);
    m_anim = anim;
    if (type != m_animType) {
      m_frame = 0;
      m_animType = type;
      // Comes after m_anim, m_frame and m_animType are set, since UpdateSound reads all three to
      // choose the sound.
      UpdateSound();
    }
    return 1;
  }
  if (m_anims.empty()) {
    // Unanimated: the pose is kept as the character's state, nothing plays.
    if (type != m_animType) m_frame = 0;
    m_animType = type;
    return 0;
  }
  // The character has animations but none for this pose. The first set stands in, and AT_NOTUSE
  // makes the next request for a real pose count as a change.
  m_animType = AT_NOTUSE;
  m_frame = 0;
  m_anim = m_anims.front();
  return 0;
}

void gCharInst::ChangeAnimEffect(const gCharAnimSet* anim, int type) {
  if (type == m_animType) return;
  if (m_animEffect != -1) Effects().StopEffect(m_animEffect);
  m_animEffect = -1;
  if (anim->effectTemplate < 0) return;
  // The effect gets an id of its own so that UpdateFrame can move it along with the character and
  // the next change of pose can stop it.
  m_animEffect = FreeEffectId();
  // A point one unit ahead along the facing gives the effect its direction.
  const gVector3 ahead(m_pos.x + std::sin(m_facing), m_pos.y, m_pos.z + std::cos(m_facing));
  gSfxEffectCtrl::GetInstance().SpawnAt(anim->effectTemplate, m_animEffect, m_pos, ahead);
}

float gCharInst::FrameInAnim() const {
  const float count = FrameCount(m_anim);
  // m_frame may run beyond the set, so it is folded back: 65.5 with 30 keys gives 5.5. The test
  // avoids a division by zero for an empty set.
  return count > 0 ? std::fmod(m_frame, count) : 0.0f;
}

void gCharInst::UpdateFrame() {
  // Sends where the previous frame left the character, before this frame's step moves it.
  ReportPosition();
  if (m_anim && m_animEffect != -1) Effects().MoveEffect(m_animEffect, m_pos);
  // The set's speed is in frames a second, so playback does not depend on the frame rate.
  if (m_anim) m_frame += frameSeconds * m_anim->speed;
  gCharInstAct act(this);
  if (m_type >= CT_PLAYER_WARRIOR && m_type <= CT_NPC) {
    if (act.IsWalk() || act.IsRun())
      MoveStep();
    else if (act.IsAttackAnim())
      AttackStep();
    else if (act.IsSkillAnim())
      SkillStep();
    else if (act.IsDie())
      DieStep();
  }
  if (PastLastFrame(*this)) {
    if (act.IsDie()) {
      // Exactly the last frame does not count as past it, so the check further down leaves the
      // corpse in its final pose instead of wrapping it to the start.
      m_frame = FrameCount(m_anim) - 1;
    } else if (act.IsSkillAnim() || m_animType == AT_SPAWN) {
      act.ClearAnim();
      act.SetStand(0);
    } else {
      m_voice.Replay();
    }
  }
  // A character without animations keeps walking, running and dying as its
  // state (the steps move and sink it); any other pose has nothing to play.
  const bool unanimatedKeepsPose = m_anims.empty() && (act.IsWalk() || act.IsRun() || act.IsDie());
  if (!m_anim && !unanimatedKeepsPose) {
    SetAnimType(AT_STAND);
    // The frame count itself lies past the last frame, so the block below runs at once, refreshes
    // the pose and wraps m_frame to 0.
    m_frame = FrameCount(m_anim);
  }
  if (PastLastFrame(*this)) {
    act.RefreshPose();
    // Wrapping keeps the overshoot, so 30.4 of 30 frames goes on at 0.4 without a hitch. m_anim is
    // tested again because RefreshPose has run in between.
    if (m_anim) m_frame = std::fmod(m_frame, FrameCount(m_anim));
  }
}

bool gCharInst::ApproachReached() {
  const gCharInst* target = gCharCtrl::GetInstance().FindChar(static_cast<std::uint32_t>(m_approachTarget));
  // When the target is gone the approach is not ended here; the character goes on to the end of
  // its path.
  if (!target) return false;
  const gVector3 d(target->m_pos.x - m_pos.x, target->m_pos.y - m_pos.y, target->m_pos.z - m_pos.z);
  // Arrival is measured from the target's edge, so large targets are met from farther away: a half
  // width of 60 gives a reach of 160 units.
  const float reach = target->m_pickHalfWidth + 100.0f;
  if (d.x * d.x + d.y * d.y + d.z * d.z >= reach * reach) return false;
  m_approachTarget = -1;
  return true;
}

void gCharInst::MoveStep() {
  gCharInstAct act(this);
  float stepX = static_cast<float>(m_path.GetX()), stepZ = static_cast<float>(m_path.GetZ());
  // Tested before the path, so a character chasing a target stops within reach of it even when
  // path points remain.
  if (m_approachTarget != -1 && ApproachReached()) {
    m_voice.Stop();
    act.SetStand(1);
    return;
  }
  act.RefreshPose();
  const float step = frameSeconds * (m_run ? m_runSpeed : m_walkSpeed);
  const float tolerance = ArrivalTolerance(step);
  // Both axes must be within the tolerance, which makes the arrival area a square around the path
  // point.
  if (std::fabs(m_pos.x - stepX) < tolerance && std::fabs(m_pos.z - stepZ) < tolerance) {
    ReportPosition();
    if (m_path.IsAtEnd()) {
      act.SetStand(1);
      return;
    }
    // The next point is taken up within the same frame, so the walk does not pause at each point.
    m_path.NextStep();
    stepX = static_cast<float>(m_path.GetX());
    stepZ = static_cast<float>(m_path.GetZ());
  }
  const float dx = stepX - m_pos.x, dz = stepZ - m_pos.z;
  const float lengthSq = dx * dx + dz * dz;
  // Already on the point: there is no direction to move in, and the division below would be by
  // zero.
  if (lengthSq < 0.000001f) return;
  // Scales the offset to the length of one step: an offset of 30 and 40 with a step of 5 gives
  // 0.1, a move of 3 and 4.
  const float scale = step / std::sqrt(lengthSq);
  m_pos.x += dx * scale;
  m_pos.z += dz * scale;
  SetDirection(dx, dz, 1);
  UpdateGroundHeight();
}

void gCharInst::AttackStep() {
  // The request goes out at the end of a swing, not at its start.
  if (PastLastFrame(*this)) gCharInstAct(this).RequestPhysicalAttack();
}

void gCharInst::SkillStep() {
  if (!PastLastFrame(*this)) return;
  // The two archer poses play in pairs: when the S pose ends, the H pose follows, and only that
  // one ends in standing. SetAnimType puts m_frame back to 0, so UpdateFrame's end check, which
  // comes after this step, does not cut the new pose short.
  if (m_animType == AT_ARCHER_ATKS_BOW) {
    SetAnimType(AT_ARCHER_ATKH_BOW);
  } else if (m_animType == AT_ARCHER_ATKS_CROSSBOW) {
    SetAnimType(AT_ARCHER_ATKH_CROSSBOW);
  } else {
    gCharInstAct act(this);
    act.ClearAnim();
    act.SetStand(1);
  }
}

void gCharInst::DieStep() {
  const std::uint32_t t = frameClockMs - m_deathTime;
  if ((m_type == CT_PLAYER_WARRIOR || m_type == CT_PLAYER_MAGE) && IsOwn(this) && t > kForcedReturnMs) {
    // Asked on each frame past the limit; the message, which announces the forced return to town,
    // shows only when the request reports success.
    if (gCharMainPlayer::GetInstance().RequestMoveZone()) gUtil::SystemMessage(1, "마을로 강제 송환합니다.");
  } else if (m_type == CT_NPC && t > kSinkFromMs && t < kSinkUntilMs) {
    m_pos.y -= kSinkPerSecond * frameSeconds;
  }
}

void gCharInst::SetDirection(float dx, float dz, int smooth) {
  const float target = AngleOf(dx, dz);
  if (!smooth) {
    m_facing = target;
    return;
  }
  float diff = std::fmod(m_facing - target, 360.0f);
  // Takes the shorter way round: facing 3.0 with target -3.0 differ by 6.0, which becomes about
  // -0.28, so the character turns on through the half turn instead of back through 0.
  if (diff > kHalfTurn) diff -= kFullTurn;
  if (diff < -kHalfTurn) diff += kFullTurn;
  // Limited to the remaining difference, so the turn ends on the target and does not swing past
  // it. A 0.02 s frame turns at most 0.2 radians.
  const float step = std::min(frameSeconds * kTurnPerSecond, std::fabs(diff));
  if (diff > 0 && diff <= kHalfTurn)
    m_facing -= step;
  else if (diff < 0 && diff >= -kHalfTurn)
    m_facing += step;
  else
    m_facing = target;
}

void gCharInst::FaceTarget(const gCharInst& other, int smooth) {
  SetDirection(other.m_pos.x - m_pos.x, other.m_pos.z - m_pos.z, smooth);
}

void gCharInst::FaceLookPoint() { SetDirection(m_facingPoint.x - m_pos.x, m_facingPoint.z - m_pos.z, 0); }

void gCharInst::FacePoint(const gVector3& point) {
  const float dx = point.x - m_pos.x;
  const float dz = point.z - m_pos.z;
  // A point at the character's own place gives no direction; AngleOf would answer a quarter turn,
  // so the old facing is kept.
  if (!(dx * dx + dz * dz > 0)) return;
  m_facing = AngleOf(dx, dz);
}

void gCharInst::UpdateGroundHeight() {
  const gMapCtrl& map = gMapCtrl::GetInstance();
  float height = 0;
  // Without terrain under the character its old height stays.
  if (!map.GetTerrainHeight(m_pos.x, m_pos.z, &height)) return;
  float top = 0;
  // An object counts only when its top is at or above the terrain, so something buried does not
  // pull the character down.
  if (map.GetObjectHeight(m_pos.x, m_pos.z, &top) && top >= height) height = top;
  m_pos.y = height;
}

int gCharInst::SetPlayerRecord(const PlayerRecord& record) {
  if (!m_playerRecord) m_playerRecord = std::make_unique<PlayerRecord>();
  *m_playerRecord = record;
  // The top byte is widened to unsigned first, because shifting it as an int could run into the
  // sign bit.
  m_handle = static_cast<std::int32_t>(record[0] | (record[1] << 8) | (record[2] << 16) |
                                       (static_cast<std::uint32_t>(record[3]) << 24));
  // The record supplies only x and z here; y keeps its value until something such as
  // UpdateGroundHeight sets it.
  m_pos.x = U16(record.data(), 26);
  m_pos.z = U16(record.data(), 28);
  // The items are rebuilt from nothing, so applying a newer record does not add a second copy of
  // each.
  ClearAttachments();
  for (const std::size_t slot : kEquipmentSlots) {
    const int index = U16(record.data(), slot);
    // Index 0 marks an empty slot; the byte after the two index bytes goes along as the item's
    // flag.
    if (index >= 1) AttachItem(index, record[slot + 2]);
  }
  return AttachDefaultParts();
}

int gCharInst::AttachItem(int itemIndex, std::int32_t flag) {
  // An unknown index is logged and skipped, and the other slots are still attached.
  gCharItem* item = gCharCtrl::GetInstance().FindCharItem(itemIndex);
  if (!item) {
    gLog::Failure("gCharInst::AttachItem", "character %i wears item index %i, which has no template", m_handle,
                  itemIndex);
    return 0;
  }
  AttachTemplate(item, flag);
  return 1;
}

void gCharInst::AttachTemplate(gCharItem* item, std::int32_t flag, bool front) {
  // Ignoring null lets AttachDefaultParts pass on the result of a failed lookup, as for a class
  // without default parts.
  if (!item) return;
  m_attachments.insert(front ? m_attachments.begin() : m_attachments.end(), Attachment{item, flag});
  m_weaponWarned = false;
}

void gCharInst::ClearAttachments() {
  m_attachments.clear();
  m_weaponWarned = false;
}

int gCharInst::AttachDefaultParts() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  for (int part = 0; part < kBodyParts; ++part)
    if (!HasPart(part)) AttachTemplate(chars.FindCharItem(chars.DefaultPartItem(m_type, part)), 0);
  return 1;
}

// The result points into m_attachments, so attaching or clearing items makes it invalid.
const gCharInst::Attachment* gCharInst::FindAttachment(int itemKind) const {
  for (const Attachment& a : m_attachments)
    if (a.item && a.item->mesh && a.item->mesh->kind == itemKind) return &a;
  return nullptr;
}

int gCharInst::HasPart(int itemKind) const { return FindAttachment(itemKind) ? 1 : 0; }

void gCharInst::ComputeSize() {
  if (m_type != CT_NPC) {
    m_pickHalfWidth = kPlayerRadius;
    m_pickHeight = m_overheadHeight = kPlayerHeight;
    return;
  }
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool first = true;
  // NPCs are measured by the first key of each bone in the current animation, so m_anim must be
  // set beforehand. Without usable bones the box is empty, giving a half width of 30 and a height
  // of 0.
  if (m_anim && m_anim->keyCount > 0) {
    for (const gCharBone& bone : m_anim->bones) {
      if (bone.keys.empty()) continue;
      const gVector3& p = bone.keys.front().worldPos;
      const float v[3] = {p.x, p.y, p.z};
      for (int i = 0; i < 3; ++i) {
        // The first bone sets both limits, so the box does not have to include the origin.
        lo[i] = first ? v[i] : std::min(lo[i], v[i]);
        hi[i] = first ? v[i] : std::max(hi[i], v[i]);
      }
      first = false;
    }
  }
  // In these bone positions the third axis is the height and the first two span the ground.
  float radius = std::max(hi[0] - lo[0], hi[1] - lo[1]) + 30.0f;
  const float height = hi[2] - lo[2];
  // Large bodies are damped so their pick area does not grow in full: 300 becomes 230, and a
  // height of 400 becomes 280 for picking while the overhead height stays 400.
  if (radius > 200.0f) radius = radius * 0.5f + 80.0f;
  m_pickHalfWidth = radius;
  m_pickHeight = height > 200.0f ? height * 0.5f + 80.0f : height;
  m_overheadHeight = height;
}

void gCharInst::AddDamageText(std::uint16_t hpDamage, std::uint16_t mpDamage) {
  // Hits in quick succession are added to the newest pair instead of stacking a new text for each.
  if (!m_damageTexts.empty() && m_damageTexts.back().age <= kMergeAge) {
    DamageText& last = m_damageTexts.back();
    const int hp = Merged(last.hp, hpDamage);
    const int mp = Merged(last.mp, mpDamage);
    // When both sums are 0 the text stays as it is, so a miss merged into a miss still reads
    // "miss". Two capped values add up to less than the int limit.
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

void gCharInst::Say(const std::string& text) {
  m_speech = text;
  m_speechTime = frameStartMs;
}

void gCharInst::PlayHitEffect(int showEffect, const gCharSkill* skill, int hitEffectKind) {
  // The sound plays even when the caller wants no visible effect.
  gSoundCtrl::GetInstance().Play3D(HitSound(*this), m_pos, 0);
  if (!showEffect) return;
  // Half the pick height plus a random shift of -30 to 29 scatters repeated hits: a character 200
  // high standing at 0 is struck between 70 and 129.
  const float y = m_pos.y + m_pickHeight * 0.5f + static_cast<float>(plat::Rand() % 60) - 30.0f;
  const gVector3 at(m_pos.x, y, m_pos.z);
  // A skill's own effect takes precedence over the one chosen by hitEffectKind.
  const int templ = skill && skill->firstEffect >= 0 ? skill->firstEffect : HitEffectTemplate(hitEffectKind);
  if (templ < 0) return;
  gSfxEffectCtrl::GetInstance().SpawnAt(templ, 0, at, gVector3(at.x, at.y + 300.0f, at.z));
}

int gCharInst::HitEffectKind() const {
  if (m_playerRecord) return (*m_playerRecord)[kPlayerHitEffect];
  if (m_npcRecord) return (*m_npcRecord)[kNpcHitEffect];
  return -1;
}

int gCharInst::NpcKind() const { return m_npcRecord ? U16(m_npcRecord->data(), kNpcKind) : -1; }
int gCharInst::NpcHeight() const { return m_npcRecord ? U16(m_npcRecord->data(), kNpcHeight) : 0; }

void gCharInst::ReportPosition() {
  if (!IsOwn(this) || !m_playerRecord) return;
  const auto x = static_cast<std::int32_t>(m_pos.x), z = static_cast<std::int32_t>(m_pos.z);
  // Positions are compared in whole units, so standing still or moving by less than a unit sends
  // nothing.
  if (x == m_reportedX && z == m_reportedZ) return;
  m_reportedX = x;
  m_reportedZ = z;
  const std::uint32_t handle = gBodyReader(m_playerRecord->data(), m_playerRecord->size()).U32(0);
  const auto body = gGameMsg::BuildPlayerPosAsk(handle, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z));
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_playerpos_ask, body.size(), body.data());
}

void gCharInst::UpdateSound() {
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!m_anim || !(gFeatureFlags & FEATURE_SOUND) || !own) return;
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  const bool isOwn = own == this;
  // The listener sits at the own character plus the sound system's offset, so it follows the
  // character and not the camera.
  if (isOwn) {
    const float* offset = sounds.GetListenerOffset();
    const gVector3 at(m_pos.x + offset[0], m_pos.y + offset[1], m_pos.z + offset[2]);
    sounds.SetListener(&at, sounds.GetListenerOrientation(), nullptr);
  }
  gCharInstAct act(this);
  // The death sound waits until half the keys have played, 15 of 30, and is not started again
  // while it still sounds.
  if (act.IsDie() && (m_frame < static_cast<float>(m_anim->keyCount / 2) || m_voice.IsPlaying())) return;
  if (!m_anim->sound) {
    // A set without a sound of its own is silent, except that walking and running take their sound
    // from the ground.
    if (act.IsWalk() || act.IsRun())
      Footsteps();
    else
      m_voice.Release();
  } else if (m_anim->sound != m_voice.GetRecord()) {
    // Reached only when the record changes; an unchanged sound is left running, and UpdateFrame
    // replays it when the animation ends.
    m_voice.Release();
    m_voice.Attach(m_anim->sound, isOwn ? 1 : 0);
    m_voice.SetPosition(&m_pos, nullptr, 0);
    m_voice.Play(0);
  }
  if (isOwn) sounds.CommitListener();
}

void gCharInst::Footsteps() {
  gMapTileProp& tiles = gMapTileProp::GetInstance();
  // A texture's sound records are told apart by kind: 1 is used for running and 0 for walking.
  const int gait = gCharInstAct(this).IsRun() ? 1 : 0;
  auto firstOf = [gait](const gTex* texture) -> gSoundRecord* {
    if (!texture) return nullptr;
    for (gSoundRecord* record : texture->soundRecords)
      if (record && record->kind == gait) return record;
    return nullptr;
  };
  gSoundRecord* step = firstOf(tiles.GetTileTexture(m_pos.x, m_pos.z));
  // A tile without a texture, or without a record for this gait, falls back to the default
  // texture; when that has none either, the voice is released.
  if (!step) step = firstOf(tiles.defaultTexture);
  if (!step) {
    m_voice.Stop();
    m_voice.Release();
    return;
  }
  // The voice is attached anew only when the ground or gait changes the record, while position and
  // play are renewed on each call.
  if (m_voice.GetRecord() != step) {
    m_voice.Release();
    m_voice.Attach(step, IsOwn(this) ? 1 : 0);
  }
  m_voice.SetPosition(&m_pos, nullptr, 1);
  m_voice.Play(1);
}
