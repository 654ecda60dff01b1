/*
 * Holds one player's stats, vitals and skill records and answers the requests that change them.
 * The constructor fills the state from two message bodies; OnMessage then picks a handler, which
 * checks the request, changes the state and sends the result, or returns without a reply. Tick
 * runs beside that and moves HP and MP in steps. Because other code changes HP through GetVitals,
 * the swing applies differences rather than a precomputed value.
 */
#include "tools/local_servers/player_status.h"

#include <algorithm>

#include "client/net/protocol_game.h"

namespace local_servers {
namespace {

using namespace gGameMsg;

constexpr std::size_t kSkillSize = 156, kBaseChangeSize = 52;
constexpr std::uint8_t kStats = 4;
constexpr std::size_t kSlotByte = 8, kLevelAt = 6;
constexpr std::uint8_t kNoSlot = 8;

// Moves `value` by the change of the swing's offset, within `lowest` and `max`.
void Swing(int& value, int& offset, int next, int lowest, int max) {
  // Giving back the old offset and taking off the new one keeps changes made elsewhere: a value of
  // 100 becomes 84 when the offset goes from 16 to 32. The upper bound is raised to `lowest` when
  // `max` is smaller, since clamp is undefined with crossed bounds.
  value = std::clamp(value + offset - next, lowest, std::max(lowest, max));
  offset = next;
}

}  // namespace

PlayerStatus::PlayerStatus(const Body& base, const Body& skillList, std::uint32_t swingMs) : swingMs_(swingMs) {
  const gBodyReader b(base.data(), base.size());
  for (std::size_t i = 0; i < kStats; ++i) stats_[i] = b.U16(6 + 2 * i);
  vitals_.hp = vitals_.maxHp = static_cast<int>(b.U32(36));
  vitals_.mp = vitals_.maxMp = static_cast<int>(b.U32(40));
  skillPoints_ = b.U32(44);
  statPoints_ = b.U32(48);
  const gBodyReader list(skillList.data(), skillList.size());
  // A record is taken only if it fits whole: a count of 2 in a 200-byte body gives one skill, as
  // the first needs 158 bytes and the second 314.
  for (std::size_t i = 0; i < list.U16(0) && 2 + (i + 1) * kSkillSize <= skillList.size(); ++i) {
    const auto at = skillList.begin() + static_cast<std::ptrdiff_t>(2 + i * kSkillSize);
    skills_.emplace_back(at, at + static_cast<std::ptrdiff_t>(kSkillSize));
  }
}

PlayerStatus::Body PlayerStatus::PlayerBaseChange() const {
  Body b(kBaseChangeSize);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, stats_[0]);
  w.U16(2, static_cast<std::uint16_t>(stats_[0] * 2));      // attack minimum
  w.U16(4, static_cast<std::uint16_t>(stats_[0] * 2 + 6));  // attack maximum
  w.U16(8, stats_[1]);
  w.U16(10, static_cast<std::uint16_t>(stats_[1] * 3));
  w.U16(12, static_cast<std::uint16_t>(stats_[1] - 12));  // signed: below 12 dexterity it is negative
  w.U16(14, stats_[2]);
  w.U16(16, static_cast<std::uint16_t>(stats_[2] * 2));
  w.U16(18, stats_[3]);
  for (std::size_t at = 20; at <= 26; at += 2) w.U16(at, static_cast<std::uint16_t>(at / 2));
  w.U32(28, static_cast<std::uint32_t>(vitals_.hp));
  w.U32(32, static_cast<std::uint32_t>(vitals_.mp));
  w.U32(36, static_cast<std::uint32_t>(vitals_.maxHp));
  w.U32(40, static_cast<std::uint32_t>(vitals_.maxMp));
  w.U32(44, skillPoints_);
  w.U32(48, statPoints_);
  return b;
}

PlayerStatus::Body* PlayerStatus::FindSkill(std::uint32_t handle) {
  for (Body& skill : skills_)
    if (gBodyReader(skill.data(), skill.size()).U32(0) == handle) return &skill;
  return nullptr;
}

// True means that the id belongs here, not that the request was granted: a handler may drop it
// without a reply.
bool PlayerStatus::OnMessage(std::uint16_t id, const gBodyReader& body, Outbox& out) {
  switch (id) {
    case vp_skillup_ask: ChangeLevel(body, +1, out); return true;
    case vp_skilldown_ask: ChangeLevel(body, -1, out); return true;
    case vp_skillslot_ask:
    case vp_skillslotdel_ask: ChangeSlot(id == vp_skillslot_ask, body, out); return true;
    case vp_statup_ask: RaiseStat(body, out); return true;
    default: return false;
  }
}

