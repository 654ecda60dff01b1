#pragma once
// The game server's messages (ids 100 to 233): ids, body layouts, builders
// of what the client sends and bounded readers of what it receives. Bodies
// that only the character part or the interface builds or reads are given
// by id and size in the message table; their fields live with their owners.

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/protocol.h"

namespace gGameMsg {

// Where the system reuses a name for a second id, that id is appended.
enum : std::uint16_t {
  vp_logmsg_rep = 100,
  vp_move_ask = 101,
  vp_move_rep = 102,
  vp_movezone_ask = 103,
  vp_movezone_rep = 104,
  vp_playerpos_ask = 105,
  vp_cell_playerlist_rep = 106,
  vp_cell_npclist_rep = 107,
  vp_cell_itemlist_rep = 108,
  vp_cell_refresh_rep = 109,
  vp_playerinfo_ask = 110,
  vp_physical_attack_ask = 111,
  vp_physical_attack_rep = 112,
  vp_npcphysical_attack_rep = 113,
  vp_bowattack_ask = 114,
  vp_skilltarget_rep = 115,
  vp_dead_rep = 116,
  vp_ready_ask = 117,
  vp_start = 118,
  VP_PLAYERIN_ASK = 119,
  vp_playerin_rep = 120,
  vp_logout_ask = 121,
  vp_player_new = 123,
  vp_player_delete = 124,
  vp_player_base = 125,
  vp_inventorylist_rep = 126,
  vp_player_inventory = 127,
  vp_player_list = 128,
  vp_player_update = 129,
  vp_player_skilllist_rep = 132,
  vp_player_skill_rep = 133,
  vp_skillup_ask = 135,
  vp_skilldown_ask = 136,
  vp_skillslot_ask = 137,
  vp_skill_slotinsert_rep = 138,
  vp_skillslotdel_ask = 139,
  vp_skill_slotdelete_rep = 140,
  vp_player_skill_rep_141 = 141,
  vp_skill_ask = 142,
  vp_quickslot_ask = 143,
  vp_skillkey_ask = 144,
  vp_skilleffect_rep = 145,
  vp_skillhit_ask = 146,
  vp_skillreactpoint_rep = 147,
  vp_skillresult_rep = 148,
  vp_skillcontinue_ask = 149,
  vp_skillreact_rep = 150,
  vp_change_playerbase_rep = 151,
  vp_change_level_rep = 152,
  vp_change_exp_rep = 153,
  vp_change_gold_rep = 154,
  vp_bank_rep = 155,
  vp_change_hp_rep = 156,
  vp_change_mp_rep = 157,
  vp_chatmsg_ask = 158,
  vp_chatmsg_rep = 159,
  vp_whisper_ask = 160,
  vp_whisper_rep = 161,
  vp_itemmove_ask = 162,
  vp_inventory_act = 163,
  vp_inventorycreate_rep = 164,
  vp_inventorydelete_rep = 165,
  vp_itemget_rep = 166,
  vp_itemget_rep_167 = 167,
  vp_bankitemmove_ask = 168,
  vp_bankdeposit_ask = 169,
  vp_bankwithdraw_ask = 170,
  vp_itemcreate_rep = 171,
  vp_itemcreate_rep_172 = 172,
  vp_itemdelete_rep = 173,
  vp_pickup_ask = 174,
  vp_itemdrop_ask = 176,
  vp_useitem_ask = 178,
  vp_itemselllist_rep = 179,
  vp_vendortrade_ask = 180,
  vp_vendorlist_ask = 181,
  vp_npclist_rep = 182,
  np_npccreate_rep = 183,
  vp_statup_ask = 185,
  vp_triggerarea_ask = 186,
  vp_moveserver_rep = 187,
  vp_trade_ask = 189,
  vp_trade_for = 190,
  vp_tradeanswer_ask = 191,
  vp_tradestate_ask = 192,  // both directions
  vp_tradestart_rep = 193,
  vp_tradeitemupdate_rep = 195,
  vp_tradeopen_ask = 196,
  vp_trademoney_rep = 197,
  vp_tradeconfirm_ask = 198,
  vp_tradeready_rep = 199,
  vp_tradeoffer_ask = 200,
  vp_tradecomplete_rep = 201,
  vp_tradeitemadd_rep = 202,
  vp_tradeitemdelete_rep = 203,
  vp_disconnect_rep = 205,
  vp_whispertarget_ask = 206,
  vp_findplayer_rep = 207,
  VP_PARTYJOINREQ_ASK = 208,
  VP_PARTYJOINREQ_FOR = 209,
  VP_PARTYJOINANS_ASK = 210,
  VP_PARTYJOINANS_FOR = 211,
  VP_PARTYLEAVE_ASK = 212,
  VP_PARTYLEAVE_REP = 213,
  VP_PARTYLIST_ASK = 214,
  VP_PARTYLIST_REP = 215,
  VP_PARTYDESTROY_REP = 216,
  VP_PARTYCREATE_REP = 217,
  VP_PARTYJOIN_REP = 218,
  VP_PARTYREFRESH_REP = 219,
  VP_PARTYCHAT_ASK = 220,
  VP_PARTYCHAT_REP = 221,
  VP_GAMEOPTION_ASK = 222,
  vp_gm_silence_ask = 223,
  vp_chatban_rep = 224,
  vp_gm_disconnect_ask = 225,
  vp_disconnect_rep_226 = 226,
  vp_gm_find_ask = 227,
  vp_gm_move_ask = 228,
  vp_gm_movemap_ask = 229,
  vp_gm_teleport_ask = 230,
  vp_gm_summon_ask = 231,
  vp_gm_notice_ask = 233,
};

// The wire item record of 126, 127, 164 and 202.
constexpr std::size_t kWireItemSize = 80;

// ---- Sent by the client (117 and 121 have no body) ----

// World units as the requests carry them: truncated, within 0 .. 65535.
inline std::uint16_t WireCoordinate(float v) {
  if (!(v > 0)) return 0;
  return v >= 65535.0f ? 65535 : static_cast<std::uint16_t>(v);
}

// 101: walk, run, pick up or close in for a skill.
struct MoveAsk {
  static constexpr std::size_t kSize = 20;
  static constexpr std::size_t kHandle = 0, kTarget = 4, kAct = 8, kFromX = 10, kFromZ = 12, kToX = 14, kToZ = 16;
  static constexpr std::size_t kRun = 18, kButtons = 19;
  enum : std::uint8_t { kActNone = 0, kActPickUp = 1, kActSkillMove = 128 };

