/*
 * Builds the bodies of the messages sent to the game server and decodes the parts of received ones
 * that need more than a single field read. The builders share one pattern: an uninitialised
 * fixed-size array is cleared by a gBodyWriter, filled at the layout's offsets and returned by
 * value. The result holds the body alone; the id is supplied by whoever sends it, which is why
 * several messages can share one builder. WholeRecordSize gives the length that a received message
 * must have before its handler may read it.
 */
#include "client/net/protocol_game.h"

#include <algorithm>

namespace gGameMsg {

gBody<MoveAsk::kSize> BuildMoveAsk(const MoveAsk& move) {
  gBody<MoveAsk::kSize> body;
  // The array above starts out uninitialised, and this constructor zeroes it. Bytes that no field
  // covers are sent as zero only because the writer is made before the body is used.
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

// Both names go through Text, so each is cut to its field less one byte and ends in a NUL inside
// the field.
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

// The handle takes bytes 0 to 3, x bytes 4 and 5, z bytes 6 and 7, which fills the body without a
// gap.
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
// Setting and clearing a slot send identical bodies, so the message id alone tells them apart.
// Sending one under the other's id would go unnoticed here.
gBody<SkillSlotAsk::kSize> SkillSlotBody(std::uint32_t skillHandle, std::uint8_t slot) {
  gBody<SkillSlotAsk::kSize> body{};
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillSlotAsk::kSkill, skillHandle);
  w.U8(SkillSlotAsk::kSlot, slot);
  return body;
}
}  // namespace

gBody<4> BuildSkillUpAsk(std::uint32_t skillHandle) { return BuildU32Ask(skillHandle); }
gBody<4> BuildSkillDownAsk(std::uint32_t skillHandle) { return BuildU32Ask(skillHandle); }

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
  // The body is built with the skill layout, which is right only while the offsets agree. The
  // check stops the build if either layout changes alone.
  static_assert(SkillHitAsk::kSize == SkillAsk::kSize && SkillHitAsk::kHundred == SkillAsk::kPower &&
                SkillHitAsk::kAnim == SkillAsk::kFlag);
  // The fixed 100 lands in the power byte, which is this message's kHundred, and `animByte` in the
  // flag byte, its kAnim.
  return BuildSkillAsk(caster, targets, targetCount, skillValue, 100, animByte);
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

// The vendor purchase is built by this function too, so a change of the layout here changes
// BuildVendorBuyAsk with it.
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

gBody<4> BuildItemHandleAsk(std::uint32_t handle) { return BuildU32Ask(handle); }

gBody<2> BuildTriggerAreaAsk(std::uint16_t jumpNumber) {
  gBody<2> body;
  gBodyWriter(body.data(), body.size()).U16(0, jumpNumber);
  return body;
}

namespace {

// Keeps the size of the remainder and drops its sign: 300 gives 44 and so does -300, and -1 gives
// 1 where a plain cast would give 255. The remainder lies between -255 and 255, so negating it
// cannot overflow.
std::uint8_t Mod256(int n) {
  const int r = n % 256;
  return static_cast<std::uint8_t>(r < 0 ? -r : r);
}

}  // namespace

gBody<ChatMsgAsk::kSize> BuildChatMsgAsk(std::uint32_t handle, const std::string& ownName, const std::string& line) {
  gBody<ChatMsgAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(ChatMsgAsk::kHandle, handle);
  w.U8(ChatMsgAsk::kKind, ChatMsgAsk::kOwnChat);
  // Name, newline and line are cut as one text, so a longer name leaves less room for the line.
  // The newline is one of the separators on which ChatMsgRep::Piece splits.
  w.Chars(ChatMsgAsk::kText, ChatMsgAsk::kTextMax, ownName + "\n" + line);
  return body;
}

gBody<WhisperAsk::kSize> BuildWhisperAsk(const std::string& ownName, const std::string& target,
                                         const std::string& text) {
  gBody<WhisperAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(WhisperAsk::kOwnName, WhisperAsk::kTargetMax, ownName);
  w.Chars(WhisperAsk::kTarget, WhisperAsk::kTargetMax, target);
  w.Chars(WhisperAsk::kText, WhisperAsk::kTextMax, text);
  return body;
}

gBody<20> BuildWhisperTargetAsk(const std::string& name) {
  gBody<20> body;
  // Nineteen of the twenty bytes at most are written, so the last one stays zero and ends the
  // name.
  gBodyWriter(body.data(), body.size()).Chars(0, 19, name);
  return body;
}

gBody<4> BuildTradeAsk(std::uint32_t handle) { return BuildU32Ask(handle); }

gBody<4> BuildPlayerInfoAsk(std::uint32_t handle) { return BuildU32Ask(handle); }

