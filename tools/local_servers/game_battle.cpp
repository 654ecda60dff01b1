/*
 * Runs the fights around one player and reports each step to the client through the outbox.
 * OnRequest answers what the player asks, while Tick moves the monsters and bots whose nextMs has
 * come. Both sides meet in Strike and SendSkillResult, which take HP from a monster and pass it to
 * Kill when none is left. Kill sets the respawn time that Tick later acts on, and calls Reward for
 * the player's own kills. The character pointer must be current when either entry point is called.
 */
#include "tools/local_servers/game_battle.h"

#include <algorithm>
#include <cmath>

#include "client/net/protocol_game.h"
#include "tools/data_writers/sample_scripts.h"
#include "tools/data_writers/wire_item_writer.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers {
namespace {

using namespace gGameMsg;
namespace world = sample_world;
using Body = std::vector<std::uint8_t>;

// With 60 HP a monster falls to three of the player's blows of 20, four skill hits of 18 (72 in
// all) or five of the warrior's strikes of 12.
constexpr int kMonsterHp = 60, kBotHp = 200;
// A killed monster comes back once the client has let its corpse go: it
// keeps a corpse 12 s, looks for old ones every 12 s, and takes no record
// of a handle it still holds.
constexpr std::uint32_t kRespawnMs = 26000;
constexpr std::uint32_t kWarriorPrey = 3001, kCasterPrey = 3002;
constexpr std::uint16_t kBoltSkill = 21, kTeleportSkill = 31, kShotSkill = 41;
constexpr std::uint16_t kDeathCause = 25;
// The hunter stops 120 units from the player, inside this reach, so its next step can strike if
// the player stays put.
constexpr float kStrikeReach = 180;
// The hunter's leash: it hunts a player within this reach of its den, so
// the start point and its errands lie beyond it.
constexpr float kHuntReach = 250;
constexpr std::uint32_t kRedPotionGround = 6001, kMoneyGround = 6002;
constexpr std::uint16_t kRedPotion = 40;

// Fields that a sender does not write go out as 0, so each message starts from a zeroed body.
Body Zeroed(std::size_t n) { return Body(n, 0); }

float Distance(int x0, int z0, int x1, int z1) {
  return std::hypot(static_cast<float>(x1 - x0), static_cast<float>(z1 - z0));
}

// The skill id of a skill handle the sample skill list gave out.
std::uint16_t SkillIdOf(const Character& c, std::uint32_t skillHandle) {
  // Handles run on from the character's handle * 100 + 50, counting only the skills of its class
  // in list order. For a character with handle 7 the first is 750 and the third 752, so this walk
  // must keep the order in which the handles were given out.
  std::uint32_t i = c.handle * 100 + 50;
  for (const data_writers::SampleSkill& skill : data_writers::SampleSkills()) {
    if (skill.classId != static_cast<int>(c.classId)) continue;
    if (i++ == skillHandle) return static_cast<std::uint16_t>(skill.line.id);
  }
  return 0;
}

Battle::Fighter Bot(std::uint32_t handle, std::uint16_t x, std::uint16_t z) {
  Battle::Fighter f;
  f.handle = handle;
  f.homeX = f.x = x;
  f.homeZ = f.z = z;
  f.hp = f.maxHp = kBotHp;
  return f;
}

}  // namespace

Battle::Battle(Outbox& outbox, Character& player, PlayerStatus::Vitals& vitals, std::uint32_t& gold,
               std::uint32_t nowMs)
    : out_(outbox),
      player_(&player),
      vitals_(vitals),
      gold_(gold),
      warrior_(Bot(world::kWarriorBot, world::kStartX + 250, world::kStartZ + 100)),
      mage_(Bot(world::kMageBot, world::kStartX + 150, world::kStartZ - 100)),
      archer_(Bot(world::kArcherBot, world::kStartX - 100, world::kStartZ + 150)) {
  // monsters_ grows only here. FindMonster hands out pointers into it, and these would dangle if
  // the vector were to grow while one is in use.
  for (const world::Spot& spot : world::MonsterSpots()) {
    Fighter m = Bot(spot.handle, spot.x, spot.z);
    m.hp = m.maxHp = kMonsterHp;
    monsters_.push_back(m);
  }
  constexpr std::uint32_t kStartDelayMs = 2000;
  for (Fighter* f : {&warrior_, &mage_, &archer_}) f->nextMs = nowMs + kStartDelayMs;
  for (Fighter& m : monsters_) m.nextMs = nowMs + kStartDelayMs;
}

