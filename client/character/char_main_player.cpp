/*
 * Keeps the state of the player's own character: its base values, items, skills and bar slots, and
 * the link to the drawn character. The item list owns the items; bar slots and collected lists
 * only point into it, so each change to the list is followed by a refresh of the potion slots.
 * Events about an item or skill go out while it still exists. Equipped items are carried over to
 * the drawn character by a full rebuild of its attachments. The rest turns the head and body
 * toward a point and handles the return after death.
 */
#include "client/character/char_main_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/player_events.h"
#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/world/map_ctrl.h"
#include "platform/process_reset.h"

namespace {

constexpr std::uint32_t kReturnAfterDeathMs = 3000;
constexpr std::uint32_t kReturnAskEveryMs = 3000;
// 60 degrees to either side, the furthest the head turns from the body.
constexpr float kMaxLook = 1.047192f;
constexpr float kDegrees = 57.29579f;
constexpr float kOneDegree = 0.0174532f;
constexpr float kSteadyLookSeconds = 0.1f;
constexpr std::size_t kGuildChars = 51;
constexpr int kPotionKinds[gBarSlots::kPotionSlots] = {2, 3, 4};
constexpr int kStackLimit = 6;

float g_lookTimer = 0;

// Little-endian: the bytes 0x34, 0x12 read as 0x1234.
std::uint16_t U16(const std::uint8_t* b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const std::uint8_t* b, std::size_t at) {
  // The top byte is made unsigned before the shift, because shifting it as an int could run into
  // the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Player-record slot offsets written for the equipment places 1 to 8.
constexpr std::size_t kPlaceSlots[] = {0, 34, 42, 34, 30, 38, 46, 54, 50};
constexpr std::size_t kLeftWeaponSlot = 42;
constexpr std::uint8_t kRightHandPlace = 1, kTwoHandPlace = 3, kLastPlace = 8;

void WriteU16(std::uint8_t* b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

gPlayerEvents& Events() { return gPlayerEvents::Get(); }

}  // namespace

gCharMainPlayer::OwnLink& gCharMainPlayer::OwnLink::operator=(gCharInst* inst) {
  m_inst = inst;
  // View and sound are given the address of the character's own position, not a copy, so this link
  // has to be set to null or to another character before the present one is destroyed.
  const gVector3* position = inst ? &inst->m_pos : nullptr;
  gView::GetInstance().SetOwnPosition(position);
  gSoundCtrl::GetInstance().SetPlayerPosition(position);
  return *this;
}

gCharMainPlayer& gCharMainPlayer::GetInstance() { return gCharCtrl::GetInstance().m_mainPlayer; }

void gCharMainPlayer::ResetForTest() { g_lookTimer = 0; }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharMainPlayer", &gCharMainPlayer::ResetForTest);

void gCharMainPlayer::SetPlayerBase(const BaseRecord& record) {
  const std::uint8_t* b = record.data();
  m_handle = U32(b, 0);
  m_class = b[4];
  m_str = U16(b, 6);
  m_dex = U16(b, 8);
  m_int = U16(b, 10);
  m_luck = U16(b, 12);
  m_level = U32(b, 16);
  m_expLevelStart = U32(b, 20);
  m_exp = U32(b, 24);
  m_expNext = U32(b, 28);
  m_valueBase32 = U32(b, 32);
  m_hp = U32(b, 36);
  m_mp = U32(b, 40);
  m_valueBase44 = U32(b, 44);
  m_statPoints = U32(b, 48);
  m_valueBase52 = U16(b, 52);
  m_valueBase54 = U16(b, 54);
  m_valueBase56 = U32(b, 56);
  m_valueBase60 = U32(b, 60);
  const char* guild = reinterpret_cast<const char*>(b + 64);
  // The guild field may fill all 51 bytes without a terminator, so the length is bounded and the
  // zero added here; Guild needs room for 52.
  const std::size_t length = strnlen(guild, kGuildChars);
  std::memcpy(Guild, guild, length);
  Guild[length] = 0;
  m_gold = U32(b, 116);
  m_valueBase120 = U32(b, 120);
  m_selectedSkillSlot = b[124];
  m_gameMaster = b[126];
  // The skill is taken from the quick slots as they are now, so they must be filled before this. A
  // slot number out of range leaves the selected skill unchanged.
  if (m_selectedSkillSlot < gBarSlots::kSkillSlots && m_barSlots.shown)
    m_barSlots.selectedSkill = m_barSlots.quickSlots[m_selectedSkillSlot];
}

void gCharMainPlayer::TurnToward(const gVector3& point) {
  gCharInst* own = GetCharInst();
  if (!own) return;
  own->m_facingPoint = point;
  UpdateTurn();
}

void gCharMainPlayer::UpdateTurn() {
  gCharInst* own = GetCharInst();
  if (!own) return;
  const gCharInstAct act(own);
  const bool stands = act.IsStand();
  // Attack, skill, die and spawn poses leave both the look angle and its timer untouched.
  if (!stands && !act.IsWalk() && !act.IsRun()) return;
  // Once the head has held its angle for more than 0.1 seconds and the character stands, the body
  // turns to the point and the head goes back to straight. While walking or running the timer
  // still counts, but the body is not turned here.
  if (g_lookTimer > kSteadyLookSeconds && stands) {
    g_lookTimer = 0;
    m_lookAngle = 0;
    own->FaceLookPoint();
    return;
  }
  const float dx = own->m_facingPoint.x - own->m_pos.x, dz = own->m_facingPoint.z - own->m_pos.z;
  float angle = 0;
  if (dx != 0 || dz != 0) {
    // Positive to the right of the facing (sin f, cos f).
    const float fx = std::sin(own->m_facing), fz = std::cos(own->m_facing);
    // The arguments are the parts of the direction across and along the facing. With facing 0 and
    // the point at dx = 1, dz = 0 this is atan2(1, 0), 90 degrees to the right, which the clamp
    // below reduces to 60.
    angle = std::atan2(fz * dx - fx * dz, fx * dx + fz * dz);
    // The clamp is done in degrees, but only its limits are used: at a limit the angle becomes
    // exactly kMaxLook, and in between the unconverted radians are kept.
    const float degrees = std::clamp(angle * kDegrees, -kMaxLook * kDegrees, kMaxLook * kDegrees);
    angle = degrees == kMaxLook * kDegrees ? kMaxLook : degrees == -kMaxLook * kDegrees ? -kMaxLook : angle;
  }
  // The new angle is compared with that of the previous update, so a change of a degree or more
  // restarts the wait before the body follows.
  if (std::fabs(m_lookAngle - angle) < kOneDegree)
    g_lookTimer += frameSeconds;
  else
    g_lookTimer = 0;
  m_lookAngle = angle;
}

int gCharMainPlayer::AddItem(std::unique_ptr<gPlayerItem> item) {
  // A null item is not added, yet the slots are refreshed and the result is still 1.
  if (item) m_items.push_back(std::move(item));
  RefreshPotionSlots();
  return 1;
}

int gCharMainPlayer::RemoveItem(const gPlayerItem* item) {
  const auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
  if (it == m_items.end()) return 0;
  // The event receives a reference to the item, so it must come before the erase that destroys it.
  // The potion slots may still point to the item until the refresh below.
  Events().ItemFreed(*item);
  m_items.erase(it);
  RefreshPotionSlots();
  return 1;
}

std::unique_ptr<gPlayerItem> gCharMainPlayer::RemoveItemByUID(std::uint32_t handle) {
  const auto it =
      std::find_if(m_items.begin(), m_items.end(), [handle](const auto& p) { return p->dwItemHandle == handle; });
  if (it == m_items.end()) return nullptr;
  Events().ItemFreed(**it);
  // The item is moved out before its entry is erased, so it lives on with the caller; dropping the
  // result destroys it.
  std::unique_ptr<gPlayerItem> taken = std::move(*it);
  m_items.erase(it);
  RefreshPotionSlots();
  return taken;
}

gPlayerItem* gCharMainPlayer::FindItemByUID(std::uint32_t handle) const {
  for (const auto& item : m_items)
    if (item->dwItemHandle == handle) return item.get();
  return nullptr;
}

int gCharMainPlayer::CollectItems(int kind, int place, std::vector<gPlayerItem*>& out) const {
  // The list is replaced, not extended, and its pointers hold only as long as the items stay in
  // m_items.
  out.clear();
  for (const auto& item : m_items)
    if (item->nKind == kind && item->nWHERE == place) out.push_back(item.get());
  // Sorts row by row, then by column: x 9, y 0 gives 9 and comes before x 3, y 1 with 103. This
  // holds while columns stay below 100.
  std::stable_sort(out.begin(), out.end(), [](const gPlayerItem* a, const gPlayerItem* b) {
    return a->nY * 100 + a->nX < b->nY * 100 + b->nX;
  });
  return static_cast<int>(out.size());
}

gPlayerItem* gCharMainPlayer::FirstItemOfKind(int kind, int place) const {
  std::vector<gPlayerItem*> list;
  return CollectItems(kind, place, list) ? list.front() : nullptr;
}

gPlayerItem* gCharMainPlayer::FindStackableItem(int kind, std::uint32_t itemIndex, int countToAdd) const {
  // Only kinds 2 to 5 stack. The limit below is exclusive, so a pile holds at most 5: 4 + 1 fits,
  // 5 + 1 does not.
  if (kind < 2 || kind > 5) return nullptr;
  std::vector<gPlayerItem*> list;
  CollectItems(kind, ITEM_WHERE_GRID, list);
  for (gPlayerItem* item : list)
    if (item->dwItemIDX == itemIndex && item->nCount + countToAdd < kStackLimit) return item;
  return nullptr;
}

void gCharMainPlayer::UseItemOfKind(int kind) {
  std::vector<gPlayerItem*> list;
  if (CollectItems(kind, ITEM_WHERE_GRID, list)) {
    // Takes the last item in grid order, the same one RefreshPotionSlots puts in the slot. The
    // refresh comes after the event, so the totals include whatever the event changed.
    Events().ItemUsed(*list.back());
    RefreshPotionSlots();
    return;
  }
  RefreshPotionSlots();
  gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
}

void gCharMainPlayer::RefreshPotionSlots() {
  // While the bar is not shown, its slots and totals keep their former values.
  if (!m_barSlots.shown) return;
  std::vector<gPlayerItem*> list;
  for (std::size_t slot = 0; slot < std::size(kPotionKinds); ++slot) {
    std::uint32_t total = 0;
    CollectItems(kPotionKinds[slot], ITEM_WHERE_GRID, list);
    // The total adds the counts of all piles, so two piles of 5 and 2 show 7, while the slot
    // points to the last pile only.
    for (const gPlayerItem* item : list) total += item->nCount;
    m_barSlots.potionItems[slot] = list.empty() ? nullptr : list.back();
    m_barSlots.potionTotals[slot] = total;
  }
}

void gCharMainPlayer::ClearItems() {
  for (const auto& item : m_items) Events().ItemFreed(*item);
  m_items.clear();
  for (const auto& skill : m_skills) Events().SkillFreed(*skill);  // a held skill is let go first
  // The slots point to the skills.
  m_barSlots.quickSlots = {};
  m_barSlots.selectedSkill = nullptr;
  m_skills.clear();
  RefreshPotionSlots();
}

int gCharMainPlayer::SyncInstItem() {
  gCharInst* own = GetCharInst();
  if (!own) return 1;
  // All attachments go first, since everything equipped is attached afresh below. Default parts
  // come last, after the equipment is known.
  own->ClearAttachments();
  gCharCtrl& chars = gCharCtrl::GetInstance();
  for (const auto& item : m_items) {
    const std::uint8_t place = item->nSlotType;
    if (item->nWHERE != ITEM_WHERE_EQUIPPED || place < kRightHandPlace || place > kLastPlace) continue;
    gCharItem* templ = chars.FindCharItem(static_cast<int>(item->dwItemIDX));
    if (!templ) {
      gLog::Failure("gCharMainPlayer::SyncInstItem", "item %u has no template of index %u", item->dwItemHandle,
                    item->dwItemIDX);
      continue;
    }
    if (own->m_playerRecord) {
      std::uint8_t* record = own->m_playerRecord->data();
      WriteU16(record, kPlaceSlots[place], static_cast<std::uint16_t>(item->dwItemIDX));
      // Places 1 and 3 both write offset 34, while 42 belongs to place 2. A two-hand item
      // therefore also has to overwrite the left slot, or the record would keep the weapon that
      // was there.
      if (place == kTwoHandPlace) WriteU16(record, kLeftWeaponSlot, 65535);
    }
    own->AttachTemplate(templ, item->nOptionGrade, place == kRightHandPlace);
  }
  own->AttachDefaultParts();
  return 1;
}

void gCharMainPlayer::StandAtKeeper() {
  if (gCharInst* own = GetCharInst()) gCharInstAct(own).SetStand(1);
}

void gCharMainPlayer::ReturnToStart() {
  if (gCharInst* own = GetCharInst()) {
    own->m_pos = m_startPos;
    // The ground height depends on the position, so it is refreshed after the move. The visible
    // objects are updated even without a character.
    own->UpdateGroundHeight();
  }
  gMapCtrl::GetInstance().UpdateVisibleObjects(1);
}

int gCharMainPlayer::RequestMoveZone() {
  const gCharInst* own = GetCharInst();
  // Tests only the time since death, not whether the character is dead now. For a death at 10000
  // ms the first request can go out at 13000, and after that one the next at 16000 at the
  // earliest. The result is 1 only when a request was sent.
  if (!own || frameClockMs - own->m_deathTime < kReturnAfterDeathMs) return 0;
  // Each death starts its own rate limit.
  if (m_moveZoneAsked && own->m_deathTime == m_moveZoneDeath && frameClockMs - m_lastMoveZoneAsk < kReturnAskEveryMs)
    return 0;
  m_moveZoneAsked = true;
  m_moveZoneDeath = own->m_deathTime;
  m_lastMoveZoneAsk = frameClockMs;
  const auto body = gGameMsg::BuildMoveZoneAsk();
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_movezone_ask, body.size(), body.data());
  return 1;
}
