/*
 * Owns the characters, ground items, character items, meshes, animation sets and skills, and
 * answers lookups by handle, index or name. Characters enter through AddPlayer and AddNpc, which
 * build them from raw records, and each frame Update advances the near ones and clears away old
 * corpses. When the visible area changes, RefreshArea sets aside what stands in a tile rectangle,
 * puts back what the pending records name again, builds the rest and lets the remainder be
 * destroyed. The CollectIn functions gather near characters inside a shape, and FilterTargets then
 * removes duplicates and unwanted ones. Much of this passes bare pointers, so the order of
 * clearing matters.
 */
#include "client/character/char_ctrl.h"

#include <algorithm>
#include <cmath>

#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/player_events.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/ray_hit.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound_ctrl.h"
#include "client/world/map_ctrl.h"
#include "platform/process_reset.h"
#include "platform/text_case.h"

namespace {

constexpr std::size_t kReservedAnimSets = 256;

// Looks up without inserting, as operator[] would, and returns a pointer the table still owns.
template <typename Table>
typename Table::mapped_type::pointer FindIn(const Table& table, typename Table::key_type key) {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second.get();
}

// Record fields the home reads.
constexpr std::size_t kPlayerClass = 24, kPlayerX = 26, kPlayerZ = 28, kPlayerState = 61;
// Byte offsets into the NPC record; the five item fields are 4 bytes each, at 36, 40, 44, 48 and
// 52.
constexpr std::size_t kNpcKind = 26, kNpcX = 28, kNpcZ = 30, kNpcFacing = 32, kNpcItems = 36, kNpcWidth = 58,
                      kNpcHeight = 60, kNpcSpeed = 62;
constexpr int kNpcItemFields = 5;
constexpr int kFirstSiteKind = 100, kVendorKind = 100, kBankKind = 102;
constexpr float kRadians = 0.0174532f;
constexpr float kBeamStepDegrees = 10.0f;
constexpr float kBeamRadians = 0.017453289f;
// In seconds, counted down by the frame length, whereas kCorpseMs is in milliseconds of the frame
// clock.
constexpr float kPurgeEvery = 12.000001f;
constexpr float kCorpseMs = 12000.0f;
constexpr std::size_t kGroundItemIndex = 4, kGroundX = 14, kGroundZ = 16;
constexpr std::uint8_t kDeadState = 1;

// Low byte first: 0x34, 0x12 gives 0x1234.
std::uint16_t U16(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
std::uint32_t U32(const std::uint8_t* bytes, std::size_t at) {
  // The top byte is made unsigned before the shift, because a byte of 0x80 or more shifted by 24
  // does not fit an int.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
// Records of players, NPCs and ground items all begin with the handle. It is signed here because
// the tables are keyed that way; FindChar casts its unsigned argument to match.
std::int32_t Handle(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// Class 1 to 4 of the record; any other value is a warrior.
int PlayerType(std::uint8_t classId) { return classId >= 1 && classId <= 4 ? classId - 1 : CT_PLAYER_WARRIOR; }

// Takes the entry of `handle` out of the drop list; null when it holds none.
template <typename DropList>
typename DropList::mapped_type TakeBack(DropList& drops, std::int32_t handle) {
  // Only the ownership moves, so the object keeps its address and its state.
  auto node = drops.extract(handle);
  return node ? std::move(node.mapped()) : nullptr;
}

template <typename Entry>
bool IsLocal(const Entry& entry) {
  return entry->global == 0;
}

}  // namespace

gCharCtrl::gCharCtrl() { m_animSets.reserve(kReservedAnimSets); }

bool gCharCtrl::TileRect::Holds(float x, float z) const {
  // A tile is 100 units wide and both edges of the rectangle belong to it: x = 250 lies in tile 2,
  // and x0 = 2, x1 = 4 takes in tiles 2, 3 and 4.
  const auto tx = static_cast<long>(x * 0.01f);
  const auto tz = static_cast<long>(z * 0.01f);
  return x0 <= tx && tx <= x1 && z0 <= tz && tz <= z1;
}

gCharCtrl& gCharCtrl::GetInstance() { return gProcessWide<gCharCtrl>(); }

void gCharCtrl::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharCtrl", &gCharCtrl::ResetForTest);

// Drops all characters and ground items, but of the items, meshes and sets only those whose
// `global` is 0. The users go before what they use: the main player and the near list before the
// characters, ground items before the items they point to, items before their meshes.
void gCharCtrl::ClearLocal() {
  m_mainPlayer.SetCharInst(nullptr);
  ClearNear();
  m_chars.clear();
  m_groundItems.clear();
  std::erase_if(m_charItems, [](const auto& entry) { return IsLocal(entry.second); });
  std::erase_if(m_meshes, IsLocal<std::unique_ptr<gCharMesh>>);
  std::erase_if(m_animSets, [](std::unique_ptr<gCharAnimSet>& set) {
    if (!IsLocal(set)) return false;
    // Frees the shared pose buffer along with the bones. erase_if on a vector asks once per
    // element, so the side effect happens once per set.
    set->Release();
    return true;
  });
}

// Same order as ClearLocal, but global entries go too.
void gCharCtrl::Clear() {
  m_mainPlayer.SetCharInst(nullptr);
  ClearNear();
  m_chars.clear();
  m_groundItems.clear();
  m_skills.clear();  // they point into the animation sets
  m_charItems.clear();
  m_meshes.clear();
  for (std::unique_ptr<gCharAnimSet>& set : m_animSets) set->Release();
  m_animSets.clear();
}

gCharInst* gCharCtrl::FindChar(std::uint32_t handle) const {
  return FindIn(m_chars, static_cast<std::int32_t>(handle));
}

gCharCtrl::GroundItem* gCharCtrl::FindGroundItem(std::int32_t handle) const { return FindIn(m_groundItems, handle); }

// The :: is needed: inside the class the plain name would find this method and not the function
// that decodes the bytes.
std::int32_t gCharCtrl::GroundItem::Handle() const { return ::Handle(record.data()); }

gCharItem* gCharCtrl::FindCharItem(int itemIndex) const { return FindIn(m_charItems, itemIndex); }

gCharSkill* gCharCtrl::FindSkill(int skillId) const { return FindIn(m_skills, skillId); }

gCharMesh* gCharCtrl::FindMesh(const std::string& name) const {
  for (const std::unique_ptr<gCharMesh>& mesh : m_meshes)
    if (mesh->fileName == name) return mesh.get();
  return nullptr;
}

int gCharCtrl::FindAnimElement(const std::string& group, const std::string& bone) const {
  // The first set of the group decides; if it lacks the bone the answer is -1, without a look at
  // later sets.
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) return set->FindBone(bone);
  return -1;
}

// Appends to the list and returns its whole length: 3 sets already there and 2 found give 5.
// CollectInstanceAnims relies on the appending to gather several groups.
int gCharCtrl::CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const {
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) list.push_back(set.get());
  return static_cast<int>(list.size());
}

int gCharCtrl::Init() { return 1; }

void gCharCtrl::Update() {
  // By index: a swing that lands may have the near list rebuilt.
  for (std::size_t i = 0; i < m_nearChars.size(); ++i) m_nearChars[i]->UpdateFrame();
  // Kept out of the loop above, since it erases from the near list.
  PurgeDeadNpcs();
}

void gCharCtrl::PurgeDeadNpcs() {
  m_purgeCountdown -= frameSeconds;
  if (m_purgeCountdown >= 0) return;
  // Sweeps come about 12 s apart and spare younger corpses, so an NPC goes some 12 to 24 s after
  // its death: one that died 1 s before a sweep stays until the next, at about 13 s.
  m_purgeCountdown = kPurgeEvery;
  for (auto it = m_chars.begin(); it != m_chars.end();) {
    gCharInst* c = it->second.get();
    const bool corpse =
        c->m_type == CT_NPC && gCharInstAct(c).IsDie() && static_cast<float>(frameClockMs - c->m_deathTime) > kCorpseMs;
    if (!corpse) {
      ++it;
      continue;
    }
    // The near list holds bare pointers and must forget the character before the erase below frees
    // it.
    std::erase(m_nearChars, c);
    it = m_chars.erase(it);
  }
}

gCharInst* gCharCtrl::FindCharByName(const std::string& name) const {
  // NPCs are passed over, having no player record. Case is ignored, and the first match in table
  // order is returned.
  for (const auto& [handle, c] : m_chars)
    if (c->m_playerRecord && plat::EqualNoCase(c->Name(), name)) return c.get();
  return nullptr;
}

int gCharCtrl::AddPlayer(const gCharInst::PlayerRecord& record) {
  const std::int32_t handle = Handle(record.data());
  // A known handle leaves the character as it is and the new record unused; the result is 1 either
  // way.
  if (m_chars.count(handle)) return 1;
  auto c = std::make_unique<gCharInst>();
  c->m_type = PlayerType(record[kPlayerClass]);
  c->SetPlayerRecord(record);
  c->m_pos.x = U16(record.data(), kPlayerX);
  c->m_pos.z = U16(record.data(), kPlayerZ);
  c->UpdateGroundHeight();
  CollectInstanceAnims(c.get());
  gCharInstAct(c.get()).SetStand(1);
  c->UpdateSound();
  // `c` is empty after the move, so the rest works through the pointer to the stored object.
  gCharInst* added = (m_chars[handle] = std::move(c)).get();
  added->ComputeSize();
  added->ReportPosition();
  return 1;
}

int gCharCtrl::AddNpc(const gCharInst::NpcRecord& record) {
  const std::int32_t handle = Handle(record.data());
  if (m_chars.count(handle)) return 1;
  auto c = std::make_unique<gCharInst>();
  c->m_type = CT_NPC;
  c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>(record);
  c->m_handle = handle;
  const std::uint8_t* r = record.data();
  c->m_pos.x = U16(r, kNpcX);
  c->m_pos.z = U16(r, kNpcZ);
  // Kinds below 100 get a facing from the clock, so 1234567 ms gives 127 degrees; kinds from 100
  // on face the way their record says.
  const int degrees = U16(r, kNpcKind) < kFirstSiteKind ? static_cast<int>(frameClockMs % 360) : U16(r, kNpcFacing);
  c->m_facing = static_cast<float>(degrees) * kRadians;
  c->m_runSpeed = c->m_walkSpeed = U16(r, kNpcSpeed);
  c->ClearAttachments();
  for (int i = 0; i < kNpcItemFields; ++i) {
    const auto index = static_cast<std::int32_t>(U32(r, kNpcItems + 4 * static_cast<std::size_t>(i)));
    // -1 ends the list, while 0 and other negative values are skipped: 12, 0, 15, -1, 9 attaches
    // 12 and 15.
    if (index == -1) break;
    if (index >= 1) c->AttachItem(index, 0);
  }
  // Has to follow the attaching, because the animations are found through the attached items.
  CollectInstanceAnims(c.get());
  c->UpdateGroundHeight();
  gCharInstAct(c.get()).SetStand(1);
  gCharInst* added = (m_chars[handle] = std::move(c)).get();
  const std::uint16_t width = U16(r, kNpcWidth), height = U16(r, kNpcHeight);
  // If either size is zero, both are left to ComputeSize.
  if (width && height) {
    added->m_pickHalfWidth = width;
    added->m_pickHeight = added->m_overheadHeight = height;
  } else {
    added->ComputeSize();
  }
  added->UpdateSound();
  added->ReportPosition();
  return 1;
}

int gCharCtrl::RemovePlayer(std::uint32_t handle) {
  const auto it = m_chars.find(static_cast<std::int32_t>(handle));
  if (it == m_chars.end()) return 1;
  // Holds the character until the function returns, so that the main player lets go of it while it
  // still exists.
  std::unique_ptr<gCharInst> gone = std::move(it->second);
  m_chars.erase(it);
  if (m_mainPlayer.IsMainPlayer(gone.get())) m_mainPlayer.SetCharInst(nullptr);
  return 1;
}

// Gathers the sets of each attached item's animation group. Items often share a group, so two with
// the same 6 sets collect 12 pointers and keep 6.
int gCharCtrl::CollectInstanceAnims(gCharInst* inst) const {
  std::vector<gCharAnimSet*> anims;
  for (const gCharInst::Attachment& a : inst->Attachments())
    if (a.item && a.item->mesh) CollectAnimSets(a.item->mesh->animGroup, anims);
  // Brings equal pointers together for unique; std::less gives an order even for unrelated
  // pointers. The list is thus in address order, not load order.
  std::sort(anims.begin(), anims.end(), std::less<>());
  anims.erase(std::unique(anims.begin(), anims.end()), anims.end());
  const int count = static_cast<int>(anims.size());
  inst->SetAnimations(std::move(anims));
  return count;
}

// Rows are types and columns parts: type 1, part 2 gives item 7. PlayerType can also return 3,
// which has no row and gets -1, so callers must be ready for that.
int gCharCtrl::DefaultPartItem(int type, int part) {
  static const int kParts[3][5] = {{5, 6, 2, 3, 4}, {10, 11, 7, 8, 9}, {15, 16, 12, 13, 14}};
  if (type < 0 || type > 2 || part < 0 || part > 4) return -1;
  return kParts[type][part];
}

// Called when the actor is in place to act. The own character at a vendor or banker raises an
// event and does not attack; any other pairing starts a swing or carries on with the one under
// way.
void gCharCtrl::ActOnTarget(gCharInst* actor, gCharInst* target) {
  if (!actor || !target) return;
  actor->FaceTarget(*target, 0);
  const int kind = target->NpcKind();
  if (m_mainPlayer.IsMainPlayer(actor) && (kind == kVendorKind || kind == kBankKind)) {
    // The site opens on reaching its keeper; the own character stands once it did.
    gPlayerEvents& events = gPlayerEvents::Get();
    if (kind == kVendorKind)
      events.VendorReached(*target);
    else
      events.BankerReached(*target);
    return;
  }
  gCharInstAct act(actor);
  // A swing in progress is only stepped on, and m_attackTarget stays as it was.
  if (act.IsAttackAnim()) {
    actor->AttackStep();
    return;
  }
  act.ClearAnim();
  act.SetAttack();
  // Stored as a handle, not a pointer, so it cannot dangle if the target is removed.
  actor->m_attackTarget = target->m_handle;
}

// Adds the near characters standing in a rectangle turned about `origin`, leaving out NPCs of kind
// 100 and above. It appends and returns the length of the whole list, so a caller who wants just
// the new hits must pass an empty one.
std::size_t gCharCtrl::CollectInQuad(CharList& list, const gVector3& origin, float halfWidth, float length,
                                     float angle) const {
  // Written so that NaN is refused as well.
  if (!(halfWidth >= 1.0f)) return 0;
  const float w = halfWidth;
  // With a length the rectangle starts at the origin, without one it surrounds it. Half width 50
  // and length 300 cover -50 to 50 across and 0 to 350 ahead; length 0 gives -50 to 50 both ways.
  const float back = length > 0 ? 0.0f : -w;
  const float local[4][2] = {{-w, w + length}, {w, w + length}, {w, back}, {-w, back}};
  const float c = std::cos(angle), s = std::sin(angle);
  float quad[4][2];
  for (int i = 0; i < 4; ++i) {
    // Angle 0 looks along +z and a quarter turn along +x, so the point 350 ahead moves from (0,
    // 350) to (350, 0).
    quad[i][0] = local[i][0] * c + local[i][1] * s + origin.x;
    quad[i][1] = local[i][1] * c - local[i][0] * s + origin.z;
  }
  for (gCharInst* ch : m_nearChars) {
    if (ch->m_npcRecord && ch->NpcKind() >= kFirstSiteKind) continue;
    const float at[2] = {ch->m_pos.x, ch->m_pos.z};
    if (gMath::PointInPolygon2D(quad, 4, at) > 0) list.push_back(ch);
  }
  return list.size();
}

std::size_t gCharCtrl::CollectInSquare(CharList& list, const gVector3& origin, float halfWidth) const {
  return CollectInQuad(list, origin, halfWidth, 0, 0);
}

std::size_t gCharCtrl::CollectInBeam(CharList& list, const gVector3& from, const gVector3& to, float halfWidth,
                                     float length) const {
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  // Length 0 means as far as `to`: an offset of (300, 0, 400) gives 500. Otherwise `to` only sets
  // the direction.
  if (length == 0) length = std::sqrt(dx * dx + dy * dy + dz * dz);
  return CollectInQuad(list, from, halfWidth, length, gCharInst::AngleOf(dx, dz));
}

std::size_t gCharCtrl::CollectInFan(CharList& list, const gVector3& from, const gVector3& to, float halfWidth,
                                    float spanDegrees, float length) const {
  if (!std::isfinite(spanDegrees)) return 0;
  // The limit also keeps the loop finite: from a huge start value, adding 10 would be lost in
  // float rounding.
  const float h = std::min(std::fabs(spanDegrees / 2), 180.0f);
  std::size_t hits = 0;
  CharList beam;
  // The right edge is left out: a span of 60 sends six beams, at -30, -20, -10, 0, 10 and 20
  // degrees, and a span of 0 sends none.
  for (float a = -h; a < h; a += kBeamStepDegrees) {
    gVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
    d.RotateY(a * kBeamRadians);
    beam.clear();
    // Neighbouring beams overlap, so a character can be listed and counted more than once;
    // FilterTargets removes the repeats. `beam` is emptied for each step because the returned
    // count is its full length.
    hits += CollectInBeam(beam, from, gVector3(from.x + d.x, from.y + d.y, from.z + d.z), halfWidth, length);
    list.insert(list.end(), beam.begin(), beam.end());
  }
  return hits;
}

std::size_t gCharCtrl::FilterTargets(CharList& list, int mode, int includeSelf) const {
  const gCharInst* own = m_mainPlayer.GetCharInst();
  CharList kept;
  for (gCharInst* c : list) {
    if (!c || std::find(kept.begin(), kept.end(), c) != kept.end()) continue;
    // Mode 0 keeps only characters with an NPC record, and includeSelf plays no part. Other modes
    // keep everyone but the own character, who stays if includeSelf is set.
    if (mode == 0 ? !c->m_npcRecord : (c == own && !includeSelf)) continue;
    kept.push_back(c);
  }
  list = std::move(kept);
  return list.size();
}

std::size_t gCharCtrl::DetachCharsInRect(const TileRect& rect, CharDropList& drops) {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  for (auto it = m_chars.begin(); it != m_chars.end();) {
    gCharInst* c = it->second.get();
    // The own character stays because the main player points to it, and the dead stay so that a
    // refresh does not remove their corpses.
    if (c != own && rect.Holds(c->m_pos.x, c->m_pos.z) && !gCharInstAct(c).IsDie()) {
      drops.emplace(it->first, std::move(it->second));
      it = m_chars.erase(it);
    } else {
      ++it;
    }
  }
  return drops.size();
}

int gCharCtrl::RefreshPlayer(const gCharInst::PlayerRecord& record, CharDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  // A character set aside comes back as it was, with its position and animation, and the record is
  // not applied.
  if (auto back = TakeBack(drops, handle)) {
    m_chars[handle] = std::move(back);
    return 1;
  }
  // Asked before AddPlayer, after which the handle is present in any case. It keeps a character
  // that was already there from being made to die again.
  const bool known = m_chars.count(handle) != 0;
  AddPlayer(record);
  if (known || record[kPlayerState] != kDeadState) return 1;
  gCharInst* c = FindChar(static_cast<std::uint32_t>(handle));
  gCharInstAct(c).Die();
  // Someone already dead on arrival is put at the end of the animation and silenced, so the fall
  // is not played out on entering the area.
  if (c->m_anim) c->m_frame = static_cast<float>(c->m_anim->keyCount);
  c->m_voice.Stop();
  return 1;
}

int gCharCtrl::RefreshNpc(const gCharInst::NpcRecord& record, CharDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  if (auto back = TakeBack(drops, handle)) {
    m_chars[handle] = std::move(back);
    return 1;
  }
  // A corpse left in the table keeps its handle, so AddNpc does not replace it.
  return AddNpc(record);
}

std::size_t gCharCtrl::DetachGroundItemsInRect(const TileRect& rect, GroundItemDropList& drops) {
  for (auto it = m_groundItems.begin(); it != m_groundItems.end();) {
    if (rect.Holds(it->second->x, it->second->z)) {
      drops.emplace(it->first, std::move(it->second));
      it = m_groundItems.erase(it);
    } else {
      ++it;
    }
  }
  return drops.size();
}

int gCharCtrl::RefreshGroundItem(const GroundItemRecord& record, GroundItemDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  if (auto back = TakeBack(drops, handle)) {
    m_groundItems[handle] = std::move(back);
    return 1;
  }
  auto item = std::make_unique<GroundItem>();
  item->record = record;
  // Null when no item has this index; the ground item is stored all the same.
  item->item = FindCharItem(U16(record.data(), kGroundItemIndex));
  item->x = U16(record.data(), kGroundX);
  item->z = U16(record.data(), kGroundZ);
  gMapCtrl::GetInstance().GetTerrainHeight(item->x, item->z, &item->groundHeight);
  item->y = item->groundHeight;
  item->state = 2;
  item->created = frameClockMs;
  m_groundItems.emplace(handle, std::move(item));  // a known item outside the rectangle stays
  return 1;
}

void gCharCtrl::RefreshArea(const TileRect& rect) {
  RefreshCharsIn(rect);
  RefreshGroundItemsIn(rect);
}

// Say 5, 6 and 7 stand in the rectangle and the records name 6 and 8: 6 returns as the same
// object, 8 is built, and 5 and 7 are destroyed with the drop list on return. The records are used
// up, so a second call without new ones would remove every living character there but the own one.
void gCharCtrl::RefreshCharsIn(const TileRect& rect) {
  CharDropList dropped;
  DetachCharsInRect(rect, dropped);
  for (const auto& record : m_pendingPlayers) RefreshPlayer(record, dropped);
  m_pendingPlayers.clear();
  for (const auto& record : m_pendingNpcs) RefreshNpc(record, dropped);
  m_pendingNpcs.clear();
  // What the drop list still holds has left the visible area and goes with it.
}

// Works as for characters, but with no exceptions: each item in the rectangle is set aside and
// needs a record to stay.
void gCharCtrl::RefreshGroundItemsIn(const TileRect& rect) {
  GroundItemDropList dropped;
  DetachGroundItemsInRect(rect, dropped);
  for (const auto& record : m_pendingGroundItems) RefreshGroundItem(record, dropped);
  m_pendingGroundItems.clear();
  // The items still in the drop list are gone from the ground.
}

// Discards the waiting records without applying them; characters and items already present are not
// touched.
void gCharCtrl::ClearPending() {
  m_pendingPlayers.clear();
  m_pendingNpcs.clear();
  m_pendingGroundItems.clear();
}