  std::uint32_t handle = 0;
  std::uint32_t target = 0;  // a character, a ground item, or 0 for the ground
  std::uint8_t act = kActNone;
  std::uint16_t fromX = 0, fromZ = 0, toX = 0, toZ = 0;
  std::uint8_t run = 0;
  std::uint8_t buttons = 0;  // the mouse's held-button state
};
gBody<MoveAsk::kSize> BuildMoveAsk(const MoveAsk& move);

// 119: the game login.
struct PlayerInAsk {
  static constexpr std::size_t kSize = 48;
  static constexpr std::size_t kAccount = 0, kAccountField = 20, kCharacter = 20, kCharacterField = 20;
  static constexpr std::size_t kZero = 40, kReentry = 44;
};
gBody<PlayerInAsk::kSize> BuildPlayerInAsk(const std::string& account, const std::string& character,
                                           std::uint8_t reentry);

// 103: the return to town while dead, move type 0.
gBody<1> BuildMoveZoneAsk();
// 105: where the player stands, in whole world units.
gBody<8> BuildPlayerPosAsk(std::uint32_t handle, std::uint16_t x, std::uint16_t z);
// 111: the player's melee swing at a target.
gBody<8> BuildPhysicalAttackAsk(std::uint32_t attacker, std::uint32_t target);

// 135 and 136: raise or lower the skill of this handle (the record's u32 at 0).
gBody<4> BuildSkillUpAsk(std::uint32_t skillHandle);
gBody<4> BuildSkillDownAsk(std::uint32_t skillHandle);

// 137 and 139: put the skill of this handle into quick slot 0 to 7, or take
// it out; bytes 5 to 7 stay zero.
struct SkillSlotAsk {
  static constexpr std::size_t kSize = 8;
  static constexpr std::size_t kSkill = 0, kSlot = 4;
};
gBody<SkillSlotAsk::kSize> BuildSkillSlotAsk(std::uint32_t skillHandle, std::uint8_t slot);
gBody<SkillSlotAsk::kSize> BuildSkillSlotDelAsk(std::uint32_t skillHandle, std::uint8_t slot);

// 143: quick slot 0 to 7.
gBody<1> BuildQuickSlotAsk(std::uint8_t slot);

// 162: an item moved (grid, place, bank page or trade cell).
struct ItemMoveAsk {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kHandle = 0, kPage = 4, kWhere = 5, kSlotType = 6, kZero = 7, kX = 8, kY = 10;
  static constexpr std::size_t kAux1 = 12, kAux2 = 14;

