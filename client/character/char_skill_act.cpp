/*
 * Turns skill presses into requests to the server, and the server's skill replies into bar
 * changes, animations, status values and timed hits. A press enters at UseSkillKey, which either
 * acts at once through UseDirectSkill or starts a charge that a later CastSelectedSkill call sends
 * with a power grown from the time passed. Both paths share skillTimeA, the last use, and
 * skillTimeB, the charge start. In the other direction OnSkillAttackRep sets the caster's
 * animation and posts the same message body to the gServerPost queue with delays, and OnSkillHit
 * spawns the effect between caster and target from a body of that layout.
 */
#include "client/character/char_skill_act.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/inventory_rules.h"
#include "client/character/player_events.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "platform/process_reset.h"
#include "platform/random.h"
#include "platform/win_types.h"

namespace {

using namespace gGameMsg;

// Record types: how a press uses the skill.
enum : std::uint16_t { kAttackRecord = 1, kInstantRecord = 3, kMagicRecord = 5 };
// Client item kinds and weapon mesh kinds.
enum : int { IT_ARROW = 6, IT_BOLT = 7, IT_BOW = 12, IT_CROSSBOW = 13, IT_ARROWS = 14, IT_BOLTS = 15 };
enum : int { kQuiverKind = 23, kBoltCaseKind = 24 };
constexpr int AT_MAGE_TELE = 37;  // the teleport animation

// The waits in ms, each measured from skillTimeA: before a charge may start, before a charged cast
// may go out, between two slashes, and before an instant record works again.
constexpr std::uint32_t kChargeGateMs = 1150, kCastGateMs = 1200, kSlashGateMs = 2000, kTeleportGateMs = 1000;
constexpr float kPowerPerMs = 0.04f, kMinPower = 10, kMaxPower = 100;
constexpr std::uint8_t kFullPower = 100;
constexpr float kAttackRecordReach = 150.0f;
constexpr std::uint32_t kBoltHitMs = 500;
constexpr int kMaxHits = 100;
constexpr float kArcherLift = 0.75f, kArcherLead = 90.0f;
constexpr float kRandomMax = 32767.0f;

gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
gServerMsg& Hub() { return gServerMsg::GetInstance(); }

gBarSlots& Slots() { return Player().m_barSlots; }
gPlayerEvents& Events() { return gPlayerEvents::Get(); }

// Null while the bar does not show its slots, so the key, direct and cast paths and the range
// check all stop there even if a skill is still selected.
const gSkillRecord* Selected() { return Slots().shown ? Slots().selectedSkill : nullptr; }

bool MayUse(const gPlayerItem& item) { return gInventoryRules::CheckRequirements(item); }

const gCharSkill* EntryOf(const gSkillRecord& record) { return Chars().FindSkill(record.SkillId()); }

bool CtrlDown() { return (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// No character counts as out of town, which lets a press aimed at bare ground through. The cast is
// needed because gCharInstAct is built from a non-const pointer; here it is used just to ask.
bool InTown(const gCharInst* c) { return c && gCharInstAct(const_cast<gCharInst*>(c)).IsInTown(); }

bool IsShot(int skillType) { return skillType == SK_FIREBOLT || skillType == SK_INFERNO || skillType == SK_RANDOMSHOT; }

// The own character out of town, with no target in town; null otherwise.
gCharInst* OwnOutOfTown(const gCharInst* target) {
  gCharInst* own = Player().GetCharInst();
  // Both ends are tested: a caster outside town still may not aim at someone standing inside it.
  if (!own || InTown(own) || InTown(target)) return nullptr;
  return own;
}

// The equipped quiver, else the equipped bolt case, when the player may use it.
bool UsableAmmoCase() {
  const gPlayerItem* box = Player().FirstItemOfKind(kQuiverKind, ITEM_WHERE_EQUIPPED);
  // The bolt case is looked at only when no quiver is equipped; an equipped quiver the player may
  // not use does not fall through to it.
  if (!box) box = Player().FirstItemOfKind(kBoltCaseKind, ITEM_WHERE_EQUIPPED);
  return box && MayUse(*box);
}

bool IsLauncher(const gCharItem* weapon) {
  const int kind = gCharInstAct::WeaponKind(weapon);
  return kind == IT_BOW || kind == IT_CROSSBOW;
}

// Up to the first eight handles of the list.
std::size_t Handles(const gCharCtrl::CharList& list, std::uint32_t (&out)[SkillAsk::kMaxTargets]) {
  const std::size_t n = std::min(list.size(), SkillAsk::kMaxTargets);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint32_t>(list[i]->m_handle);
  return n;
}

// Handles beyond the list's end stay 0 in the array, and n tells the builder how many count. The
// power is a percentage up to 100; the flag is 1 from the slash path and 0 from CastSelectedSkill.
void SendSkill(const gCharInst& own, const gCharCtrl::CharList& list, const gSkillRecord& record, std::uint8_t power,
               std::uint8_t flag) {
  std::uint32_t handles[SkillAsk::kMaxTargets] = {};
  const std::size_t n = Handles(list, handles);
  Hub().SendGameBody(vp_skill_ask, BuildSkillAsk(static_cast<std::uint32_t>(own.m_handle), handles, n,
                                                 record.SkillHandle(), power, flag));
}

// Restarts both times together, so the next use waits its full gate and no earlier charge start is
// left to count toward power.
void StampSkillTimes() { skillTimeA = skillTimeB = frameStartMs; }

gVector3 Raised(const gCharInst& c, float share) { return c.m_pos + gVector3(0, c.m_pickHeight * share, 0); }

gVector3 Unit(const gVector3& v) {
  gVector3 u = v;
  u.Normalize();
  return u;
}

// A delay in ms from script numbers: truncated, negative as 0.
std::uint32_t DelayMs(float ms) { return ms > 0 ? static_cast<std::uint32_t>(ms) : 0; }

// The scale of the hit interval by the caster's distance to the first target.
float IntervalFactor(float distance) {
  // The bands must stay in descending order because the first one exceeded wins. The test is
  // strict: 800 gives 1.0, exactly 750 falls to the next band and gives 0.5, and 250 or less gives
  // 0.
  constexpr struct {
    float above, factor;
  } kBands[] = {{1500, 1.75f}, {1250, 1.5f}, {1000, 1.25f}, {750, 1.0f}, {500, 0.5f}, {250, 0.1f}};
  for (const auto& band : kBands)
    if (distance > band.above) return band.factor;
  return 0;
}

// Redirects each bar pointer from one record to another, or empties it when the replacement is
// null. The bar does not own the records, so this has to run before a record is freed or the bar
// would point at dead memory.
void ForgetRecordInBar(gBarSlots& bar, const gSkillRecord* record, const gSkillRecord* replacement) {
  for (const gSkillRecord*& slot : bar.quickSlots)
    if (slot == record) slot = replacement;
  if (bar.selectedSkill == record) bar.selectedSkill = replacement;
}

gSkillRecord* FindRecord(std::uint32_t skillHandle) { return Player().m_skills.Find(skillHandle); }

void SetStatus(std::uint32_t hp, std::uint32_t mp, std::uint32_t maxHp, std::uint32_t maxMp) {
  gCharMainPlayer& p = Player();
  p.m_hp = hp;
  p.m_mp = mp;
  p.m_maxHp = maxHp;
  p.m_maxMp = maxMp;
}

}  // namespace

gCharSkillAct& gCharSkillAct::GetInstance() { return gProcessWide<gCharSkillAct>(); }

void gCharSkillAct::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharSkillAct", &gCharSkillAct::ResetForTest);

// ---- The player's side ----

void gCharSkillAct::UseSkillKey(const Aim& aim) {
  // Each early return below leaves the skill times untouched, so a refused press does not cost the
  // player a new wait.
  const gSkillRecord* record = Selected();
  gCharInst* own = record ? OwnOutOfTown(aim.target) : nullptr;
  if (!own) return;
  gCharInstAct act(own);
  if (own->m_type == CT_PLAYER_WARRIOR && act.IsUnarmed()) return;
  if (own->m_type == CT_PLAYER_ARCHER) {
    const gCharItem* first = nullptr;
    const int weapons = act.GetWeapons(&first, nullptr);
    // An archer needs both launcher and ammunition in hand. With just a bow or crossbow and a
    // usable ammo case, the press is spent on loading arrows and the skill itself has to be
    // pressed again.
    if (weapons != 2) {
      if (weapons == 1 && UsableAmmoCase() && IsLauncher(first)) AutoReloadArrow(aim.target);
      return;
    }
  }
  const gCharSkill* entry = EntryOf(*record);
  if (!entry) return;
  // The check can do more than answer: for a slash out of reach it also asks the server to walk
  // the character toward the target.
  if (!CheckSkillRange(*entry, *own, aim)) {
    gUtil::SystemMessage(0, "스킬영역을 초과하였습니다.");
    return;
  }
  switch (record->Type()) {
    case kAttackRecord:
    case kInstantRecord: return UseDirectSkill(aim);
    case kMagicRecord:
      // The difference is unsigned, so it stays right when the millisecond counter wraps past
      // zero.
      if (frameStartMs - skillTimeA < kChargeGateMs) return;
      // Marks the start of the charge and shows the skill cursor. CastSelectedSkill depends on
      // both: it refuses a magic record without that cursor and computes the power from this time.
      skillTimeB = frameStartMs;
      gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_SKILL);
      Hub().SendGameBody(vp_skillkey_ask,
                         BuildSkillKeyAsk(static_cast<std::uint32_t>(own->m_handle), record->SkillHandle()));
      SendPosition(*own);
      return;
    default: return;
  }
}

void gCharSkillAct::UseDirectSkill(const Aim& aim) {
  const gSkillRecord* record = Selected();
  gCharInst* own = record ? OwnOutOfTown(aim.target) : nullptr;
  if (!own) return;
  const gCharInstAct act(own);
  // A running swing or skill blocks a new one. For an archer's shot record this is the limit on
  // the rate, since that branch tests no elapsed time.
  if (act.IsAttackAnim() || act.IsSkillAnim()) return;
  const gCharSkill* entry = EntryOf(*record);
  if (!entry) return;
  const std::uint32_t now = frameStartMs;
  if (record->Type() == kAttackRecord) {
    if (entry->skillType != SK_SLASH) {
      // Passing 1 marks the cast as direct, which skips the wait since the last use and lets the
      // archer's attack record past the magic record and cursor tests.
      if (own->m_type == CT_PLAYER_ARCHER && IsShot(entry->skillType)) CastSelectedSkill(1, aim);
      StampSkillTimes();
      return;
    }
    gCharInst* target = aim.target;
    if (now - skillTimeA < kSlashGateMs || !target) return;
    const bool ctrl = CtrlDown();
    // Striking another player has to be deliberate: without Control held the slash is dropped
    // before anything is sent or stamped.
    if (target->m_playerRecord && !ctrl) return;
    gCharCtrl::CharList list;
    // The skill id picks the shape hit around the caster: a quad laid along the facing for 11 and
    // 16, a square for 13 and 18. Other slashes collect nobody and go in with just the target
    // added below.
    if (entry->skillId == 11 || entry->skillId == 16)
      Chars().CollectInQuad(list, own->m_pos, entry->areaWidth, entry->areaSpan, own->m_facing);
    else if (entry->skillId == 13 || entry->skillId == 18)
      Chars().CollectInSquare(list, own->m_pos, entry->areaWidth);
    list.push_back(target);
    Chars().FilterTargets(list, ctrl ? 1 : 0, 0);
    SendSkill(*own, list, *record, kFullPower, 1);
    StampSkillTimes();
    return;
  }
  if (record->Type() != kInstantRecord || now - skillTimeA < kTeleportGateMs) return;
  // Stamped before the ground is looked at, so choosing a blocked tile also starts the one second
  // wait. A point without a tile is not refused here.
  StampSkillTimes();
  if (entry->skillType != SK_TELEPORT) return;
  const gVector3& ground = aim.ground;
  const gMapTile* tile = gMapTileProp::GetInstance().GetTile(ground.x, ground.z);
  if (tile && (tile->flags & TILE_BLOCKED)) return;
  Hub().SendGameBody(vp_skillcontinue_ask,
                     BuildSkillContinueAsk(static_cast<std::uint32_t>(own->m_handle), WireCoordinate(ground.x),
                                           WireCoordinate(ground.z), record->SkillHandle(), record->SkillId()));
}

void gCharSkillAct::CastSelectedSkill(int direct, const Aim& aim) {
  const gSkillRecord* record = Selected();
  gCharInst* own = record ? OwnOutOfTown(aim.target) : nullptr;
  if (!own) return;
  const gCharSkill* entry = EntryOf(*record);
  if (!entry) return;
  if (!CheckSkillRange(*entry, *own, aim)) {
    gUtil::SystemMessage(0, "스킬영역을 초과하였습니다.");
    return;
  }
  bool archerAttack = false;  // a two-weapon archer's attack record skips the record type tests
  // The hands decide a direct cast: one weapon can at most trigger a reload, two need a usable
  // ammo case, and any other count goes on to the record tests, where an attack record is turned
  // away.
  if (direct) {
    const gCharItem* first = nullptr;
    switch (gCharInstAct(own).GetWeapons(&first, nullptr)) {
      case 1:
        if (UsableAmmoCase() && IsLauncher(first)) AutoReloadArrow(aim.target);
        return;
      case 2:
        if (!UsableAmmoCase()) return;
        archerAttack = record->Type() == kAttackRecord && own->m_type == CT_PLAYER_ARCHER;
        break;
      default: break;
    }
  }
  if (!archerAttack) {
    if (record->Type() != kMagicRecord) return;
    if (gMouse::GetInstance().GetCursorKind() != gMouse::CURSOR_SKILL) return;
  }
  gCharInst* target = aim.target;
  if (!IsShot(entry->skillType) || !target) return;
  const int mode = CtrlDown() ? 1 : 0;
  // Aim runs from mid-body to mid-body rather than from the feet, where m_pos lies, so height
  // differences enter the direction.
  const gVector3 start = Raised(*own, 0.5f);
  const gVector3 end = Raised(*target, 0.5f);
  gCharCtrl::CharList list;
  // An inferno reaches areaDistance along the aim, as a fan when the entry has a span above 0.1
  // and as a straight beam otherwise. The other shots take a square, around the caster for a
  // random shot and around the target for a firebolt.
  if (entry->skillType == SK_INFERNO) {
    const gVector3 centre = start + Unit(end - start) * entry->areaDistance;
    if (entry->areaSpan > 0.1f)
      Chars().CollectInFan(list, start, centre, (end - start).Length(), entry->areaSpan, 0);
    else
      Chars().CollectInBeam(list, start, centre, entry->areaWidth, 0);
  } else {
    Chars().CollectInSquare(list, entry->skillType == SK_RANDOMSHOT ? start : end, entry->areaWidth);
  }
  list.push_back(target);
  Chars().FilterTargets(list, mode, 0);
  if (list.empty()) return;
  const std::uint32_t now = frameStartMs;
  // The wait is tested after the targets are found, and skillTimeA moves only once the request is
  // certain to go, so an empty or early cast leaves the timing as it was.
  if (!direct && now - skillTimeA < kCastGateMs) return;
  std::uint8_t power = kFullPower;
  // Power grows by 0.04 per ms of charge and is held within 10 and 100: 250 ms or less gives 10,
  // 1,000 ms gives 40, and 2,500 ms or more gives 100. The clamp comes before the cast to a byte,
  // which could not hold a long charge's value. Attack records keep full power.
  if (record->Type() == kMagicRecord)
    power =
        static_cast<std::uint8_t>(std::clamp(static_cast<float>(now - skillTimeB) * kPowerPerMs, kMinPower, kMaxPower));
  skillTimeA = now;
  SendSkill(*own, list, *record, power, 0);
}

// Returns 1 when the aim is within reach. With a target the distance is measured in three
// dimensions, without one along the ground only. Squares are compared, which saves the root.
int gCharSkillAct::CheckSkillRange(const gCharSkill& entry, const gCharInst& caster, const Aim& aim) {
  const gSkillRecord* record = Selected();
  if (!record) return 0;
  if (const gCharInst* target = aim.target) {
    const gVector3 d = target->m_pos - caster.m_pos;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // The target's half width counts toward the reach, so a broad target can be hit from farther
    // away. With areaDistance 300, half width 20 and an attack record, the reach is 300 + 20 + 150
    // = 470.
    float reach = target->m_pickHalfWidth + entry.areaDistance;
    if (record->Type() == kAttackRecord) reach += kAttackRecordReach;
    if (entry.skillType == SK_SLASH && d2 > reach * reach) {
      // A slash out of reach becomes a walk request from the caster's place to the target's. The
      // result is still 0, so the caller sends no skill for this press.
      MoveAsk move;
      move.handle = static_cast<std::uint32_t>(caster.m_handle);
      move.act = MoveAsk::kActSkillMove;
      move.fromX = WireCoordinate(caster.m_pos.x);
      move.fromZ = WireCoordinate(caster.m_pos.z);
      move.toX = WireCoordinate(target->m_pos.x);
      move.toZ = WireCoordinate(target->m_pos.z);
      move.run = static_cast<std::uint8_t>(caster.m_run);
      move.buttons = static_cast<std::uint8_t>(gMouse::GetInstance().IsHeldInWorld());
      Hub().SendGameBody(vp_move_ask, BuildMoveAsk(move));
      return 0;
    }
    return d2 <= reach * reach ? 1 : 0;
  }
  const gVector3& ground = aim.ground;
  const float dx = ground.x - caster.m_pos.x, dz = ground.z - caster.m_pos.z;
  return dx * dx + dz * dz <= entry.areaDistance * entry.areaDistance ? 1 : 0;
}

void gCharSkillAct::SendPosition(const gCharInst& c) {
  Hub().SendGameBody(vp_playerpos_ask, BuildPlayerPosAsk(static_cast<std::uint32_t>(c.m_handle),
                                                         WireCoordinate(c.m_pos.x), WireCoordinate(c.m_pos.z)));
}

// Works by what the hands hold: nothing gives the error sound, a lone launcher gets ammunition
// from the grid, and a launcher with matching ammunition asks for a bow attack.
void gCharSkillAct::AutoReloadArrow(const gCharInst* target) {
  gCharInst* own = Player().GetCharInst();
  if (!own || !target) return;
  const gCharInstAct act(own);
  if (act.IsSkillAnim() || InTown(own) || InTown(target) || act.IsAttackAnim()) return;
  const gCharItem* first = nullptr;
  const gCharItem* second = nullptr;
  switch (act.GetWeapons(&first, &second)) {
    case 0: gSoundCtrl::GetInstance().Play("ui_error.ssx", 0); return;
    case 1: {
      const int weapon = gCharInstAct::WeaponKind(first);
      std::vector<gPlayerItem*> ammo;
      // A bow looks for arrows and a crossbow for bolts. Any other single weapon leaves the list
      // empty and ends in the same message as having no ammunition.
      if (weapon == IT_BOW || weapon == IT_CROSSBOW)
        Player().CollectItems(weapon == IT_BOW ? IT_ARROW : IT_BOLT, ITEM_WHERE_GRID, ammo);
      const auto usable = std::find_if(ammo.begin(), ammo.end(), [](const gPlayerItem* i) { return MayUse(*i); });
      if (usable == ammo.end()) {
        gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
        gUtil::SystemMessage(0, "화살이 없습니다.");
        return;
      }
      gPlayerItem& picked = **usable;
      // The item is marked as equipped at once, without waiting for the reply. This must come
      // before SyncInstItem, which rebuilds the look from the equipped items.
      picked.nWHERE = ITEM_WHERE_EQUIPPED;
      gUtil::SystemMessage(0, "자동화살 장전 (%s)", picked.szName);
      ItemMoveAsk move;
      move.handle = picked.dwItemHandle;
      move.where = ITEM_WHERE_EQUIPPED;
      move.slotType = picked.nSlotType;
      Hub().SendGameBody(vp_itemmove_ask, BuildItemMoveAsk(move));
      Player().SyncInstItem();
      return;
    }
    default: {
      const int a = gCharInstAct::WeaponKind(first), b = gCharInstAct::WeaponKind(second);
      if ((a == IT_BOW && b == IT_ARROWS) || (a == IT_CROSSBOW && b == IT_BOLTS)) {
        // Aiming at the own character is sent as handle 0, so the request never names the player
        // as the target.
        const std::uint32_t aimed = Player().IsMainPlayer(target) ? 0 : static_cast<std::uint32_t>(target->m_handle);
        Hub().SendGameBody(vp_bowattack_ask, BuildBowAttackAsk(static_cast<std::uint32_t>(own->m_handle), aimed));
        return;
      }
      gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
      return;
    }
  }
}

// ---- The server's side ----

int gCharSkillAct::OnPlayerSkillRep(const std::uint8_t* record, std::size_t length) {
  auto fresh = std::make_unique<gSkillRecord>();
  SkillRecordRep(record, length).CopyRecord(fresh->bytes.data());
  gSkillRecord* added = fresh.get();
  gBarSlots& bar = Slots();
  gSkillRecords& skills = Player().m_skills;
  // A record with the same handle replaces the old one. The old record lives until the end of this
  // block, so the bar is redirected and the listeners are told while it can still be read.
  if (const std::unique_ptr<gSkillRecord> old = skills.Take(added->SkillHandle())) {
    if (bar.shown) ForgetRecordInBar(bar, old.get(), added);  // the bar keeps what the player set
    Events().SkillFreed(*old);
  }
  skills.push_back(std::move(fresh));
  if (!bar.shown) return 1;
  if (added->Slot() < gSkillRecord::kNoSlot) bar.quickSlots[added->Slot()] = added;
  // The selection is taken again from the stored slot number, because the record for that slot may
  // arrive only now.
  const std::uint8_t selected = Player().m_selectedSkillSlot;
  if (selected < gSkillRecord::kNoSlot) bar.selectedSkill = bar.quickSlots[selected];
  return 1;
}

int gCharSkillAct::OnSkillSlotInsertRep(const std::uint8_t* body, std::size_t length) {
  const SkillSlotRep insert(body, length);
  if (!insert.Complete()) return 0;
  gSkillRecord* record = FindRecord(insert.Skill());
  if (!record) {
    gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
    return 0;
  }
  const std::uint8_t slot = insert.Slot();
  record->SetSlot(slot);
  if (slot >= gSkillRecord::kNoSlot) return 0;
  if (gBarSlots& bar = Slots(); bar.shown) {
    // Taking the record out of the bar first keeps it from sitting in two slots. It also drops the
    // selection if this was the selected skill: moved from slot 2 to 5, it leaves 2, fills 5, is
    // selected again below, and the server is told 5.
    ForgetRecordInBar(bar, record, nullptr);
    bar.quickSlots[slot] = record;
    if (!bar.selectedSkill) {
      bar.selectedSkill = record;
      Hub().SendGameBody(vp_quickslot_ask, BuildQuickSlotAsk(slot));
    }
  }
  gSoundCtrl::GetInstance().Play("ui_get.ssx", 0);
  return 1;
}

int gCharSkillAct::OnSkillSlotDeleteRep(const std::uint8_t* body, std::size_t length) {
  const SkillSlotRep remove(body, length);
  gBarSlots& bar = Slots();
  if (!remove.Complete() || !bar.shown || remove.Slot() >= gSkillRecord::kNoSlot) return 0;
  // A reference to the slot itself, so clearing it changes the bar. The selection is compared
  // before that, while the slot still holds the record. The record stays in the player's list.
  const gSkillRecord*& slot = bar.quickSlots[remove.Slot()];
  if (!slot || slot->SkillHandle() != remove.Skill()) return 0;
  if (bar.selectedSkill == slot) bar.selectedSkill = nullptr;
  slot = nullptr;
  gSoundCtrl::GetInstance().Play("ui_get.ssx", 0);
  return 1;
}

int gCharSkillAct::OnSkillEffectRep(const std::uint8_t* body, std::size_t length) {
  const SkillEffectRep effect(body, length);
  if (!effect.Complete()) return 1;
  // The lasting effect is kept under the handle plus one, while the bolt and area effects are
  // spawned under the caster's plain handle, so one character's two effects do not share an id.
  const int id = static_cast<int>(effect.Handle() + 1);
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  if (effect.SkillId() == 0) {
    effects.StopEffect(id);
    return 1;
  }
  const gCharSkill* entry = Chars().FindSkill(effect.SkillId());
  if (!entry) return 0;
  gCharInst* c = Chars().FindChar(effect.Handle());
  if (!c) return 1;
  gCharInstAct(c).SetStand(1);
  if (entry->firstEffect == -1) return 0;
  // A repeated message finds the effect already running and does not start a second one.
  if (effects.FindInstance(id) >= 0) return 1;
  const gVector3 at = Raised(*c, 0.5f);
  // The second point lies one unit ahead and only gives the effect its direction: facing 0 points
  // along +z, a quarter turn along +x.
  effects.SpawnAt(entry->firstEffect, id, at, at + gVector3(std::sin(c->m_facing), 0, std::cos(c->m_facing)));
  return 1;
}

int gCharSkillAct::OnSkillReactPointRep(const std::uint8_t* body, std::size_t length) {
  const SkillReactPointRep react(body, length);
  gCharInst* c = react.Complete() ? Chars().FindChar(react.Handle()) : nullptr;
  if (!c) return 1;
  c->AddDamageText(react.HpDamage(), react.MpDamage());
  // The damage text appears over whichever character was hit, but the status block belongs to the
  // player, so other characters' values must not reach it.
  if (Player().IsMainPlayer(c)) SetStatus(react.Hp(), react.Mp(), react.MaxHp(), react.MaxMp());
  return 1;
}

int gCharSkillAct::OnSkillAttackRep(const std::uint8_t* body, std::size_t length) {
  const SkillResultRep result(body, length);
  if (!result.Complete() || result.Count() == 0) return 1;
  const gCharSkill* entry = Chars().FindSkill(result.SkillId());
  if (!entry) return 0;
  gCharInst* caster = Chars().FindChar(result.Caster());
  const gCharInst* first = Chars().FindChar(result.At(0).target);
  if (!caster || !first) return 1;
  for (std::size_t i = 0; i < result.Count(); ++i)
    if (const gCharInst* t = Chars().FindChar(result.At(i).target)) caster->FaceTarget(*t, 0);
  // The schedulers below read their hit times from the caster's m_anim, so the skill's animation
  // is set before they run.
  gCharInstAct(caster).SetSkillAnim(entry);
  if (IsShot(entry->skillType))
    ScheduleSingleHit(body, length, *caster, *first, *entry);
  else if (entry->skillType == SK_SLASH)
    ScheduleSlashHits(body, length, *caster, *first, *entry);
  return 1;
}

// Posts the body twice: as a skill result after a fixed 500 ms, and as an attack result timed by
// the animation and the distance. At distance 800 with a first delay of 400 and an interval of
// 300, that is 400 + 300 * 1.0 = 700 ms. Without an animation the second post is left out.
void gCharSkillAct::ScheduleSingleHit(const std::uint8_t* body, std::size_t length, const gCharInst& caster,
                                      const gCharInst& first, const gCharSkill&) {
  gServerPost& queue = gServerPost::GetInstance();
  queue.Post(vp_skillresult_rep, body, length, kBoltHitMs);
  const gCharAnimSet* anim = caster.m_anim;
  if (!anim) return;
  const float factor = IntervalFactor((first.m_pos - caster.m_pos).Length());
  queue.Post(gServerPost::kAttackResult, body, length, DelayMs(anim->firstHitDelay + anim->hitInterval * factor));
}

// Posts the skill result at once and then one attack result per hit of the animation, at most 100.
// With a first delay of 300, an interval of 200 and three hits they fall at 300, 500 and 700 ms.
void gCharSkillAct::ScheduleSlashHits(const std::uint8_t* body, std::size_t length, const gCharInst& caster,
                                      const gCharInst&, const gCharSkill& entry) {
  gServerPost& queue = gServerPost::GetInstance();
  queue.Post(vp_skillresult_rep, body, length, 0);
  const gCharAnimSet* anim = caster.m_anim;
  if (!anim) return;
  const int hits = std::min(anim->hitCount, kMaxHits);
  const bool scattered = entry.skillId == 12 || entry.skillId == 17;
  for (int i = 0; i < hits; ++i) {
    // For skills 12 and 17 each hit rolls its own first part, around the animation's delay rather
    // than exactly on it: a roll of half of 32767 gives the delay itself. The hits may therefore
    // come out of order.
    const float firstPart = scattered ? anim->firstHitDelay * 2 * (plat::Rand() / kRandomMax) : anim->firstHitDelay;
    queue.Post(gServerPost::kAttackResult, body, length, DelayMs(i * anim->hitInterval + firstPart));
  }
}

int gCharSkillAct::OnSkillHit(const std::uint8_t* body, std::size_t length) {
  const SkillResultRep result(body, length);
  const gCharSkill* entry = Chars().FindSkill(result.SkillId());
  if (!entry || entry->secondEffect == -1) return 1;
  const gCharInst* caster = Chars().FindChar(result.Caster());
  const gCharInst* target = Chars().FindChar(result.At(0).target);
  if (entry->skillType == SK_FIREBOLT)
    SpawnBoltEffect(caster, target, *entry);
  else if (entry->skillType == SK_INFERNO || entry->skillType == SK_RANDOMSHOT)
    SpawnAreaEffect(caster, target, *entry);
  return 1;
}

void gCharSkillAct::SpawnBoltEffect(const gCharInst* caster, const gCharInst* target, const gCharSkill& entry) {
  if (!caster || !target) return;
  gVector3 start = caster->m_pos, end = target->m_pos;
  EffectEndpoints(start, end, *caster, *target);
  gSfxEffectCtrl::GetInstance().SpawnAt(entry.secondEffect, caster->m_handle, start, end);
}

// Unlike a bolt, the effect does not end at the target: it runs the full areaDistance along the
// line to it, stopping short or passing through.
void gCharSkillAct::SpawnAreaEffect(const gCharInst* caster, const gCharInst* target, const gCharSkill& entry) {
  if (!caster || !target) return;
  gVector3 start = caster->m_pos, end = target->m_pos;
  EffectEndpoints(start, end, *caster, *target);
  end = start + Unit(end - start) * entry.areaDistance;
  gSfxEffectCtrl::GetInstance().SpawnAt(entry.secondEffect, caster->m_handle, start, end);
}

// Lifts both points from the feet by a share of each body's own height: half for warrior and mage,
// three quarters for archer and cleric. The latter two also start 90 units ahead toward the
// target, computed after the lift so the shift follows the final line. Other types keep the points
// as given.
void gCharSkillAct::EffectEndpoints(gVector3& start, gVector3& end, const gCharInst& caster, const gCharInst& target) {
  switch (caster.m_type) {
    case CT_PLAYER_WARRIOR:
    case CT_PLAYER_MAGE:
      start.y += caster.m_pickHeight * 0.5f;
      end.y += target.m_pickHeight * 0.5f;
      return;
    case CT_PLAYER_ARCHER:
    case CT_PLAYER_CLERIC:
      start.y += caster.m_pickHeight * kArcherLift;
      end.y += target.m_pickHeight * kArcherLift;
      start += Unit(end - start) * kArcherLead;
      return;
    default: return;
  }
}

int gCharSkillAct::OnSkillTeleportRep(const std::uint8_t* body, std::size_t length) {
  const SkillReactRep react(body, length);
  gCharInst* caster = react.Complete() ? Chars().FindChar(react.Handle()) : nullptr;
  const gCharSkill* entry = caster ? Chars().FindSkill(react.SkillId()) : nullptr;
  // One test covers an incomplete message, an unknown caster and an unknown skill, since the entry
  // is looked up only once the ones before it are found.
  if (!entry) return 1;
  caster->SetAnimType(AT_MAGE_TELE);
  // The reaction is posted again after the entry's areaWidth, which for a teleport holds ms and
  // not a width, so the animation can play first.
  gServerPost::GetInstance().Post(vp_skillreact_rep, body, length, DelayMs(entry->areaWidth));
  return 1;
}
