/*
 * Applies the game server's messages about characters, their moves, blows, deaths, records and
 * status values, to the characters held by gCharCtrl and the player's own figures in
 * gCharMainPlayer. A handler wraps the body in a typed reader, looks the character up by its
 * handle and then changes it, and a message that is incomplete or names an unknown character
 * mostly ends without effect. OnMove is the entry for movement and passes moves with a target on
 * to the attack or pickup handler. What has to happen later, such as a death or an NPC's blow on
 * the player, goes through the gServerPost queue instead of being applied at once.
 */
#include "client/character/char_act.h"

#include <cmath>
#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/player_events.h"
#include "client/core/log.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"
#include "client/world/map_tile_prop.h"
#include "client/world/path_finder.h"
#include "client/world/sfx_trigger_ctrl.h"
#include "platform/process_reset.h"

namespace {

using namespace gGameMsg;

constexpr float kSnapDistance = 300.0f;  // farther from the reported start: put back on it
constexpr int kMaxPathSteps = 64;
// Both are added to the target's m_pickHalfWidth in OnMoveAttack, so a wide target is reached from
// farther away.
constexpr float kVendorReach = 500.0f, kMonsterReach = 150.0f;
// Squared because it is compared with DistanceSq, which takes no root.
constexpr float kPickupReachSq = 40000.0f;  // 200 world units
constexpr std::uint16_t kLastMonsterKind = 99;
// Byte offset of the 16-bit kind in the raw NPC record.
constexpr std::size_t kNpcKind = 26;
constexpr std::uint32_t kNpcBlowMs = 600;
constexpr float kEffectRise = 300.0f, kSpawnRise = 10.0f;

gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
gServerMsg& Hub() { return gServerMsg::GetInstance(); }

gCharInst* Find(std::uint32_t handle) { return Chars().FindChar(handle); }

// Includes the height difference, so two characters at the same x and z but on different levels
// are still apart.
float DistanceSq(const gVector3& a, const gVector3& b) {
  const gVector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Another character more than 300 units from the reported start is put back on it.
void CorrectPosition(gCharInst& c, const MoveRep& move) {
  // The player's own character keeps its local position; only the others follow the server's start
  // point.
  if (Player().IsMainPlayer(&c)) return;
  // Each axis is judged alone: a character 250 off in x and 400 off in z keeps its x and gets the
  // reported z. The ground height depends on both, so it is renewed after either change.
  if (std::fabs(c.m_pos.x - move.FromX()) > kSnapDistance) {
    c.m_pos.x = move.FromX();
    c.UpdateGroundHeight();
  }
  if (std::fabs(c.m_pos.z - move.FromZ()) > kSnapDistance) {
    c.m_pos.z = move.FromZ();
    c.UpdateGroundHeight();
  }
}

// Takes a path from the reported start to the destination when one of at
// most 64 steps is found; returns whether it was taken.
bool StartPath(gCharInst& c, const MoveRep& move, int smooth) {
  // The search runs on a separate finder, so a failed or too long search leaves the character's
  // current path as it was.
  gPathFinder fresh;
  if (!fresh.FindPath(move.FromX(), move.FromZ(), move.ToX(), move.ToZ())) return false;
  if (fresh.GetStepCount() > kMaxPathSteps) return false;
  c.m_path.TakeOver(fresh);
  // Steps on to the path's first point before its coordinates are read for the direction below.
  c.m_path.NextStep();
  c.SetDirection(static_cast<float>(c.m_path.GetX() - move.FromX()), static_cast<float>(c.m_path.GetZ() - move.FromZ()),
                 smooth);
  gCharInstAct act(&c);
  if (c.m_run)
    act.SetRun();
  else
    act.SetWalk();
  return true;
}

// True for NPC kinds from 100 up. A character without an NPC record, such as another player,
// counts as false and gets the shorter reach.
bool IsVendorLike(const gCharInst& c) {
  return c.m_npcRecord && gBodyReader(c.m_npcRecord->data(), c.m_npcRecord->size()).U16(kNpcKind) > kLastMonsterKind;
}

// The four values share one type, so a swapped argument would compile unnoticed: current HP and MP
// come first, then the two maxima.
void SetStatus(std::uint32_t hp, std::uint32_t mp, std::uint32_t maxHp, std::uint32_t maxMp) {
  gCharMainPlayer& p = Player();
  p.m_hp = hp;
  p.m_mp = mp;
  p.m_maxHp = maxHp;
  p.m_maxMp = maxMp;
}

// Looks the template up by name once and keeps the result in the caller's index. While the index
// is still -1, the next call searches again.
int EffectTemplate(int& index, const char* name) {
  if (index == -1) index = gSfxEffectCtrl::GetInstance().FindTemplateByName(name);
  return index;
}

// The death delay of 116: none without the flag, else by the cause.
std::uint32_t DeathDelay(const DeadRep& dead) {
  if (!dead.Delayed()) return 0;
  switch (dead.Cause()) {
    case 23:
    case 24:
    case 26: return 1000;
    case 28: return 1500;
    // Causes 25 and 27 are not listed above and also wait 2,000 ms.
    default: return 2000;
  }
}

}  // namespace

gCharAct& gCharAct::GetInstance() { return gProcessWide<gCharAct>(); }

void gCharAct::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharAct", &gCharAct::ResetForTest);

// Moves without a target, or with an act other than pickup, attack or skill move, are plain walks
// to the destination.
int gCharAct::OnMove(const std::uint8_t* body, std::size_t length) {
  const MoveRep move(body, length);
  if (!move.Complete()) return 1;
  const gMapTileProp& grid = gMapTileProp::GetInstance();
  // The last 100 units of the grid are refused as a destination: with a width of 200 the largest
  // accepted x is 19,900.
  if (move.ToX() > grid.width * 100 - 100 || move.ToZ() > grid.height * 100 - 100) return 1;
  if (!Player().GetCharInst()) return 1;
  gCharInst* c = Find(move.Handle());
  if (!c) {
    // A handle not known here makes the client ask the server for that character. This move itself
    // is dropped.
    Hub().SendGameBody(vp_playerinfo_ask, BuildPlayerInfoAsk(move.Handle()));
    return 1;
  }
  // Tested before the death check below, which therefore covers plain moves only.
  if (move.Target()) {
    if (move.Act() == MoveRep::kActPickUp) return OnMovePickup(body, length);
    if (move.Act() == MoveRep::kActAttack || move.Act() == MoveRep::kActSkillMove) return OnMoveAttack(body, length);
  }
  if (gCharInstAct(c).IsDie()) return 1;
  // -1 ends an approach begun by an earlier attack or pickup move, so that the new walk does not
  // finish as one.
  c->m_approachTarget = -1;
  c->m_run = move.Run();
  CorrectPosition(*c, move);
  StartPath(*c, move, move.Smooth());
  return 1;
}

// Either sends the actor toward the target or, when it is already within reach, lets it act at
// once.
int gCharAct::OnMoveAttack(const std::uint8_t* body, std::size_t length) {
  const MoveRep move(body, length);
  gCharInst* actor = Find(move.Handle());
  gCharInst* target = Find(move.Target());
  if (!move.Complete() || !Player().GetCharInst() || !actor || !target) return 1;
  // Measured before CorrectPosition, so the choice below rests on where the actor stood on this
  // client, not on the corrected place.
  const float d2 = DistanceSq(actor->m_pos, target->m_pos);
  // A monster with a half width of 20 is in reach up to 170 units, a vendor of the same width up
  // to 520.
  const float reach = target->m_pickHalfWidth + (IsVendorLike(*target) ? kVendorReach : kMonsterReach);
  actor->m_run = move.Run();
  CorrectPosition(*actor, move);
  if (d2 > reach * reach) {
    // The target is remembered only when a path was really taken; otherwise the earlier approach
    // value stays.
    if (StartPath(*actor, move, move.Run())) actor->m_approachTarget = target->m_handle;
    return 1;
  }
  // A skill move within reach does nothing more here; only an attack goes on to ActOnTarget.
  if (move.Act() == MoveRep::kActAttack) Chars().ActOnTarget(actor, target);
  return 1;
}

// Here the target is a key into the ground items, not a character's handle.
int gCharAct::OnMovePickup(const std::uint8_t* body, std::size_t length) {
  const MoveRep move(body, length);
  const auto it = Chars().m_groundItems.find(static_cast<std::int32_t>(move.Target()));
  gCharInst* actor = Find(move.Handle());
  if (!move.Complete() || it == Chars().m_groundItems.end() || !Player().GetCharInst() || !actor) return 1;
  const gCharCtrl::GroundItem& ground = *it->second;
  const float d2 = DistanceSq(actor->m_pos, gVector3(ground.x, ground.y, ground.z));
  actor->m_run = move.Run();
  CorrectPosition(*actor, move);
  if (d2 > kPickupReachSq) {
    // 0 stands for an approach to a ground item, as against a character's handle from OnMoveAttack
    // and -1 from OnMove.
    if (StartPath(*actor, move, move.Run())) actor->m_approachTarget = 0;
    return 1;
  }
  // Other characters only walk to the item; the event for reaching it is raised for the player
  // alone.
  if (!Player().IsMainPlayer(actor)) return 1;
  gGroundItemRecord record{};
  // Guards the byte copy below: if either record changed its size, the copy would run past one of
  // them or leave part of it unfilled.
  static_assert(sizeof record == sizeof ground.record);
  std::memcpy(&record, ground.record.data(), sizeof record);
  gPlayerEvents::Get().GroundItemReached(record);
  return 1;
}

// Puts a character at its new place. The position is set before the ground height, the sound, the
// near characters and, for the player, the areas, visible objects and camera are renewed, since
// these go by where it now stands.
int gCharAct::OnMoveZone(const std::uint8_t* body, std::size_t length) {
  const MoveZoneRep zone(body, length);
  gCharInst* c = zone.Complete() ? Find(zone.Handle()) : nullptr;
  if (!c) return 1;
  // The attack target and damage texts belong to the place left behind.
  c->m_attackTarget = -1;
  c->ClearDamageTexts();
  gCharInstAct(c).SetSpawn();
  c->m_pos.x = zone.X();
  c->m_pos.z = zone.Z();
  c->UpdateGroundHeight();
  c->UpdateSound();
  gCharCtrl::GetInstance().RefreshNear(1);
  if (Player().IsMainPlayer(c)) {
    // A bite still queued from before the arrival (a revival in town) would
    // set the status the arrival's own HP replaces.
    gServerPost::GetInstance().DropNpcAttacksOn(zone.Handle());
    gSfxTriggerCtrl& areas = gSfxTriggerCtrl::GetInstance();
    // The old areas' sounds are stopped first, then Update works from the new position.
    areas.StopSounds();
    areas.Update();
    gMapCtrl::GetInstance().UpdateVisibleObjects(1);
    gView::GetInstance().ResetCamera();
  }
  const gVector3 at = c->m_pos;
  gSfxEffectCtrl::GetInstance().SpawnAt(EffectTemplate(m_spawnEffect, "spawn.emx"), 0,
                                        gVector3(at.x, at.y + kSpawnRise, at.z), at);
  return 1;
}

// The attacked character shows the damage whoever it is, but the message's HP and MP values are
// taken over only when it is the player.
int gCharAct::OnPhysicalAttack(const std::uint8_t* body, std::size_t length) {
  const PhysicalAttackRep blow(body, length);
  const gCharInst* attacker = blow.Complete() ? Find(blow.Attacker()) : nullptr;
  gCharInst* attacked = blow.Complete() ? Find(blow.Target()) : nullptr;
  if (!attacker || !attacked) return 1;
  if (Player().IsMainPlayer(attacked)) {
    SetStatus(blow.Hp(), blow.Mp(), blow.MaxHp(), blow.MaxMp());
    // Sent with the attacker's handle and the position this client has for it, turned into wire
    // coordinates.
    Hub().SendGameBody(vp_playerpos_ask,
                       BuildPlayerPosAsk(static_cast<std::uint32_t>(attacker->m_handle),
                                         WireCoordinate(attacker->m_pos.x), WireCoordinate(attacker->m_pos.z)));
  }
  attacked->AddDamageText(blow.HpDamage(), blow.MpDamage());
  return 1;
}

// The swing and the turn toward the target start at once; a blow on the player is queued for 600
// ms later so that its effect follows the swing.
int gCharAct::OnNpcPhysicalAttack(const std::uint8_t* body, std::size_t length) {
  const NpcPhysicalAttackRep blow(body, length);
  gCharInst* attacker = blow.Complete() ? Find(blow.Attacker()) : nullptr;
  const gCharInst* target = blow.Complete() ? Find(blow.Target()) : nullptr;
  if (!attacker || !target) return 1;
  gCharInstAct(attacker).SetAttack();
  attacker->FaceTarget(*target, 0);
  if (Player().IsMainPlayer(target))
    gServerPost::GetInstance().Post(vp_npcphysical_attack_rep, body, length, kNpcBlowMs);
  return 1;
}

int gCharAct::OnDead(const std::uint8_t* body, std::size_t length) {
  const DeadRep dead(body, length);
  if (!dead.Complete() || !Find(dead.Handle())) return 1;
  gServerPost& queue = gServerPost::GetInstance();
  // Queued NPC blows are dealt with before the death is queued, so none of them is left to come
  // after it.
  queue.FlushNpcAttacks();
  queue.Post(vp_dead_rep, body, length, DeathDelay(dead));
  // Looked up again instead of keeping a pointer across the queue calls. The player's HP drops to
  // 0 now, while the death itself waits for its delay.
  const gCharInst* c = Find(dead.Handle());
  if (c && Player().IsMainPlayer(c)) Player().m_hp = 0;
  return 1;
}

int gCharAct::OnPlayerNew(const std::uint8_t* body, std::size_t length) {
  gCharInst::PlayerRecord record{};
  PlayerRecord(body, length).CopyRecord(record.data());
  Chars().AddPlayer(record);
  gCharCtrl::GetInstance().RefreshNear(1);
  return 1;
}

int gCharAct::OnPlayerDelete(const std::uint8_t* body, std::size_t length) {
  const ValueRep gone(body, length);
  if (!gone.Complete()) return 1;
  gCharInst* c = Find(gone.Value());
  // Without its own character the world would stop: it stays the player's.
  if (c && Player().IsMainPlayer(c)) {
    gLog::Failure("gCharAct::OnPlayerDelete", "game message 124 names the player's own character %i: kept",
                  c->m_handle);
    return 1;
  }
  Chars().RemovePlayer(gone.Value());
  gCharCtrl::GetInstance().RefreshNear(1);
  return 1;
}

int gCharAct::OnPlayerUpdate(const std::uint8_t* body, std::size_t length) {
  gCharInst::PlayerRecord record{};
  const PlayerRecord update(body, length);
  update.CopyRecord(record.data());
  gCharInst* c = Find(update.Handle());
  if (!c) return 1;
  // The new record must not move the character: its position is saved before SetPlayerRecord and
  // put back after it.
  const gVector3 kept = c->m_pos;
  c->SetPlayerRecord(record);
  c->m_pos = kept;
  gCharInstAct(c).RefreshPose();
  // The player's items are synchronised last, once the new record is in place.
  if (Player().IsMainPlayer(c)) Player().SyncInstItem();
  return 1;
}

int gCharAct::OnSkillTeleport(const std::uint8_t* body, std::size_t length) {
  return gCharSkillAct::GetInstance().OnSkillTeleportRep(body, length);
}

// Takes over the whole set of base values or, when the body is incomplete, none of them.
int gCharAct::OnChangePlayerBase(const std::uint8_t* body, std::size_t length) {
  using R = ChangePlayerBaseRep;
  const R r(body, length);
  if (!r.Complete()) return 1;
  gCharMainPlayer& p = Player();
  p.m_str = r.U16(R::kStrength);
  p.m_attackMin = r.U16(R::kAttackMin);
  p.m_attackMax = r.U16(R::kAttackMax);
  p.m_value151_6 = r.U16(R::kValue6);
  p.m_dex = r.U16(R::kDexterity);
  p.m_value151_10 = r.U16(R::kValue10);
  // The one value read as signed: 0xFFFF on the wire becomes -1.
  p.m_value151_12 = static_cast<std::int16_t>(r.U16(R::kValue12));
  p.m_int = r.U16(R::kIntelligence);
  p.m_value151_16 = r.U16(R::kValue16);
  p.m_luck = r.U16(R::kLuck);
  p.m_value151_20 = r.U16(R::kValue20);
  p.m_value151_22 = r.U16(R::kValue22);
  p.m_value151_24 = r.U16(R::kValue24);
  p.m_value151_26 = r.U16(R::kValue26);
  SetStatus(r.U32(R::kHp), r.U32(R::kMp), r.U32(R::kMaxHp), r.U32(R::kMaxMp));
  p.m_valueBase44 = r.U32(R::kValue44);
  p.m_statPoints = r.U32(R::kStatPoints);
  return 1;
}

int gCharAct::OnChangeLevel(const std::uint8_t* body, std::size_t length) {
  using R = ChangeLevelRep;
  const R r(body, length);
  const gCharInst* c = r.Complete() ? Find(r.Handle()) : nullptr;
  if (!c) return 1;
  if (Player().IsMainPlayer(c)) {
    gCharMainPlayer& p = Player();
    // Kept to tell a rise from a mere refresh of the values.
    const std::uint32_t before = p.m_level;
    p.m_level = r.Level();
    p.m_expLevelStart = r.U32(R::kExpStart);
    p.m_exp = r.U32(R::kExp);
    p.m_expNext = r.U32(R::kExpNext);
    // Here this value and the stat points are 16 bits wide, while OnChangePlayerBase reads both as
    // 32 bits.
    p.m_valueBase44 = r.U16(R::kValue44);
    p.m_statPoints = r.U16(R::kStatPoints);
    p.m_hp = r.U32(R::kHp);
    p.m_maxHp = r.U32(R::kMaxHp);
    p.m_mp = r.U32(R::kMp);
    // The figures above are taken over in any case, but the effect needs a rise: 10 to 11 shows
    // it, 10 to 10 does not. Other characters get it with each such message.
    if (p.m_level <= before) return 1;
  }
  gSfxEffectCtrl::GetInstance().SpawnAt(EffectTemplate(m_levelUpEffect, "levelup.emx"), c->m_handle, c->m_pos,
                                        c->m_pos + gVector3(0, kEffectRise, 0));
  return 1;
}

int gCharAct::OnChangeExp(const std::uint8_t* body, std::size_t length) {
  const ChangeRep r(body, length);
  if (!r.Complete()) return 1;
  // The message carries the new total next to the change, so the total is stored and not added up.
  // Only a loss is announced.
  Player().m_exp = r.Value();
  if (r.Change() < 0) gUtil::SystemMessage(1, "경험치 %i 감소", r.Change());
  return 1;
}

int gCharAct::OnChangeGold(const std::uint8_t* body, std::size_t length) {
  const ChangeRep r(body, length);
  if (!r.Complete()) return 1;
  Player().m_gold = r.Value();
  // Only a gain is announced, but GoldChanged is raised for a loss as well, after the new total is
  // stored so that listeners can read it.
  if (r.Change() > 0) gUtil::SystemMessage(0, "%i 카엘 얻음", r.Change());
  gPlayerEvents::Get().GoldChanged();
  return 1;
}

int gCharAct::OnChangeHp(const std::uint8_t* body, std::size_t length) {
  const ValueRep r(body, length);
  if (r.Complete()) Player().m_hp = r.Value();
  return 1;
}

int gCharAct::OnChangeMp(const std::uint8_t* body, std::size_t length) {
  const ValueRep r(body, length);
  if (r.Complete()) Player().m_mp = r.Value();
  return 1;
}

// The record starts zeroed and is filled from the body; the near characters are refreshed after
// the NPC has been added, so that it is included.
int gCharAct::OnNpcCreate(const std::uint8_t* body, std::size_t length) {
  gCharInst::NpcRecord record{};
  NpcRecord(body, length).CopyRecord(record.data());
  Chars().AddNpc(record);
  gCharCtrl::GetInstance().RefreshNear(1);
  return 1;
}