  std::uint32_t handle = 0;
  std::uint8_t page = 0, where = 0, slotType = 0;
  std::uint16_t x = 0, y = 0, aux1 = 0, aux2 = 0;
};
gBody<ItemMoveAsk::kSize> BuildItemMoveAsk(const ItemMoveAsk& move);

// 168: a held stack merged into a stack of the grid.
struct StackMergeAsk {
  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kTarget = 0, kX = 4, kY = 6, kHeld = 8;
};
gBody<StackMergeAsk::kSize> BuildStackMergeAsk(std::uint32_t target, std::uint16_t x, std::uint16_t y,
                                               std::uint32_t held);

// 176 (drop on the ground) and 178 (use): the item's handle.
gBody<4> BuildItemHandleAsk(std::uint32_t handle);

// 185: raise a base stat (1 strength, 2 dexterity, 3 intelligence, 4 luck).
gBody<1> BuildStatUpAsk(std::uint8_t stat);

// 146: the skill hit report.
struct SkillHitAsk {
  static constexpr std::size_t kSize = 44;
  static constexpr std::size_t kCaster = 0, kTargets = 4, kMaxTargets = 8, kSkill = 36, kHundred = 40, kAnim = 41;
};
// Targets past the eighth are left out.
gBody<SkillHitAsk::kSize> BuildSkillHitAsk(std::uint32_t caster, const std::uint32_t* targets, std::size_t targetCount,
                                           std::uint32_t skillValue, std::uint8_t animByte);

// 186: the map-jump number of the area entered.
gBody<2> BuildTriggerAreaAsk(std::uint16_t jumpNumber);

// 158: a chat line: the own handle, kind 1 and "name\nline", cut to 99 bytes.
struct ChatMsgAsk {
  static constexpr std::size_t kSize = 112;
  static constexpr std::size_t kHandle = 0, kKind = 8, kText = 9, kTextMax = 99;
  static constexpr std::uint8_t kOwnChat = 1;
};
gBody<ChatMsgAsk::kSize> BuildChatMsgAsk(std::uint32_t handle, const std::string& ownName, const std::string& line);

// 160: a whisper to the kept target.
struct WhisperAsk {
  static constexpr std::size_t kSize = 141;
  static constexpr std::size_t kOwnName = 0, kTarget = 20, kTargetMax = 19, kText = 40, kTextMax = 64;
};
gBody<WhisperAsk::kSize> BuildWhisperAsk(const std::string& ownName, const std::string& target,
                                         const std::string& text);

// 206: the whisper target chosen, at most 19 bytes.
gBody<20> BuildWhisperTargetAsk(const std::string& name);
// 189: a trade request to the player of that handle.
gBody<4> BuildTradeAsk(std::uint32_t handle);

// The game-master requests. A name typed as an argument fills its 20-byte
// field, without a terminator when it is 20 bytes long; the own name keeps one.
struct GMAsk {
  static constexpr std::size_t kNameField = 20, kSilenceFlag = 20, kFirst = 20, kSecond = 21;
  static constexpr std::size_t kMap = 20, kMapA = 22, kMapB = 23;
  static constexpr std::size_t kNoticeMap = 0, kNoticeText = 2, kNoticeMax = 100, kNoticeSize = 102;
};
// 223: silence on (1) or off (0).
gBody<21> BuildGMSilenceAsk(const std::string& name, std::uint8_t on);
// 225, 227, 230, 231: a name alone.
gBody<20> BuildGMNameAsk(const std::string& name);
// 228 and 229: the numbers as given; each u8 is |n % 256|, the map its low 16 bits.
gBody<22> BuildGMMoveAsk(const std::string& ownName, int first, int second);
gBody<24> BuildGMMoveMapAsk(const std::string& ownName, int map, int first, int second);
// 233: a notice to map `map` (0: every map), at most 100 bytes.
gBody<GMAsk::kNoticeSize> BuildGMNoticeAsk(std::uint16_t map, const std::string& text);

// Party requests (208, 210, 212, 214, 220); names fill their 20 bytes.
struct PartyAsk {
  static constexpr std::size_t kNameField = 20, kChatParty = 20, kChatText = 26, kChatTextMax = 99;
  static constexpr std::size_t kChatSize = 128;
};
gBody<40> BuildPartyJoinReqAsk(const std::string& ownName, const std::string& invited);
gBody<41> BuildPartyJoinAnsAsk(const std::string& inviter, const std::string& ownName, std::uint8_t result);
gBody<8> BuildPartyLeaveAsk(std::uint32_t partyId, std::uint32_t handle);
gBody<4> BuildPartyListAsk(std::uint32_t partyId);
gBody<PartyAsk::kChatSize> BuildPartyChatAsk(const std::string& ownName, std::uint32_t partyId,
                                             const std::string& line);

// 222: bit 0 whispers accepted, bit 1 community requests accepted.
gBody<1> BuildGameOptionAsk(bool whisper, bool community);

// 110: the handle of a character the client does not know.
gBody<4> BuildPlayerInfoAsk(std::uint32_t handle);

// 114: the bow attack (0 for the player's own character as target).
struct BowAttackAsk {
  static constexpr std::size_t kSize = 44;
  static constexpr std::size_t kCaster = 0, kTarget = 4, kSkill = 36, kHundred = 40, kOne = 41;
};
gBody<BowAttackAsk::kSize> BuildBowAttackAsk(std::uint32_t caster, std::uint32_t target);

// 142: a skill used on up to eight targets.
struct SkillAsk {
  static constexpr std::size_t kSize = 44;
  static constexpr std::size_t kCaster = 0, kTargets = 4, kMaxTargets = 8, kSkill = 36, kPower = 40, kFlag = 41;
};
// Targets past the eighth are left out.
gBody<SkillAsk::kSize> BuildSkillAsk(std::uint32_t caster, const std::uint32_t* targets, std::size_t targetCount,
                                     std::uint32_t skillHandle, std::uint8_t power, std::uint8_t flag);

// 144: a magic-attack charge starts.
struct SkillKeyAsk {
  static constexpr std::size_t kSize = 8;
  static constexpr std::size_t kCaster = 0, kSkill = 4;
};
gBody<SkillKeyAsk::kSize> BuildSkillKeyAsk(std::uint32_t caster, std::uint32_t skillHandle);

// 149: a teleport to a ground point.
struct SkillContinueAsk {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kCaster = 0, kX = 4, kZ = 6, kSkill = 8, kSkillId = 12;
};
gBody<SkillContinueAsk::kSize> BuildSkillContinueAsk(std::uint32_t caster, std::uint16_t x, std::uint16_t z,
                                                     std::uint32_t skillHandle, std::uint16_t skillId);

// 174: a ground item picked up into a cell, or onto a stack (0: a free cell).
struct PickupAsk {
  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kItem = 0, kColumn = 4, kRow = 6, kStack = 8;
};
gBody<PickupAsk::kSize> BuildPickupAsk(std::uint32_t groundItem, std::uint16_t column, std::uint16_t row,
                                       std::uint32_t stack);

// ---- Received by the client ----

// 100: a system line.
class LogMsgRep : public gBodyReader {
 public:
  static constexpr std::size_t kKind = 8, kText = 9, kTextMax = 99;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kText); }
  std::uint8_t Kind() const { return U8(kKind); }  // 'e' error, 'f' kind 2, else kind 0
  std::string Message() const { return Text(kText, kTextMax); }
};