gBody<21> BuildGMSilenceAsk(const std::string& name, std::uint8_t on) {
  gBody<21> body;
  gBodyWriter w(body.data(), body.size());
  // The name may take the full field, so one of that length has no NUL behind it. The move
  // builders below stop one byte earlier and keep a zero there.
  w.Chars(0, GMAsk::kNameField, name);
  w.U8(GMAsk::kSilenceFlag, on);
  return body;
}

gBody<20> BuildGMNameAsk(const std::string& name) {
  gBody<20> body;
  gBodyWriter(body.data(), body.size()).Chars(0, GMAsk::kNameField, name);
  return body;
}

// Both numbers are reduced to a byte by Mod256 and not rejected, so 300 is sent as 44. A caller
// that wants a range enforced must check it first.
gBody<22> BuildGMMoveAsk(const std::string& ownName, int first, int second) {
  gBody<22> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(0, GMAsk::kNameField - 1, ownName);
  w.U8(GMAsk::kFirst, Mod256(first));
  w.U8(GMAsk::kSecond, Mod256(second));
  return body;
}

gBody<24> BuildGMMoveMapAsk(const std::string& ownName, int map, int first, int second) {
  gBody<24> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(0, GMAsk::kNameField - 1, ownName);
  // Only the low 16 bits of the map survive the cast; 65537 would be sent as 1.
  w.U16(GMAsk::kMap, static_cast<std::uint16_t>(map));
  w.U8(GMAsk::kMapA, Mod256(first));
  w.U8(GMAsk::kMapB, Mod256(second));
  return body;
}

gBody<GMAsk::kNoticeSize> BuildGMNoticeAsk(std::uint16_t map, const std::string& text) {
  gBody<GMAsk::kNoticeSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U16(GMAsk::kNoticeMap, map);
  w.Chars(GMAsk::kNoticeText, GMAsk::kNoticeMax, text);
  return body;
}

gBody<40> BuildPartyJoinReqAsk(const std::string& ownName, const std::string& invited) {
  gBody<40> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(0, PartyAsk::kNameField, ownName);
  // The second name starts at byte 20. Chars checks the end of the body but not the end of a
  // field, so the limit must not exceed 20 or the first name could run into the second.
  w.Chars(20, PartyAsk::kNameField, invited);
  return body;
}

gBody<41> BuildPartyJoinAnsAsk(const std::string& inviter, const std::string& ownName, std::uint8_t result) {
  gBody<41> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(0, PartyAsk::kNameField, inviter);
  w.Chars(20, PartyAsk::kNameField, ownName);
  // The result is the last byte of the body, directly behind the two 20-byte names.
  w.U8(40, result);
  return body;
}

gBody<8> BuildPartyLeaveAsk(std::uint32_t partyId, std::uint32_t handle) {
  gBody<8> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(0, partyId);
  w.U32(4, handle);
  return body;
}

gBody<4> BuildPartyListAsk(std::uint32_t partyId) { return BuildU32Ask(partyId); }

gBody<PartyAsk::kChatSize> BuildPartyChatAsk(const std::string& ownName, std::uint32_t partyId,
                                             const std::string& line) {
  gBody<PartyAsk::kChatSize> body;
  gBodyWriter w(body.data(), body.size());
  w.Chars(0, PartyAsk::kNameField, ownName);
  w.U32(PartyAsk::kChatParty, partyId);
  w.Chars(PartyAsk::kChatText, PartyAsk::kChatTextMax, line);
  return body;
}

gBody<1> BuildGameOptionAsk(bool whisper, bool community) {
  // Bit 0 is whisper and bit 1 community: both on gives 3, community alone 2. The two settings
  // travel together, so a caller changing one has to pass the current value of the other.
  return gBody<1>{static_cast<std::uint8_t>((whisper ? 1 : 0) | (community ? 2 : 0))};
}

// Returns the piece with the given index, counted from 0, scanning from the start on each call. A
// run of separators counts as one, so empty pieces do not occur: in "\nab\n\rcd" piece 0 is "ab",
// piece 1 is "cd" and piece 2 is the empty string for an index past the end.
std::string ChatMsgRep::Piece(std::size_t index) const {
  const std::string text = Text(kText, kTextMax);
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    // Once `at` has reached the end of the text this finds nothing, which is what ends the loop.
    at = text.find_first_not_of("\n\r\t", at);
    if (at == std::string::npos) return {};
    // For the last piece the search returns npos, the largest size_t; the minimum turns it into
    // the text's length.
    const std::size_t end = std::min(text.find_first_of("\n\r\t", at), text.size());
    if (i == index) return text.substr(at, end - at);
    at = end;
  }
}

