#include "client/net/protocol_game.h"

#include <algorithm>

namespace gGameMsg {

gBody<MoveAsk::kSize> BuildMoveAsk(const MoveAsk& move) {
  gBody<MoveAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(MoveAsk::kHandle, move.handle);
  w.U32(MoveAsk::kTarget, move.target);
  w.U8(MoveAsk::kAct, move.act);
  w.U16(MoveAsk::kFromX, move.fromX);
  w.U16(MoveAsk::kFromZ, move.fromZ);
  w.U16(MoveAsk::kToX, move.toX);
  w.U16(MoveAsk::kToZ, move.toZ);
  w.U8(MoveAsk::kRun, move.run);
  w.U8(MoveAsk::kButtons, move.buttons);
  return body;
}

gBody<PlayerInAsk::kSize> BuildPlayerInAsk(const std::string& account, const std::string& character,
                                           std::uint8_t reentry) {
  gBody<PlayerInAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.Text(PlayerInAsk::kAccount, PlayerInAsk::kAccountField, account);
  w.Text(PlayerInAsk::kCharacter, PlayerInAsk::kCharacterField, character);
  w.U8(PlayerInAsk::kReentry, reentry);
  return body;
}

gBody<1> BuildMoveZoneAsk() { return gBody<1>{0}; }

gBody<8> BuildPlayerPosAsk(std::uint32_t handle, std::uint16_t x, std::uint16_t z) {
  gBody<8> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(0, handle);
  w.U16(4, x);
  w.U16(6, z);
  return body;
}

gBody<8> BuildPhysicalAttackAsk(std::uint32_t attacker, std::uint32_t target) {
  gBody<8> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(0, attacker);
  w.U32(4, target);
  return body;
}

namespace {
gBody<4> SkillHandleBody(std::uint32_t skillHandle) {
  gBody<4> body{};
  gBodyWriter(body.data(), body.size()).U32(0, skillHandle);
  return body;
}
gBody<SkillSlotAsk::kSize> SkillSlotBody(std::uint32_t skillHandle, std::uint8_t slot) {
  gBody<SkillSlotAsk::kSize> body{};
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillSlotAsk::kSkill, skillHandle);
  w.U8(SkillSlotAsk::kSlot, slot);
  return body;
}
}  // namespace

gBody<4> BuildSkillUpAsk(std::uint32_t skillHandle) { return SkillHandleBody(skillHandle); }
gBody<4> BuildSkillDownAsk(std::uint32_t skillHandle) { return SkillHandleBody(skillHandle); }

gBody<SkillSlotAsk::kSize> BuildSkillSlotAsk(std::uint32_t skillHandle, std::uint8_t slot) {
  return SkillSlotBody(skillHandle, slot);
}
gBody<SkillSlotAsk::kSize> BuildSkillSlotDelAsk(std::uint32_t skillHandle, std::uint8_t slot) {
  return SkillSlotBody(skillHandle, slot);
}

gBody<1> BuildQuickSlotAsk(std::uint8_t slot) { return gBody<1>{slot}; }

gBody<1> BuildStatUpAsk(std::uint8_t stat) { return gBody<1>{stat}; }

gBody<SkillHitAsk::kSize> BuildSkillHitAsk(std::uint32_t caster, const std::uint32_t* targets, std::size_t targetCount,
                                           std::uint32_t skillValue, std::uint8_t animByte) {
  gBody<SkillHitAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillHitAsk::kCaster, caster);
  const std::size_t n = targets ? std::min(targetCount, SkillHitAsk::kMaxTargets) : 0;
  for (std::size_t i = 0; i < n; ++i) w.U32(SkillHitAsk::kTargets + 4 * i, targets[i]);
  w.U32(SkillHitAsk::kSkill, skillValue);
  w.U8(SkillHitAsk::kHundred, 100);
  w.U8(SkillHitAsk::kAnim, animByte);
  return body;
}

gBody<2> BuildTriggerAreaAsk(std::uint16_t jumpNumber) {
  gBody<2> body;
  gBodyWriter(body.data(), body.size()).U16(0, jumpNumber);
  return body;
}

SkillResultRep::Entry SkillResultRep::At(std::size_t i) const {
  const gBodyReader r = i < Count() ? Slice(kEntries + i * kEntrySize, kEntrySize) : gBodyReader();
  return Entry{r.U32(0), r.U16(4), r.U16(6), r.U16(8), r.U16(10), r.U16(12), r.U16(14)};
}

std::uint16_t SkillTargetRep::ClassTag(int hitEffect) {
  switch (hitEffect) {
    case 1:
      return kTagClass1;
    case 2:
      return kTagClass2;
    case 3:
      return kTagClass3;
    default:
      return kTagOther;
  }
}

void SkillTargetRep::SetClassTag(std::uint8_t* body, std::size_t length, std::uint16_t tag) {
  if (!body || length < kClassTag + 2) return;
  body[kClassTag] = static_cast<std::uint8_t>(tag);
  body[kClassTag + 1] = static_cast<std::uint8_t>(tag >> 8);
}

}  // namespace gGameMsg