// 159: a chat line: "name\nmessage" in at most 99 bytes.
class ChatMsgRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kKind = 8, kText = 9, kTextMax = 99;
  enum : std::uint8_t { kKindNotice = 2 };

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kText); }
  std::uint32_t Speaker() const { return U32(kHandle); }
  std::uint8_t Kind() const { return U8(kKind); }
  // The pieces of the text between runs of LF, CR and tab; a missing piece is empty.
  std::string Name() const { return Piece(0); }
  std::string Message() const { return Piece(1); }

 private:
  std::string Piece(std::size_t index) const;
};

// 161: a whisper received.
class WhisperRep : public gBodyReader {
 public:
  static constexpr std::size_t kSender = 0, kNameField = 20, kText = 40, kTextMax = 99;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kText); }
  std::string Sender() const { return Text(kSender, kNameField); }
  std::string Message() const { return Text(kText, kTextMax); }
};

// 207: the answer to a whisper target: 0 not found, 1 found, 2 refusing.
class FindPlayerRep : public gBodyReader {
 public:
  static constexpr std::size_t kName = 0, kNameField = 20, kResult = 20;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kResult + 1); }
  std::string Name() const { return Text(kName, kNameField); }
  std::uint8_t Result() const { return U8(kResult); }
};

// The party messages' 52-byte member record.
struct PartyMember {
  static constexpr std::size_t kSize = 52;
  static constexpr std::size_t kHandle = 0, kName = 4, kNameField = 20, kInfo = 26, kInfoField = 20;
  static constexpr std::size_t kClass = 46, kFirst = 50, kSecond = 51;
};

// A fixed-size record carried whole in a body; what the body lacks copies as 0.
template <std::size_t Size>
class RecordRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = Size;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kSize); }
  void CopyRecord(void* out) const { CopyTo(0, out, kSize); }
};

