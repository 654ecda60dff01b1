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

gBody<1> BuildQuickSlotAsk(std::uint8_t slot) { return gBody<1>{slot}; }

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

gBody<ItemMoveAsk::kSize> BuildItemMoveAsk(const ItemMoveAsk& move) {
  gBody<ItemMoveAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(ItemMoveAsk::kHandle, move.handle);
  w.U8(ItemMoveAsk::kPage, move.page);
  w.U8(ItemMoveAsk::kWhere, move.where);
  w.U8(ItemMoveAsk::kSlotType, move.slotType);
  w.U16(ItemMoveAsk::kX, move.x);
  w.U16(ItemMoveAsk::kY, move.y);
  w.U16(ItemMoveAsk::kAux1, move.aux1);
  w.U16(ItemMoveAsk::kAux2, move.aux2);
  return body;
}

gBody<StackMergeAsk::kSize> BuildStackMergeAsk(std::uint32_t target, std::uint16_t x, std::uint16_t y,
                                               std::uint32_t held) {
  gBody<StackMergeAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(StackMergeAsk::kTarget, target);
  w.U16(StackMergeAsk::kX, x);
  w.U16(StackMergeAsk::kY, y);
  w.U32(StackMergeAsk::kHeld, held);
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

gBody<kLogMsgSize> BuildLogMsg(std::uint8_t kind, const std::string& text) {
  gBody<kLogMsgSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U8(LogMsgRep::kKind, kind);
  w.Text(LogMsgRep::kText, kLogMsgSize - LogMsgRep::kText, text);
  return body;
}

// ---- The trade, bank and vendor messages ----

gBody<4> BuildU32Ask(std::uint32_t value) {
  gBody<4> body;
  gBodyWriter(body.data(), body.size()).U32(0, value);
  return body;
}

gBody<8> BuildTradeAnswerAsk(std::uint32_t requester, std::uint8_t answer) {
  gBody<8> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(0, requester);
  w.U8(4, answer);
  return body;
}

gBody<8> BuildTradeBusyAsk(std::uint32_t requester) { return BuildTradeAnswerAsk(requester, kTradeBusy); }

gBody<12> BuildVendorBuyAsk(std::uint32_t goods, std::uint16_t column, std::uint16_t row, std::uint32_t stack) {
  // The layout of the stack merge: a handle, a cell and a second handle.
  return BuildStackMergeAsk(goods, column, row, stack);
}

}  // namespace gGameMsg