// The caller gives two values; the skill field and the two bytes behind kHundred and kOne are
// constants. Whatever the layout has besides these stays zero.
gBody<BowAttackAsk::kSize> BuildBowAttackAsk(std::uint32_t caster, std::uint32_t target) {
  gBody<BowAttackAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(BowAttackAsk::kCaster, caster);
  w.U32(BowAttackAsk::kTarget, target);
  w.U32(BowAttackAsk::kSkill, 0xFFFFFFFFu);
  w.U8(BowAttackAsk::kHundred, 100);
  w.U8(BowAttackAsk::kOne, 1);
  return body;
}

gBody<SkillAsk::kSize> BuildSkillAsk(std::uint32_t caster, const std::uint32_t* targets, std::size_t targetCount,
                                     std::uint32_t skillHandle, std::uint8_t power, std::uint8_t flag) {
  gBody<SkillAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillAsk::kCaster, caster);
  // A null list counts as no targets, and those beyond kMaxTargets are dropped without notice,
  // since they would be written past the target array. The count itself is not sent; unused places
  // stay zero.
  const std::size_t n = targets ? std::min(targetCount, SkillAsk::kMaxTargets) : 0;
  // Targets are stored 4 bytes apart, so the third one goes to kTargets + 8.
  for (std::size_t i = 0; i < n; ++i) w.U32(SkillAsk::kTargets + 4 * i, targets[i]);
  w.U32(SkillAsk::kSkill, skillHandle);
  w.U8(SkillAsk::kPower, power);
  w.U8(SkillAsk::kFlag, flag);
  return body;
}

gBody<SkillKeyAsk::kSize> BuildSkillKeyAsk(std::uint32_t caster, std::uint32_t skillHandle) {
  gBody<SkillKeyAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillKeyAsk::kCaster, caster);
  w.U32(SkillKeyAsk::kSkill, skillHandle);
  return body;
}

gBody<SkillContinueAsk::kSize> BuildSkillContinueAsk(std::uint32_t caster, std::uint16_t x, std::uint16_t z,
                                                     std::uint32_t skillHandle, std::uint16_t skillId) {
  gBody<SkillContinueAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(SkillContinueAsk::kCaster, caster);
  w.U16(SkillContinueAsk::kX, x);
  w.U16(SkillContinueAsk::kZ, z);
  w.U32(SkillContinueAsk::kSkill, skillHandle);
  w.U16(SkillContinueAsk::kSkillId, skillId);
  return body;
}

gBody<PickupAsk::kSize> BuildPickupAsk(std::uint32_t groundItem, std::uint16_t column, std::uint16_t row,
                                       std::uint32_t stack) {
  gBody<PickupAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(PickupAsk::kItem, groundItem);
  w.U16(PickupAsk::kColumn, column);
  w.U16(PickupAsk::kRow, row);
  w.U32(PickupAsk::kStack, stack);
  return body;
}

// An index at or past Count() is read through an empty reader, so the entry comes back with zeros
// in its fields instead of bytes from beyond the list.
SkillResultRep::Entry SkillResultRep::At(std::size_t i) const {
  const gBodyReader r = i < Count() ? Slice(kEntries + i * kEntrySize, kEntrySize) : gBodyReader();
  return Entry{r.U32(0), r.U16(4), r.U16(6), r.U16(8), r.U16(10), r.U16(12), r.U16(14)};
}

// Values other than 1, 2 and 3, zero and negative ones included, share the tag kTagOther.
std::uint16_t SkillTargetRep::ClassTag(int hitEffect) {
  switch (hitEffect) {
    case 1: return kTagClass1;
    case 2: return kTagClass2;
    case 3: return kTagClass3;
    default: return kTagOther;
  }
}

// Changes two bytes of an existing body in place, low byte first. It stores them directly because
// constructing a gBodyWriter would clear the rest of the message.
void SkillTargetRep::SetClassTag(std::uint8_t* body, std::size_t length, std::uint16_t tag) {
  // Both bytes must lie inside the body; a shorter or null one is left untouched.
  if (!body || length < kClassTag + 2) return;
  body[kClassTag] = static_cast<std::uint8_t>(tag);
  body[kClassTag + 1] = static_cast<std::uint8_t>(tag >> 8);
}

gBody<kLogMsgSize> BuildLogMsg(std::uint8_t kind, const std::string& text) {
  gBody<kLogMsgSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U8(LogMsgRep::kKind, kind);
  // The text field is everything from kText to the end, so a long text is cut there and still ends
  // in a NUL.
  w.Text(LogMsgRep::kText, kLogMsgSize - LogMsgRep::kText, text);
  return body;
}

// ---- The trade, bank and vendor messages ----