// 106, 123, 128, 129: a player record.
class PlayerRecord : public RecordRep<84> {
 public:
  static constexpr std::size_t kHandle = 0, kName = 4, kNameField = 20, kClass = 24, kHitEffect = 80;

  using RecordRep::RecordRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  // At most 19 bytes: the field holds the name with its zero.
  std::string Name() const { return Text(kName, kNameField - 1); }
  std::uint8_t Class() const { return U8(kClass); }          // 1 warrior, 2 mage, 3 archer, 4 cleric
  std::uint8_t HitEffect() const { return U8(kHitEffect); }  // 1 fire, 2 ice, 3 lightning, other plain
};

// 107, 182, 183: an NPC record.
class NpcRecord : public RecordRep<68> {
 public:
  static constexpr std::size_t kHandle = 0, kName = 4, kNameField = 20, kHitEffect = 65;

  using RecordRep::RecordRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::string Name() const { return Text(kName, kNameField - 1); }
  std::uint8_t HitEffect() const { return U8(kHitEffect); }
};

// 108, 171, 172: a ground-item record.
class GroundItemRecord : public RecordRep<20> {
 public:
  static constexpr std::size_t kHandle = 0, kItemIndex = 4, kX = 14, kZ = 16;

  using RecordRep::RecordRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t ItemIndex() const { return U16(kItemIndex); }
  std::uint16_t X() const { return U16(kX); }
  std::uint16_t Z() const { return U16(kZ); }
};

// 125: the player's own base record.
class PlayerBaseRecord : public RecordRep<128> {
 public:
  static constexpr std::size_t kHandle = 0, kGuildName = 64;

  using RecordRep::RecordRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::string GuildName() const { return Text(kGuildName, kSize - kGuildName); }
};

// 127, 164, 202: one wire item record.
using WireItemRep = RecordRep<kWireItemSize>;
// 133, 141: one skill record.
using SkillRecordRep = RecordRep<156>;

// A u16 count followed by fixed-size records, clamped to the records there.
template <std::size_t RecordSize>
class RecordListRep : public gBodyReader {
 public:
  static constexpr std::size_t kCount = 0, kRecords = 2, kRecordSize = RecordSize;

  using gBodyReader::gBodyReader;
  std::uint16_t DeclaredCount() const { return U16(kCount); }
  std::size_t Count() const { return RecordCount(kRecords, kRecordSize, DeclaredCount()); }
  // Record i (i < Count()); an empty view otherwise.
  gBodyReader Record(std::size_t i) const {
    return i < Count() ? Slice(kRecords + i * kRecordSize, kRecordSize) : gBodyReader();
  }
};

// 126: the inventory; 132: the skills; 179: the vendor's goods.
using InventoryListRep = RecordListRep<kWireItemSize>;
using SkillListRep = RecordListRep<156>;
using ItemSellListRep = RecordListRep<196>;

// 109: the inclusive tile rectangle of the visibility refresh.
class CellRefreshRep : public gBodyReader {
 public:
  static constexpr std::size_t kX0 = 0, kZ0 = 2, kX1 = 4, kZ1 = 6;

  using gBodyReader::gBodyReader;
  std::uint16_t X0() const { return U16(kX0); }
  std::uint16_t Z0() const { return U16(kZ0); }
  std::uint16_t X1() const { return U16(kX1); }
  std::uint16_t Z1() const { return U16(kZ1); }
};

// 113: an NPC's physical attack.
class NpcPhysicalAttackRep : public gBodyReader {
 public:
  static constexpr std::size_t kAttacker = 0, kTarget = 4, kHp = 8, kMp = 10, kMaxHp = 12, kMaxMp = 14;
  static constexpr std::size_t kHpDamage = 16, kMpDamage = 18, kSize = 20;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kSize); }
  std::uint32_t Attacker() const { return U32(kAttacker); }
  std::uint32_t Target() const { return U32(kTarget); }
  std::uint16_t Hp() const { return U16(kHp); }
  std::uint16_t Mp() const { return U16(kMp); }
  std::uint16_t MaxHp() const { return U16(kMaxHp); }
  std::uint16_t MaxMp() const { return U16(kMaxMp); }
  std::uint16_t HpDamage() const { return U16(kHpDamage); }
  std::uint16_t MpDamage() const { return U16(kMpDamage); }
};