// A slot holds one skill: the one it held before leaves it.
void PlayerStatus::ChangeSlot(bool insert, const gBodyReader& body, Outbox& out) {
  Body* skill = FindSkill(body.U32(0));
  const std::uint8_t slot = body.U8(4);
  // Slots run from 0 to 7; 8 marks a skill without a slot, so it cannot be asked for.
  if (!skill || slot >= kNoSlot) return;
  if (!insert && (*skill)[kSlotByte] != slot) return;
  for (Body& other : skills_)
    if (insert && other[kSlotByte] == slot) other[kSlotByte] = kNoSlot;
  (*skill)[kSlotByte] = insert ? slot : kNoSlot;
  Body reply(5);
  gBodyWriter w(reply.data(), reply.size());
  w.U32(0, body.U32(0));
  w.U8(4, slot);
  out.Send(insert ? vp_skill_slotinsert_rep : vp_skill_slotdelete_rep, reply);
}

// A raise takes a skill point, a lowering gives one back; level 1 is the lowest.
void PlayerStatus::ChangeLevel(const gBodyReader& body, int step, Outbox& out) {
  Body* skill = FindSkill(body.U32(0));
  if (!skill) return;
  const std::uint16_t level = gBodyReader(skill->data(), skill->size()).U16(kLevelAt);
  if (step > 0 ? skillPoints_ == 0 : level <= 1) return;
  const auto raised = static_cast<std::uint16_t>(level + step);
  (*skill)[kLevelAt] = static_cast<std::uint8_t>(raised);  // in place: a writer would clear the record
  (*skill)[kLevelAt + 1] = static_cast<std::uint8_t>(raised >> 8);
  // Subtracting the step spends or refunds: 2 points become 1 with step +1 and 3 with step -1.
  skillPoints_ = static_cast<std::uint32_t>(static_cast<int>(skillPoints_) - step);
  out.Send(vp_player_skill_rep, *skill);
  out.Send(vp_change_playerbase_rep, PlayerBaseChange());
}

void PlayerStatus::RaiseStat(const gBodyReader& body, Outbox& out) {
  const std::uint8_t stat = body.U8(0);
  // The request counts the stats from 1 and the array from 0, so 0 and values above 4 are dropped.
  if (stat < 1 || stat > kStats || statPoints_ == 0) return;
  ++stats_[stat - 1];
  --statPoints_;
  out.Send(vp_change_playerbase_rep, PlayerBaseChange());
}

void PlayerStatus::SwingHp(int next, std::uint32_t nowMs) {
  const int before = vitals_.hp;
  const bool struck = vitals_.struck;
  vitals_.struck = false;
  // The offset moves on even when the new HP is discarded below, so a step withheld after a blow
  // is not made up later.
  Swing(vitals_.hp, hpSwing_, next, vitals_.maxHp / 2 + 1, vitals_.maxHp);
  const bool lately = vitals_.struckMs && nowMs - *vitals_.struckMs < kCalmAfterStrikeMs;
  if (before == 0 || struck)
    vitals_.hp = before;
  else if (lately)
    vitals_.hp = std::max(vitals_.hp, before);
}

void PlayerStatus::StartTicks(std::uint32_t nowMs) {
  ticking_ = true;
  lastTickMs_ = nowMs;
}

void PlayerStatus::Tick(std::uint32_t nowMs, Outbox& out) {
  if (!ticking_ || !swingMs_ || nowMs - lastTickMs_ < swingMs_) return;
  // Counting from now rather than from the due time gives a late call one step and no catching up.
  lastTickMs_ = nowMs;
  // A slow swing: down to three fifths and back up, HP and MP out of step.
  constexpr int kSwing[] = {0, 1, 2, 3, 2, 1};
  // MP runs three steps ahead: the first tick leaves the HP offset at 0 while MP drops the full
  // way.
  const int k = kSwing[tickCount_ % 6], m = kSwing[(tickCount_ + 3) % 6];
  ++tickCount_;
  // With a maximum of 120 the offsets are 0, 16, 32 and 48, so an unhurt player goes from 120 to
  // 72 and back.
  SwingHp(vitals_.maxHp * k * 2 / 15, nowMs);
  Swing(vitals_.mp, mpSwing_, vitals_.maxMp * m * 2 / 15, 0, vitals_.maxMp);
  Body b(4);
  gBodyWriter(b.data(), b.size()).U32(0, static_cast<std::uint32_t>(vitals_.hp));
  out.Send(vp_change_hp_rep, b);
  gBodyWriter(b.data(), b.size()).U32(0, static_cast<std::uint32_t>(vitals_.mp));
  out.Send(vp_change_mp_rep, b);
}

}  // namespace local_servers