gBody<4> BuildU32Ask(std::uint32_t value) {
  // Common body of the messages that carry a single number, such as the skill, item handle, trade
  // and party list requests. A change here alters each of them.
  gBody<4> body;
  gBodyWriter(body.data(), body.size()).U32(0, value);
  return body;
}

gBody<8> BuildTradeAnswerAsk(std::uint32_t requester, std::uint8_t answer) {
  gBody<8> body;
  gBodyWriter w(body.data(), body.size());
  w.U32(0, requester);
  // Bytes 5 to 7 are not written and stay zero from the writer's fill.
  w.U8(4, answer);
  return body;
}

gBody<8> BuildTradeBusyAsk(std::uint32_t requester) { return BuildTradeAnswerAsk(requester, kTradeBusy); }

// The return type is a fixed 12 bytes, so this stops compiling if StackMergeAsk changes its size.
gBody<12> BuildVendorBuyAsk(std::uint32_t goods, std::uint16_t column, std::uint16_t row, std::uint32_t stack) {
  // The layout of the stack merge: a handle, a cell and a second handle.
  return BuildStackMergeAsk(goods, column, row, stack);
}

namespace {

// Pairs an id with the number of bytes its handler needs. For a message with a list this covers
// just the part before the first entry, so a body without entries is still whole.
struct WholeRecord {
  std::uint16_t id;
  std::size_t size;
};

// Each handler's own check, in one list; the party's records are read by
// the party model (client/session/party.cpp).
constexpr WholeRecord kWholeRecords[] = {
    {vp_logmsg_rep, LogMsgRep::kText},
    {vp_move_rep, MoveRep::kSize},
    {vp_movezone_rep, MoveZoneRep::kSize},
    {vp_physical_attack_rep, PhysicalAttackRep::kSize},
    {vp_npcphysical_attack_rep, NpcPhysicalAttackRep::kSize},
    {vp_skilltarget_rep, SkillResultRep::kEntries},
    {vp_dead_rep, DeadRep::kSize},
    {vp_player_delete, ValueRep::kSize},
    {vp_skill_slotinsert_rep, SkillSlotRep::kSize},
    {vp_skill_slotdelete_rep, SkillSlotRep::kSize},
    {vp_skilleffect_rep, SkillEffectRep::kSize},
    {vp_skillreactpoint_rep, SkillReactPointRep::kSize},
    {vp_skillresult_rep, SkillResultRep::kEntries},
    {vp_skillreact_rep, SkillReactRep::kSize},
    {vp_change_playerbase_rep, ChangePlayerBaseRep::kSize},
    {vp_change_level_rep, ChangeLevelRep::kSize},
    {vp_change_exp_rep, ChangeRep::kSize},
    {vp_change_gold_rep, ChangeRep::kSize},
    {vp_bank_rep, U32Rep::kMinSize},
    {vp_change_hp_rep, ValueRep::kSize},
    {vp_change_mp_rep, ValueRep::kSize},
    {vp_chatmsg_rep, ChatMsgRep::kText},
    {vp_whisper_rep, WhisperRep::kText},
    {vp_inventorydelete_rep, InventoryDeleteRep::kMinSize},
    {vp_itemget_rep, ItemCountRep::kMinSize},
    {vp_itemget_rep_167, ItemCountRep::kMinSize},
    {vp_trade_for, U32Rep::kMinSize},
    {vp_tradestate_ask, TradeStateRep::kMinSize},
    {vp_tradestart_rep, U32Rep::kMinSize},
    {vp_tradeitemupdate_rep, TradeItemRep::kMinSize},
    {vp_trademoney_rep, U32Rep::kMinSize},
    {vp_tradeitemdelete_rep, U32Rep::kMinSize},
    {vp_findplayer_rep, FindPlayerRep::kResult + 1},
    {VP_PARTYJOINREQ_FOR, 40},
    {VP_PARTYJOINANS_FOR, 41},
    {VP_PARTYLEAVE_REP, 8},
    {VP_PARTYLIST_REP, 8},
    {VP_PARTYCREATE_REP, 108},
    {VP_PARTYJOIN_REP, 57},
    {VP_PARTYREFRESH_REP, 56},
    {VP_PARTYCHAT_REP, 27},
};

}  // namespace

// Zero means the id is not listed, as with vp_start, and not that an empty body was checked;
// callers must treat it as no known minimum. The party sizes are repeated in the table of
// protocol.cpp, for example 108 for VP_PARTYCREATE_REP, so both places have to change together.
std::size_t WholeRecordSize(std::uint16_t id) {
  for (const WholeRecord& r : kWholeRecords)
    if (r.id == id) return r.size;
  return 0;
}

}  // namespace gGameMsg