// 148 (and 115 after its class tag): a skill's results.
class SkillResultRep : public gBodyReader {
 public:
  static constexpr std::size_t kCaster = 0, kSkillId = 4, kCount = 6, kEntries = 8, kEntrySize = 20;
  struct Entry {
    std::uint32_t target;
    std::uint16_t hp, mp, maxHp, maxMp, hpDamage, mpDamage;
  };

  using gBodyReader::gBodyReader;
  // The caster, skill id and count are there.
  bool Complete() const { return Has(0, kEntries); }
  std::uint32_t Caster() const { return U32(kCaster); }
  std::uint16_t SkillId() const { return U16(kSkillId); }
  // The entries that a delayed event's copy of the body holds.
  static constexpr std::size_t kMaxEntries = 51;
  std::uint8_t DeclaredCount() const { return U8(kCount); }
  // Clamped to the entries in the body and to kMaxEntries.
  std::size_t Count() const {
    const std::size_t n = RecordCount(kEntries, kEntrySize, DeclaredCount());
    return n < kMaxEntries ? n : kMaxEntries;
  }
  // Entry i (i < Count()); all zero otherwise.
  Entry At(std::size_t i) const;
};

// 115: a skill aimed at a character; handled as 148 once the u16 at 4 holds
// the caster's class tag.
class SkillTargetRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kClassTag = 4;
  enum : std::uint16_t { kTagClass1 = 65534, kTagClass2 = 65533, kTagClass3 = 65532, kTagOther = 65535 };

  using gBodyReader::gBodyReader;
  std::uint32_t Handle() const { return U32(kHandle); }
  // The tag of a character whose record's hit-effect byte (player byte 80,
  // NPC byte 65) is `hitEffect`; -1 for a character without a record.
  static std::uint16_t ClassTag(int hitEffect);
  // Writes the class tag into the received body when it holds that field.
  static void SetClassTag(std::uint8_t* body, std::size_t length, std::uint16_t tag);
};

// A received body whose handler reads `Size` bytes: shorter is ignored whole.
template <std::size_t Size>
class FixedRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = Size;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kSize); }
};

// 116: a character died.
class DeadRep : public FixedRep<8> {
 public:
  static constexpr std::size_t kHandle = 0, kDelayed = 5, kCause = 6;

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint8_t Delayed() const { return U8(kDelayed); }  // 0: the death shows at once
  std::uint16_t Cause() const { return U16(kCause); }
};

// 102: a character moves, or walks up to a character or ground item.
class MoveRep : public FixedRep<20> {
 public:
  static constexpr std::size_t kHandle = 0, kTarget = 4, kAct = 8, kFromX = 10, kFromZ = 12, kToX = 14, kToZ = 16;
  static constexpr std::size_t kRun = 18, kSmooth = 19;
  enum : std::uint8_t { kActAttack = 0, kActPickUp = 1, kActSkillMove = 128 };

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint32_t Target() const { return U32(kTarget); }
  std::uint8_t Act() const { return U8(kAct); }
  std::uint16_t FromX() const { return U16(kFromX); }
  std::uint16_t FromZ() const { return U16(kFromZ); }
  std::uint16_t ToX() const { return U16(kToX); }
  std::uint16_t ToZ() const { return U16(kToZ); }
  std::uint8_t Run() const { return U8(kRun); }
  std::uint8_t Smooth() const { return U8(kSmooth); }
};

// 104: a character arrives after a zone move.
class MoveZoneRep : public FixedRep<8> {
 public:
  static constexpr std::size_t kHandle = 0, kX = 4, kZ = 6;

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t X() const { return U16(kX); }
  std::uint16_t Z() const { return U16(kZ); }
};

// 112: a player's melee blow, with the struck player's new values.
class PhysicalAttackRep : public FixedRep<20> {
 public:
  static constexpr std::size_t kAttacker = 0, kTarget = 4, kHp = 8, kMp = 10, kMaxHp = 12, kMaxMp = 14;
  static constexpr std::size_t kHpDamage = 16, kMpDamage = 18;

  using FixedRep::FixedRep;
  std::uint32_t Attacker() const { return U32(kAttacker); }
  std::uint32_t Target() const { return U32(kTarget); }
  std::uint16_t Hp() const { return U16(kHp); }
  std::uint16_t Mp() const { return U16(kMp); }
  std::uint16_t MaxHp() const { return U16(kMaxHp); }
  std::uint16_t MaxMp() const { return U16(kMaxMp); }
  std::uint16_t HpDamage() const { return U16(kHpDamage); }
  std::uint16_t MpDamage() const { return U16(kMpDamage); }
};

// 124, 156, 157: one u32 (a handle, the HP or the MP).
class ValueRep : public FixedRep<4> {
 public:
  using FixedRep::FixedRep;
  std::uint32_t Value() const { return U32(0); }
};