Battle::Fighter* Battle::FindMonster(std::uint32_t handle) {
  for (Fighter& m : monsters_)
    if (m.handle == handle) return &m;
  return nullptr;
}

void Battle::SendMove(std::uint32_t handle, std::uint16_t fromX, std::uint16_t fromZ, std::uint16_t toX,
                      std::uint16_t toZ, std::uint32_t target, std::uint8_t act) {
  Body b = Zeroed(MoveRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(MoveRep::kHandle, handle);
  w.U32(MoveRep::kTarget, target);
  w.U8(MoveRep::kAct, act);
  w.U16(MoveRep::kFromX, fromX);
  w.U16(MoveRep::kFromZ, fromZ);
  w.U16(MoveRep::kToX, toX);
  w.U16(MoveRep::kToZ, toZ);
  w.U8(MoveRep::kSmooth, 1);
  out_.Send(vp_move_rep, b);
}

// ---- The player's requests ----

bool Battle::OnRequest(std::uint16_t id, const gBodyReader& body, std::uint32_t nowMs) {
  switch (id) {
    case vp_movezone_ask: {
      // A zone move also revives the player: the death flag is cleared and HP refilled before the
      // start point and the new HP are sent.
      dead_ = false;
      vitals_.hp = vitals_.maxHp;
      player_->x = world::kStartX;
      player_->z = world::kStartZ;
      Body b = Zeroed(8);
      gBodyWriter w(b.data(), b.size());
      w.U32(0, player_->handle);
      w.U16(4, player_->x);
      w.U16(6, player_->z);
      out_.Send(vp_movezone_rep, b);
      Body hp = Zeroed(4);
      gBodyWriter(hp.data(), hp.size()).U32(0, static_cast<std::uint32_t>(vitals_.hp));
      out_.Send(vp_change_hp_rep, hp);
      return true;
    }
    case vp_physical_attack_ask:
      // A handle of no monster, a dead monster or a dead player gets no answer, yet the request
      // still counts as handled.
      if (Fighter* m = FindMonster(body.U32(4)); m && !m->dead && !dead_) Strike(*m, player_->handle, 20, nowMs);
      return true;
    case vp_bowattack_ask:
      // A bow shot takes the skill path with skill 0 and one target, under its own message id, so
      // it deals the skill damage of 18 and not the 20 of a melee blow.
      SendSkillResult(vp_skilltarget_rep, player_->handle, 0, {body.U32(BowAttackAsk::kTarget)}, nowMs);
      return true;
    case vp_skill_ask: OnSkill(body, nowMs); return true;
    case vp_skillkey_ask: {
      Body b = Zeroed(6);
      gBodyWriter w(b.data(), b.size());
      w.U32(0, player_->handle);
      // Names the skill whose effect begins; OnSkill sends the same message with the id left at 0
      // to end it.
      w.U16(4, SkillIdOf(*player_, body.U32(SkillKeyAsk::kSkill)));
      out_.Send(vp_skilleffect_rep, b);
      return true;
    }
    case vp_skillcontinue_ask: {
      player_->x = body.U16(SkillContinueAsk::kX);
      player_->z = body.U16(SkillContinueAsk::kZ);
      Body b = Zeroed(14);
      gBodyWriter w(b.data(), b.size());
      w.U32(0, player_->handle);
      w.U16(4, player_->x);
      w.U16(6, player_->z);
      w.U16(12, body.U16(SkillContinueAsk::kSkillId));
      out_.Send(vp_skillreact_rep, b);
      return true;
    }
    case vp_pickup_ask: OnPickup(body); return true;
    default: return false;
  }
}

void Battle::OnSkill(const gBodyReader& body, std::uint32_t nowMs) {
  std::vector<std::uint32_t> targets;
  // Empty target slots hold 0 and are skipped wherever they stand: 3001, 0, 3002 gives two
  // targets.
  for (std::size_t i = 0; i < SkillAsk::kMaxTargets; ++i)
    if (const std::uint32_t t = body.U32(SkillAsk::kTargets + 4 * i)) targets.push_back(t);
  const std::uint16_t skillId = SkillIdOf(*player_, body.U32(SkillAsk::kSkill));
  // A cast with no target sends no result but still costs its MP and ends the effect.
  if (!targets.empty()) SendSkillResult(vp_skillresult_rep, player_->handle, skillId, targets, nowMs);
  constexpr int kSkillMp = 5;
  // MP stops at 0: with 3 left, a cast costing 5 still goes through and leaves 0.
  vitals_.mp = std::max(0, vitals_.mp - kSkillMp);
  Body mp = Zeroed(4);
  gBodyWriter(mp.data(), mp.size()).U32(0, static_cast<std::uint32_t>(vitals_.mp));
  out_.Send(vp_change_mp_rep, mp);
  Body end = Zeroed(6);  // the charge's lasting effect ends
  gBodyWriter(end.data(), end.size()).U32(0, player_->handle);
  out_.Send(vp_skilleffect_rep, end);
}

void Battle::OnPickup(const gBodyReader& body) {
  const std::uint32_t item = body.U32(PickupAsk::kItem);
  if (item != kRedPotionGround && item != kMoneyGround) return;
  Body gone = Zeroed(4);
  gBodyWriter(gone.data(), gone.size()).U32(0, item);
  out_.Send(vp_itemdelete_rep, gone);
  if (item == kMoneyGround) {
    constexpr std::uint32_t kGroundGold = 100;
    gold_ += kGroundGold;
    out_.Send(vp_change_gold_rep, world::GoldChange(gold_, kGroundGold));
    return;
  }
  data_writers::WireItem potion;
  potion.handle = nextItemHandle_++;
  potion.itemIndex = kRedPotion;
  potion.kind = 2;
  potion.x = static_cast<std::uint8_t>(body.U16(PickupAsk::kColumn));
  potion.y = static_cast<std::uint8_t>(body.U16(PickupAsk::kRow));
  potion.count = 1;
  out_.Send(vp_inventorycreate_rep, data_writers::WriteWireItem(potion));
}

// ---- Blows, deaths and rewards ----

void Battle::Strike(Fighter& target, std::uint32_t attacker, int damage, std::uint32_t nowMs) {
  // The callers check that the target is alive. HP is held at 0, while the message reports the
  // full damage: a blow of 20 on 6 HP shows 0 HP left and 20 damage.
  target.hp = std::max(0, target.hp - damage);
  Body b = Zeroed(PhysicalAttackRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(PhysicalAttackRep::kAttacker, attacker);
  w.U32(PhysicalAttackRep::kTarget, target.handle);
  w.U16(PhysicalAttackRep::kHp, static_cast<std::uint16_t>(target.hp));
  w.U16(PhysicalAttackRep::kMaxHp, static_cast<std::uint16_t>(target.maxHp));
  w.U16(PhysicalAttackRep::kHpDamage, static_cast<std::uint16_t>(damage));
  out_.Send(vp_physical_attack_rep, b);
  if (target.hp == 0) Kill(target, attacker, nowMs);
}

void Battle::Kill(Fighter& target, std::uint32_t killer, std::uint32_t nowMs) {
  target.dead = true;
  target.nextMs = nowMs + kRespawnMs;
  Body b = Zeroed(DeadRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(DeadRep::kHandle, target.handle);
  w.U8(DeadRep::kDelayed, 1);
  w.U16(DeadRep::kCause, kDeathCause);
  out_.Send(vp_dead_rep, b);
  // Kills by a bot bring the player nothing. The player's own death also passes here, with the
  // hunter as killer, and so gives no reward.
  if (killer == player_->handle) Reward();
}

void Battle::Reward() {
  constexpr std::uint32_t kExp = 40, kGold = 25;
  exp_ += kExp;
  gold_ += kGold;
  Body exp = Zeroed(8);
  gBodyWriter(exp.data(), exp.size()).U32(0, exp_);
  gBodyWriter(exp.data() + 4, 4).U32(0, kExp);
  out_.Send(vp_change_exp_rep, exp);
  out_.Send(vp_change_gold_rep, world::GoldChange(gold_, kGold));
  // Experience starts at 40 and the first goal is 100: one kill makes 80 and stops here, the
  // second makes 120 and raises the level, with the next goal at 200.
  if (exp_ < expNext_) return;
  ++level_;
  const std::uint32_t start = expNext_;
  // Doubling from 100 keeps the next goal out of reach of a single gain of 40, so one level per
  // kill is enough and no loop is needed.
  expNext_ *= 2;
  vitals_.maxHp += 20;
  vitals_.hp = vitals_.maxHp;
  Body level = Zeroed(ChangeLevelRep::kSize);
  gBodyWriter w(level.data(), level.size());
  w.U32(ChangeLevelRep::kHandle, player_->handle);
  w.U16(ChangeLevelRep::kLevel, static_cast<std::uint16_t>(level_));
  w.U32(ChangeLevelRep::kExpStart, start);
  w.U32(ChangeLevelRep::kExp, exp_);
  w.U32(ChangeLevelRep::kExpNext, expNext_);
  w.U16(ChangeLevelRep::kStatPoints, 3);
  w.U32(ChangeLevelRep::kHp, static_cast<std::uint32_t>(vitals_.hp));
  w.U32(ChangeLevelRep::kMaxHp, static_cast<std::uint32_t>(vitals_.maxHp));
  w.U32(ChangeLevelRep::kMp, static_cast<std::uint32_t>(vitals_.mp));
  out_.Send(vp_change_level_rep, level);
  Body base = Zeroed(ChangePlayerBaseRep::kSize);
  gBodyWriter s(base.data(), base.size());
  // These are worked out from the level, not added up: at level 2 strength is 14 and attack 10 to
  // 16.
  s.U16(ChangePlayerBaseRep::kStrength, static_cast<std::uint16_t>(12 + level_));
  s.U16(ChangePlayerBaseRep::kAttackMin, static_cast<std::uint16_t>(8 + level_));
  s.U16(ChangePlayerBaseRep::kAttackMax, static_cast<std::uint16_t>(14 + level_));
  s.U16(ChangePlayerBaseRep::kDexterity, 10);
  s.U16(ChangePlayerBaseRep::kIntelligence, 8);
  s.U16(ChangePlayerBaseRep::kLuck, 6);
  s.U32(ChangePlayerBaseRep::kHp, static_cast<std::uint32_t>(vitals_.hp));
  s.U32(ChangePlayerBaseRep::kMp, static_cast<std::uint32_t>(vitals_.mp));
  s.U32(ChangePlayerBaseRep::kMaxHp, static_cast<std::uint32_t>(vitals_.maxHp));
  s.U32(ChangePlayerBaseRep::kMaxMp, static_cast<std::uint32_t>(vitals_.maxMp));
  s.U32(ChangePlayerBaseRep::kStatPoints, 3);
  out_.Send(vp_change_playerbase_rep, base);
}

void Battle::HitPlayer(std::uint32_t attacker, int damage, std::uint32_t nowMs) {
  vitals_.hp = std::max(0, vitals_.hp - damage);
  vitals_.struck = true;
  vitals_.struckMs = nowMs;
  Body b = Zeroed(NpcPhysicalAttackRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(NpcPhysicalAttackRep::kAttacker, attacker);
  w.U32(NpcPhysicalAttackRep::kTarget, player_->handle);
  w.U16(NpcPhysicalAttackRep::kHp, static_cast<std::uint16_t>(vitals_.hp));
  w.U16(NpcPhysicalAttackRep::kMp, static_cast<std::uint16_t>(vitals_.mp));
  w.U16(NpcPhysicalAttackRep::kMaxHp, static_cast<std::uint16_t>(vitals_.maxHp));
  w.U16(NpcPhysicalAttackRep::kMaxMp, static_cast<std::uint16_t>(vitals_.maxMp));
  w.U16(NpcPhysicalAttackRep::kHpDamage, static_cast<std::uint16_t>(damage));
  out_.Send(vp_npcphysical_attack_rep, b);
  if (vitals_.hp > 0) return;
  dead_ = true;
  // Kill needs a Fighter and the player has none, so a throwaway one carries the handle into the
  // death message. What Kill writes into it is lost; dead_ is what stops the player's melee and
  // sends the hunter home until a zone move clears it.
  Fighter self = Bot(player_->handle, 0, 0);
  Kill(self, attacker, nowMs);
}

// 148 (or 115) with an entry for each target: monsters lose HP, and die at 0.
void Battle::SendSkillResult(std::uint16_t id, std::uint32_t caster, std::uint16_t skillId,
                             const std::vector<std::uint32_t>& targets, std::uint32_t nowMs) {
  constexpr int kDamage = 18;
  Body b = Zeroed(SkillResultRep::kEntries + SkillResultRep::kEntrySize * targets.size());
  gBodyWriter w(b.data(), b.size());
  w.U32(SkillResultRep::kCaster, caster);
  w.U16(SkillResultRep::kSkillId, skillId);
  w.U8(SkillResultRep::kCount, static_cast<std::uint8_t>(targets.size()));
  // Deaths wait until the result has gone out, so that no death message comes ahead of the one
  // that shows the hit.
  std::vector<Fighter*> killed;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::size_t at = SkillResultRep::kEntries + i * SkillResultRep::kEntrySize;
    w.U32(at, targets[i]);
    Fighter* m = FindMonster(targets[i]);
    // A target that is no living monster keeps its entry with just the handle, since the count and
    // the body size were fixed from the whole list.
    if (!m || m->dead) continue;
    m->hp = std::max(0, m->hp - kDamage);
    w.U16(at + 4, static_cast<std::uint16_t>(m->hp));
    w.U16(at + 8, static_cast<std::uint16_t>(m->maxHp));
    w.U16(at + 12, kDamage);
    if (m->hp == 0) killed.push_back(m);
  }
  out_.Send(id, b);
  for (Fighter* m : killed) Kill(*m, caster, nowMs);
}

// ---- The server's side, step by step ----

void Battle::Tick(std::uint32_t nowMs) {
  for (Fighter& m : monsters_) {
    if (nowMs < m.nextMs) continue;
    if (m.dead) {
      m.dead = false;
      m.hp = m.maxHp;
      m.x = m.homeX;
      m.z = m.homeZ;
      // The record goes out before the bots' turns below, so the client has been told of the
      // monster again by the time a bot strikes it in the same tick.
      out_.Send(np_npccreate_rep, world::NpcRecord(m.handle));
      m.nextMs = nowMs + 1500;
      continue;
    }
    if (m.handle == world::kHunter) MonsterStep(m, nowMs);
  }
  // Each step sets its next time from nowMs, so a late tick loses turns instead of playing them in
  // a burst.
  if (nowMs >= warrior_.nextMs) WarriorStep(warrior_, nowMs);
  if (nowMs >= mage_.nextMs) MageStep(mage_, nowMs);
  if (nowMs >= archer_.nextMs) ArcherStep(archer_, nowMs);
}

// The hunter walks up to a player who comes near its den and strikes it,
// and goes home when the player is dead or has left the den's reach.
void Battle::MonsterStep(Fighter& m, std::uint32_t nowMs) {
  m.nextMs = nowMs + 1500;
  const std::uint16_t px = world::PlayerX(*player_), pz = world::PlayerZ(*player_);
  if (dead_ || Distance(m.homeX, m.homeZ, px, pz) > kHuntReach) {
    if (m.x == m.homeX && m.z == m.homeZ) return;
    SendMove(m.handle, m.x, m.z, m.homeX, m.homeZ, 0, 2);
    m.x = m.homeX;
    m.z = m.homeZ;
    return;
  }
  if (Distance(m.x, m.z, px, pz) > kStrikeReach) {
    SendMove(m.handle, m.x, m.z, px, pz, player_->handle, 0);
    const float d = Distance(m.x, m.z, px, pz);
    // Puts the hunter 120 units short of the player on the line between them. From 240 units to
    // the right, x becomes px + 240 * 120 / 240 = px + 120. The distance is above kStrikeReach
    // here, so d cannot be 0.
    m.x = static_cast<std::uint16_t>(px + (m.x - px) * 120 / d);
    m.z = static_cast<std::uint16_t>(pz + (m.z - pz) * 120 / d);
    return;
  }
  HitPlayer(m.handle, 6, nowMs);
}

// The warrior walks up to its wolf and strikes it; the wolf strikes back.
void Battle::WarriorStep(Fighter& bot, std::uint32_t nowMs) {
  bot.nextMs = nowMs + 1200;
  Fighter* prey = FindMonster(kWarriorPrey);
  if (!prey || prey->dead) return;
  // Even steps strike and odd steps show the wolf's answer. The count moves on just while the prey
  // lives, so the pair resumes where it stopped after a respawn.
  if (bot.step++ % 2 == 0) {
    SendMove(bot.handle, bot.x, bot.z, prey->x, prey->z, prey->handle, 0);
    Strike(*prey, bot.handle, 12, nowMs);
    return;
  }
  Body b = Zeroed(NpcPhysicalAttackRep::kSize);
  gBodyWriter w(b.data(), b.size());
  // This blow is for show: no HP is taken from the bot, so the warrior does not fall.
  w.U32(NpcPhysicalAttackRep::kAttacker, prey->handle);
  w.U32(NpcPhysicalAttackRep::kTarget, bot.handle);
  out_.Send(vp_npcphysical_attack_rep, b);
}

// The mage casts bolts at its wolf, and every third turn teleports between
// two places.
void Battle::MageStep(Fighter& bot, std::uint32_t nowMs) {
  bot.nextMs = nowMs + 2500;
  // Steps 0 and 1 cast, step 2 teleports, and so on round. The teleport comes even while the prey
  // is dead.
  if (bot.step++ % 3 == 2) {
    const bool home = bot.x == bot.homeX;
    bot.x = static_cast<std::uint16_t>(home ? bot.homeX - 300 : bot.homeX);
    Body b = Zeroed(14);
    gBodyWriter w(b.data(), b.size());
    w.U32(0, bot.handle);
    w.U16(4, bot.x);
    w.U16(6, bot.z);
    w.U16(12, kTeleportSkill);
    out_.Send(vp_skillreact_rep, b);
    return;
  }
  Fighter* prey = FindMonster(kCasterPrey);
  if (prey && !prey->dead) SendSkillResult(vp_skillresult_rep, bot.handle, kBoltSkill, {prey->handle}, nowMs);
}

// The archer shares the mage's prey, so the hits of both wear down the same HP.
void Battle::ArcherStep(Fighter& bot, std::uint32_t nowMs) {
  bot.nextMs = nowMs + 3000;
  Fighter* prey = FindMonster(kCasterPrey);
  if (prey && !prey->dead) SendSkillResult(vp_skillresult_rep, bot.handle, kShotSkill, {prey->handle}, nowMs);
}

}  // namespace local_servers