// 153, 154: the new experience or gold and its signed change.
class ChangeRep : public FixedRep<8> {
 public:
  static constexpr std::size_t kValue = 0, kChange = 4;

  using FixedRep::FixedRep;
  std::uint32_t Value() const { return U32(kValue); }
  std::int32_t Change() const { return static_cast<std::int32_t>(U32(kChange)); }
};

// 151: the player's statistics.
class ChangePlayerBaseRep : public FixedRep<52> {
 public:
  static constexpr std::size_t kStrength = 0, kAttackMin = 2, kAttackMax = 4, kValue6 = 6, kDexterity = 8;
  static constexpr std::size_t kValue10 = 10, kValue12 = 12, kIntelligence = 14, kValue16 = 16, kLuck = 18;
  static constexpr std::size_t kValue20 = 20, kValue22 = 22, kValue24 = 24, kValue26 = 26, kHp = 28, kMp = 32;
  static constexpr std::size_t kMaxHp = 36, kMaxMp = 40, kValue44 = 44, kStatPoints = 48;

  using FixedRep::FixedRep;
};

// 152: a character's level; for the player also its experience and values.
class ChangeLevelRep : public FixedRep<40> {
 public:
  static constexpr std::size_t kHandle = 0, kLevel = 4, kExpStart = 8, kExp = 12, kExpNext = 16, kValue44 = 20;
  static constexpr std::size_t kStatPoints = 22, kHp = 24, kMaxHp = 32, kMp = 36;

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t Level() const { return U16(kLevel); }
};

// 138, 140: a skill put into or taken out of a quick slot.
class SkillSlotRep : public FixedRep<5> {
 public:
  static constexpr std::size_t kSkill = 0, kSlot = 4;

  using FixedRep::FixedRep;
  std::uint32_t Skill() const { return U32(kSkill); }
  std::uint8_t Slot() const { return U8(kSlot); }
};

// 145: a skill's lasting effect on a character (skill id 0: removed).
class SkillEffectRep : public FixedRep<6> {
 public:
  static constexpr std::size_t kHandle = 0, kSkillId = 4;

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t SkillId() const { return U16(kSkillId); }
};

// 147: a character's values after a skill struck it.
class SkillReactPointRep : public FixedRep<22> {
 public:
  static constexpr std::size_t kHandle = 4, kHp = 10, kMp = 12, kMaxHp = 14, kMaxMp = 16, kHpDamage = 18;
  static constexpr std::size_t kMpDamage = 20;

  using FixedRep::FixedRep;
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t Hp() const { return U16(kHp); }
  std::uint16_t Mp() const { return U16(kMp); }
  std::uint16_t MaxHp() const { return U16(kMaxHp); }
  std::uint16_t MaxMp() const { return U16(kMaxMp); }
  std::uint16_t HpDamage() const { return U16(kHpDamage); }
  std::uint16_t MpDamage() const { return U16(kMpDamage); }
};

// 120: the answer to the game login.
class PlayerInRep : public gBodyReader {
 public:
  static constexpr std::size_t kResult = 0, kText = 1;
  static constexpr std::uint8_t kAccepted = 1;

  using gBodyReader::gBodyReader;
  std::uint8_t Result() const { return U8(kResult); }
  std::string Message() const { return Text(kText); }
};

// 150: a character reacts to a skill.
class SkillReactRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = 14;
  static constexpr std::size_t kHandle = 0, kX = 4, kZ = 6, kSkillId = 12;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kSize); }
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint16_t X() const { return U16(kX); }
  std::uint16_t Z() const { return U16(kZ); }
  std::uint16_t SkillId() const { return U16(kSkillId); }
};

// 163: an inventory action.
class InventoryActRep : public gBodyReader {
 public:
  static constexpr std::size_t kItemHandle = 0, kWhere = 5, kSlotType = 6, kX = 8, kY = 10;

  using gBodyReader::gBodyReader;
  std::uint32_t ItemHandle() const { return U32(kItemHandle); }
  std::uint8_t Where() const { return U8(kWhere); }
  std::uint8_t SlotType() const { return U8(kSlotType); }
  std::uint16_t X() const { return U16(kX); }
  std::uint16_t Y() const { return U16(kY); }
};

// 165: an item of the player is gone.
class InventoryDeleteRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kMinSize = 4;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kMinSize); }
  std::uint32_t Handle() const { return U32(kHandle); }
};

// 166 (got) and 167 (used): an item's new count and price.
class ItemCountRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kPrice = 4, kCount = 8, kMinSize = 10;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kMinSize); }
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint32_t Price() const { return U32(kPrice); }
  std::uint16_t Count() const { return U16(kCount); }
};

// 173: a ground item is gone.
class ItemDeleteRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0;

  using gBodyReader::gBodyReader;
  std::uint32_t Handle() const { return U32(kHandle); }
};

// 187: move to another server (sent on to the login server in 39).
class MoveServerRep : public gBodyReader {
 public:
  static constexpr std::size_t kServerCode = 0;

  using gBodyReader::gBodyReader;
  std::uint32_t ServerCode() const { return U32(kServerCode); }
};

// 224: a player's chat ban.
class ChatBanRep : public gBodyReader {
 public:
  static constexpr std::size_t kName = 0, kNameField = 20, kBanned = 20;

  using gBodyReader::gBodyReader;
  std::string Name() const { return Text(kName, kNameField); }
  std::uint8_t Banned() const { return U8(kBanned); }
};

// 100 as the delayed queue carries the client's own lines: u32 0, the kind
// at 8 and the text from 9 within 100 bytes.
constexpr std::size_t kLogMsgSize = 109;
gBody<kLogMsgSize> BuildLogMsg(std::uint8_t kind, const std::string& text);

// ---- The trade, bank and vendor messages ----

// 189 (ask a player to trade), 196 (the offered money), 169 and 170 (a bank
// deposit and withdrawal), 181 (sell an inventory item): one u32.
gBody<4> BuildU32Ask(std::uint32_t value);
// 191: the answer to a trade request.
enum : std::uint8_t { kTradeRefuse = 0, kTradeAccept = 1, kTradeBusy = 2, kTradeAutoRefuse = 10 };
gBody<8> BuildTradeAnswerAsk(std::uint32_t requester, std::uint8_t answer);
// 192: the player is busy (state 2).
gBody<8> BuildTradeBusyAsk(std::uint32_t requester);
// 180: buy the goods item into the inventory cell, joining the stack of
// that handle (0 for none).
gBody<12> BuildVendorBuyAsk(std::uint32_t goods, std::uint16_t column, std::uint16_t row, std::uint32_t stack);

// 155 (bank money), 190 (requester), 193 (partner), 197 (partner money),
// 203 (item handle): one u32 at 0; shorter bodies are ignored.
class U32Rep : public gBodyReader {
 public:
  static constexpr std::size_t kValue = 0, kMinSize = 4;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kMinSize); }
  std::uint32_t Value() const { return U32(kValue); }
};

// 192: how the other player answered a request or a cancel.
class TradeStateRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kReason = 4, kMinSize = 5;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kMinSize); }
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint8_t Reason() const { return U8(kReason); }
};

// 195: the server's view of an own item, in the layout of the item move (162).
class TradeItemRep : public gBodyReader {
 public:
  static constexpr std::size_t kHandle = 0, kPage = 4, kWhere = 5, kSlotType = 6, kX = 8, kY = 10, kAux1 = 12,
                               kAux2 = 14, kMinSize = 16;

  using gBodyReader::gBodyReader;
  bool Complete() const { return Has(0, kMinSize); }
  std::uint32_t Handle() const { return U32(kHandle); }
  std::uint8_t Page() const { return U8(kPage); }
  std::uint8_t Where() const { return U8(kWhere); }
  std::uint8_t SlotType() const { return U8(kSlotType); }
  // The low byte of each u16.
  std::uint8_t X() const { return static_cast<std::uint8_t>(U16(kX)); }
  std::uint8_t Y() const { return static_cast<std::uint8_t>(U16(kY)); }
  std::uint8_t Aux1() const { return static_cast<std::uint8_t>(U16(kAux1)); }
  std::uint8_t Aux2() const { return static_cast<std::uint8_t>(U16(kAux2)); }
};

// One 196-byte goods entry of 179: the shop id, the page (0 to 3) and the
// goods item as a 188-byte client item record from byte 4.
class GoodsEntry : public gBodyReader {
 public:
  static constexpr std::size_t kShopId = 0, kPage = 2, kItem = 4, kItemSize = 188, kSize = 196;

  using gBodyReader::gBodyReader;
  std::uint16_t ShopId() const { return U16(kShopId); }
  std::uint8_t Page() const { return U8(kPage); }
};

// The bytes of the record that the handler of game message `id` needs whole:
// it skips a shorter body. 0 for a message that is read field by field
// (zero where the body ends) or not at all.
std::size_t WholeRecordSize(std::uint16_t id);

}  // namespace gGameMsg
