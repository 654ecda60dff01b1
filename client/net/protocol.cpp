/*
 * Describes the messages of both server connections in two constant tables and moves numbers,
 * texts and raw bytes in and out of message bodies. FindMessage picks the table from the direction
 * and then looks for the id. Received bodies go through gBodyReader, which borrows the buffer and
 * checks an offset against the length before touching it. Bodies to send go through gBodyWriter,
 * whose constructor clears the buffer, so it has to run before a field is written. Both sides
 * answer a bad offset quietly, with zero, an empty text or a skipped write, and report no error.
 */
#include "client/net/protocol.h"

#include <algorithm>
#include <cstring>

#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "platform/codepage.h"

namespace {

// Rows point straight at these literals or hold null for kCore, so code that prints an owner has
// to test it first.
constexpr const char* kChar = "Characters";
constexpr const char* kUi = "User interface";
constexpr const char* kCore = nullptr;

constexpr gMsgDir CL = gMsgDir::ClientToLogin;
constexpr gMsgDir LC = gMsgDir::LoginToClient;
constexpr gMsgDir CG = gMsgDir::ClientToGame;
constexpr gMsgDir GC = gMsgDir::GameToClient;

constexpr gMsgSize Exact = gMsgSize::Exact;
constexpr gMsgSize AtLeast = gMsgSize::AtLeast;
constexpr gMsgSize Records = gMsgSize::Records;
constexpr gMsgSize Text = gMsgSize::Text;
constexpr gMsgSize Unread = gMsgSize::Unread;

namespace login_table {
using namespace gLoginMsg;

// Columns follow gMsgInfo: id, direction, name, size kind, size, record size, owner. For a Records
// row the size covers the bytes before the first record, so a VP_DBSERVERLIST_REP with three
// records takes 2 + 3 * 54 = 164 bytes. The rows need no order, since the lookup walks them from
// the top.
constexpr gMsgInfo kLogin[] = {
    {VP_PLAYERIN_ASK, CL, "VP_PLAYERIN_ASK", Exact, 68, 0, kCore},
    {VP_PLAYERIN_REP, LC, "VP_PLAYERIN_REP", AtLeast, 110, 0, kCore},
    {VP_LOGOUT_ASK, CL, "VP_LOGOUT_ASK", Exact, 2, 0, kCore},
    {VP_DISCONNECTLOGIN_ASK, CL, "VP_DISCONNECTLOGIN_ASK", Exact, 20, 0, kCore},
    {VP_FATALMSG_REP, LC, "VP_FATALMSG_REP", Text, 0, 0, kCore},
    {VP_DBSERVERLIST_REP, LC, "VP_DBSERVERLIST_REP", Records, 2, 54, kCore},
    {VP_SELECTDBSERVER_ASK, CL, "VP_SELECTDBSERVER_ASK", Exact, 2, 0, kCore},
    {VP_MAPSERVERLIST_REP, LC, "VP_MAPSERVERLIST_REP", Records, 2, 56, kCore},
    {VP_SELECTMAPSERVER_ASK, CL, "VP_SELECTMAPSERVER_ASK", Exact, 2, 0, kCore},
    {VP_GAMESERVER_REP, LC, "VP_GAMESERVER_REP", AtLeast, 128, 0, kCore},
    {VP_CHARACTERLIST_ASK, CL, "VP_CHARACTERLIST_ASK", Exact, 4, 0, kCore},
    {VP_CHARACTERLIST_REP, LC, "VP_CHARACTERLIST_REP", Exact, 244, 0, kCore},
    {VP_ADDCHARACTER_ASK, CL, "VP_ADDCHARACTER_ASK", Exact, 24, 0, kCore},
    {VP_ADDCHARACTER_REP, LC, "VP_ADDCHARACTER_REP", AtLeast, 1, 0, kCore},
    {VP_DELETECHARACTER_ASK, CL, "VP_DELETECHARACTER_ASK", Exact, 20, 0, kCore},
    {VP_DELETECHARACTER_REP, LC, "VP_DELETECHARACTER_REP", AtLeast, 1, 0, kCore},
    {VP_SELECTCHARACTER_ASK, CL, "VP_SELECTCHARACTER_ASK", Exact, 21, 0, kCore},
    {VP_SELECTCHARACTER_REP, LC, "VP_SELECTCHARACTER_REP", AtLeast, 1, 0, kCore},
    {VP_MOVESERVER_ASK, CL, "VP_MOVESERVER_ASK", Exact, 4, 0, kCore},
    {VP_ALIVE_ASK, CL, "VP_ALIVE_ASK", Exact, 4, 0, kCore},
};

}  // namespace login_table

}  // namespace

namespace {

namespace game_table {
using namespace gGameMsg;

// An id may stand here once per direction: vp_tradestate_ask is exactly 8 bytes when sent and at
// least 5 when received. Names are not unique either, as vp_itemget_rep and vp_itemget_rep_167
// share one text, so rows must be told apart by id and direction. An Unread row has size 0 and
// says nothing about the length a handler needs; WholeRecordSize in protocol_game.cpp covers
// vp_move_rep and others of that kind.
constexpr gMsgInfo kGame[] = {
    {vp_logmsg_rep, GC, "vp_logmsg_rep", AtLeast, 9, 0, kCore},
    {vp_move_ask, CG, "vp_move_ask", Exact, 20, 0, kCore},
    {vp_move_rep, GC, "vp_move_rep", Unread, 0, 0, kChar},
    {vp_movezone_ask, CG, "vp_movezone_ask", Exact, 1, 0, kChar},
    {vp_movezone_rep, GC, "vp_movezone_rep", Unread, 0, 0, kChar},
    {vp_playerpos_ask, CG, "vp_playerpos_ask", Exact, 8, 0, kChar},
    {vp_cell_playerlist_rep, GC, "vp_cell_playerlist_rep", Exact, 84, 0, kCore},
    {vp_cell_npclist_rep, GC, "vp_cell_npclist_rep", Exact, 68, 0, kCore},
    {vp_cell_itemlist_rep, GC, "vp_cell_itemlist_rep", Exact, 20, 0, kCore},
    {vp_cell_refresh_rep, GC, "vp_cell_refresh_rep", AtLeast, 8, 0, kCore},
    {vp_playerinfo_ask, CG, "vp_playerinfo_ask", Exact, 4, 0, kChar},
    {vp_physical_attack_ask, CG, "vp_physical_attack_ask", Exact, 8, 0, kChar},
    {vp_physical_attack_rep, GC, "vp_physical_attack_rep", Unread, 0, 0, kChar},
    {vp_npcphysical_attack_rep, GC, "vp_npcphysical_attack_rep", AtLeast, 20, 0, kCore},
    {vp_bowattack_ask, CG, "vp_bowattack_ask", Exact, 44, 0, kChar},
    {vp_skilltarget_rep, GC, "vp_skilltarget_rep", Records, 8, 20, kCore},
    {vp_dead_rep, GC, "vp_dead_rep", Exact, 8, 0, kCore},
    {vp_ready_ask, CG, "vp_ready_ask", Exact, 0, 0, kCore},
    {vp_start, GC, "vp_start", Unread, 0, 0, kCore},
    {VP_PLAYERIN_ASK, CG, "VP_PLAYERIN_ASK", Exact, 48, 0, kCore},
    {vp_playerin_rep, GC, "vp_playerin_rep", AtLeast, 1, 0, kCore},
    {vp_logout_ask, CG, "vp_logout_ask", Exact, 0, 0, kCore},
    {vp_player_new, GC, "vp_player_new", Unread, 0, 0, kChar},
    {vp_player_delete, GC, "vp_player_delete", Unread, 0, 0, kChar},
    {vp_player_base, GC, "vp_player_base", Exact, 128, 0, kCore},
    {vp_inventorylist_rep, GC, "vp_inventorylist_rep", Records, 2, 80, kCore},
    {vp_player_inventory, GC, "vp_player_inventory", Exact, 80, 0, kCore},
    {vp_player_list, GC, "vp_player_list", Exact, 84, 0, kCore},
    {vp_player_update, GC, "vp_player_update", Unread, 0, 0, kChar},
    {vp_player_skilllist_rep, GC, "vp_player_skilllist_rep", Records, 2, 156, kChar},
    {vp_player_skill_rep, GC, "vp_player_skill_rep", Exact, 156, 0, kChar},
    {vp_skillup_ask, CG, "vp_skillup_ask", Exact, 4, 0, kUi},
    {vp_skilldown_ask, CG, "vp_skilldown_ask", Exact, 4, 0, kUi},
    {vp_skillslot_ask, CG, "vp_skillslot_ask", Exact, 8, 0, kUi},
    {vp_skill_slotinsert_rep, GC, "vp_skill_slotinsert_rep", Unread, 0, 0, kChar},
    {vp_skillslotdel_ask, CG, "vp_skillslotdel_ask", Exact, 8, 0, kUi},
    {vp_skill_slotdelete_rep, GC, "vp_skill_slotdelete_rep", Unread, 0, 0, kChar},
    {vp_player_skill_rep_141, GC, "vp_player_skill_rep", Exact, 156, 0, kChar},
    {vp_skill_ask, CG, "vp_skill_ask", Exact, 44, 0, kChar},
    {vp_quickslot_ask, CG, "vp_quickslot_ask", Exact, 1, 0, kCore},
    {vp_skillkey_ask, CG, "vp_skillkey_ask", Exact, 8, 0, kChar},
    {vp_skilleffect_rep, GC, "vp_skilleffect_rep", Unread, 0, 0, kChar},
    {vp_skillhit_ask, CG, "vp_skillhit_ask", Exact, 44, 0, kCore},
    {vp_skillreactpoint_rep, GC, "vp_skillreactpoint_rep", Unread, 0, 0, kChar},
    {vp_skillresult_rep, GC, "vp_skillresult_rep", Records, 8, 20, kCore},
    {vp_skillcontinue_ask, CG, "vp_skillcontinue_ask", Exact, 16, 0, kChar},
    {vp_skillreact_rep, GC, "vp_skillreact_rep", AtLeast, 14, 0, kCore},
    {vp_change_playerbase_rep, GC, "vp_change_playerbase_rep", Unread, 0, 0, kChar},
    {vp_change_level_rep, GC, "vp_change_level_rep", Unread, 0, 0, kChar},
    {vp_change_exp_rep, GC, "vp_change_exp_rep", Unread, 0, 0, kChar},
    {vp_change_gold_rep, GC, "vp_change_gold_rep", Unread, 0, 0, kChar},
    {vp_bank_rep, GC, "vp_bank_rep", AtLeast, 4, 0, kCore},
    {vp_change_hp_rep, GC, "vp_change_hp_rep", Unread, 0, 0, kChar},
    {vp_change_mp_rep, GC, "vp_change_mp_rep", Unread, 0, 0, kChar},
    {vp_chatmsg_ask, CG, "vp_chatmsg_ask", Exact, 112, 0, kUi},
    {vp_chatmsg_rep, GC, "vp_chatmsg_rep", AtLeast, 9, 0, kCore},
    {vp_whisper_ask, CG, "vp_whisper_ask", Exact, 141, 0, kUi},
    {vp_whisper_rep, GC, "vp_whisper_rep", AtLeast, 40, 0, kCore},
    {vp_itemmove_ask, CG, "vp_itemmove_ask", Exact, 16, 0, kUi},
    {vp_inventory_act, GC, "vp_inventory_act", AtLeast, 12, 0, kCore},
    {vp_inventorycreate_rep, GC, "vp_inventorycreate_rep", Exact, 80, 0, kCore},
    {vp_inventorydelete_rep, GC, "vp_inventorydelete_rep", AtLeast, 4, 0, kCore},
    {vp_itemget_rep, GC, "vp_itemget_rep", AtLeast, 10, 0, kCore},
    {vp_itemget_rep_167, GC, "vp_itemget_rep", AtLeast, 10, 0, kCore},
    {vp_bankitemmove_ask, CG, "vp_bankitemmove_ask", Exact, 12, 0, kUi},
    {vp_bankdeposit_ask, CG, "vp_bankdeposit_ask", Exact, 4, 0, kUi},
    {vp_bankwithdraw_ask, CG, "vp_bankwithdraw_ask", Exact, 4, 0, kUi},
    {vp_itemcreate_rep, GC, "vp_itemcreate_rep", AtLeast, 20, 0, kCore},
    {vp_itemcreate_rep_172, GC, "vp_itemcreate_rep", AtLeast, 20, 0, kCore},
    {vp_itemdelete_rep, GC, "vp_itemdelete_rep", Exact, 4, 0, kCore},
    {vp_pickup_ask, CG, "vp_pickup_ask", Exact, 12, 0, kChar},
    {vp_itemdrop_ask, CG, "vp_itemdrop_ask", Exact, 4, 0, kUi},
    {vp_useitem_ask, CG, "vp_useitem_ask", Exact, 4, 0, kUi},
    {vp_itemselllist_rep, GC, "vp_itemselllist_rep", Records, 2, 196, kUi},
    {vp_vendortrade_ask, CG, "vp_vendortrade_ask", Exact, 12, 0, kUi},
    {vp_vendorlist_ask, CG, "vp_vendorlist_ask", Exact, 4, 0, kUi},
    {vp_npclist_rep, GC, "vp_npclist_rep", Exact, 68, 0, kCore},
    {np_npccreate_rep, GC, "np_npccreate_rep", Unread, 0, 0, kChar},
    {vp_statup_ask, CG, "vp_statup_ask", Exact, 1, 0, kUi},
    {vp_triggerarea_ask, CG, "vp_triggerarea_ask", Exact, 2, 0, kCore},
    {vp_moveserver_rep, GC, "vp_moveserver_rep", AtLeast, 4, 0, kCore},
    {vp_trade_ask, CG, "vp_trade_ask", Exact, 4, 0, kUi},
    {vp_trade_for, GC, "vp_trade_for", AtLeast, 4, 0, kCore},
    {vp_tradeanswer_ask, CG, "vp_tradeanswer_ask", Exact, 8, 0, kUi},
    {vp_tradestate_ask, CG, "vp_tradestate_ask", Exact, 8, 0, kUi},
    {vp_tradestate_ask, GC, "vp_tradestate_ask", AtLeast, 5, 0, kCore},
    {vp_tradestart_rep, GC, "vp_tradestart_rep", AtLeast, 4, 0, kCore},
    {vp_tradeitemupdate_rep, GC, "vp_tradeitemupdate_rep", AtLeast, 16, 0, kCore},
    {vp_tradeopen_ask, CG, "vp_tradeopen_ask", Exact, 4, 0, kUi},
    {vp_trademoney_rep, GC, "vp_trademoney_rep", AtLeast, 4, 0, kCore},
    {vp_tradeconfirm_ask, CG, "vp_tradeconfirm_ask", Exact, 0, 0, kUi},
    {vp_tradeready_rep, GC, "vp_tradeready_rep", Unread, 0, 0, kUi},
    {vp_tradeoffer_ask, CG, "vp_tradeoffer_ask", Exact, 0, 0, kUi},
    {vp_tradecomplete_rep, GC, "vp_tradecomplete_rep", Unread, 0, 0, kUi},
    {vp_tradeitemadd_rep, GC, "vp_tradeitemadd_rep", Exact, 80, 0, kCore},
    {vp_tradeitemdelete_rep, GC, "vp_tradeitemdelete_rep", AtLeast, 4, 0, kCore},
    {vp_disconnect_rep, GC, "vp_disconnect_rep", Unread, 0, 0, kCore},
    {vp_whispertarget_ask, CG, "vp_whispertarget_ask", Exact, 20, 0, kUi},
    {vp_findplayer_rep, GC, "vp_findplayer_rep", AtLeast, 21, 0, kCore},
    {VP_PARTYJOINREQ_ASK, CG, "VP_PARTYJOINREQ_ASK", Exact, 40, 0, kUi},
    {VP_PARTYJOINREQ_FOR, GC, "VP_PARTYJOINREQ_FOR", AtLeast, 40, 0, kUi},
    {VP_PARTYJOINANS_ASK, CG, "VP_PARTYJOINANS_ASK", Exact, 41, 0, kUi},
    {VP_PARTYJOINANS_FOR, GC, "VP_PARTYJOINANS_FOR", AtLeast, 41, 0, kUi},
    {VP_PARTYLEAVE_ASK, CG, "VP_PARTYLEAVE_ASK", Exact, 8, 0, kUi},
    {VP_PARTYLEAVE_REP, GC, "VP_PARTYLEAVE_REP", AtLeast, 8, 0, kUi},
    {VP_PARTYLIST_ASK, CG, "VP_PARTYLIST_ASK", Exact, 4, 0, kUi},
    {VP_PARTYLIST_REP, GC, "VP_PARTYLIST_REP", AtLeast, 8, 0, kUi},
    {VP_PARTYDESTROY_REP, GC, "VP_PARTYDESTROY_REP", Unread, 0, 0, kUi},
    {VP_PARTYCREATE_REP, GC, "VP_PARTYCREATE_REP", AtLeast, 108, 0, kUi},
    {VP_PARTYJOIN_REP, GC, "VP_PARTYJOIN_REP", AtLeast, 57, 0, kUi},
    {VP_PARTYREFRESH_REP, GC, "VP_PARTYREFRESH_REP", AtLeast, 56, 0, kUi},
    {VP_PARTYCHAT_ASK, CG, "VP_PARTYCHAT_ASK", Exact, 128, 0, kUi},
    {VP_PARTYCHAT_REP, GC, "VP_PARTYCHAT_REP", AtLeast, 27, 0, kUi},
    {VP_GAMEOPTION_ASK, CG, "VP_GAMEOPTION_ASK", Exact, 1, 0, kUi},
    {vp_gm_silence_ask, CG, "vp_gm_silence_ask", Exact, 21, 0, kUi},
    {vp_chatban_rep, GC, "vp_chatban_rep", AtLeast, 21, 0, kCore},
    {vp_gm_disconnect_ask, CG, "vp_gm_disconnect_ask", Exact, 20, 0, kUi},
    {vp_disconnect_rep_226, GC, "vp_disconnect_rep", Unread, 0, 0, kCore},
    {vp_gm_find_ask, CG, "vp_gm_find_ask", Exact, 20, 0, kUi},
    {vp_gm_move_ask, CG, "vp_gm_move_ask", Exact, 22, 0, kUi},
    {vp_gm_movemap_ask, CG, "vp_gm_movemap_ask", Exact, 24, 0, kUi},
    {vp_gm_teleport_ask, CG, "vp_gm_teleport_ask", Exact, 20, 0, kUi},
    {vp_gm_summon_ask, CG, "vp_gm_summon_ask", Exact, 20, 0, kUi},
    {vp_gm_notice_ask, CG, "vp_gm_notice_ask", Exact, 102, 0, kUi},
};

}  // namespace game_table

}  // namespace

// The span views an array with static storage, so it and pointers to its rows stay valid for the
// whole run of the program.
std::span<const gMsgInfo> LoginMessageTable() { return login_table::kLogin; }
std::span<const gMsgInfo> GameMessageTable() { return game_table::kGame; }

// Walks one table and returns the first row in which both id and direction match. An id that
// exists only in the opposite direction therefore gives null, and callers have to test for that.
// The pointer leads into the constant table and must not be freed.
const gMsgInfo* FindMessage(std::uint16_t id, gMsgDir dir) {
  // The table has to be chosen before the search because the two protocols number their messages
  // separately; VP_PLAYERIN_ASK is 68 bytes towards the login server and 48 towards the game
  // server. A direction added to the enum would fall to the game table here.
  const bool login = dir == gMsgDir::ClientToLogin || dir == gMsgDir::LoginToClient;
  for (const gMsgInfo& m : login ? LoginMessageTable() : GameMessageTable())
    if (m.id == id && m.dir == dir) return &m;
  return nullptr;
}

// A zero result can mean a stored zero or a missing byte; a caller that must tell them apart asks
// Has first.
std::uint8_t gBodyReader::U8(std::size_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }

// Needs both bytes inside the body. With a length of 5, offset 3 is read, while offset 4 gives 0
// rather than half a number.
std::uint16_t gBodyReader::U16(std::size_t offset) const {
  if (!Has(offset, 2)) return 0;
  return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

std::uint32_t gBodyReader::U32(std::size_t offset) const {
  if (!Has(offset, 4)) return 0;
  const std::uint8_t* p = data_ + offset;
  // The top byte is widened before its shift because a value of 0x80 or more moved up 24 bits does
  // not fit a signed int. Bytes 78 56 34 12 give 0x12345678.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Returns a copy of the bytes up to the first NUL, the end of the field or the end of the body,
// whichever comes first. The bytes stay in code page 949; nothing is converted here.
std::string gBodyReader::Text(std::size_t offset, std::size_t fieldSize) const {
  // Has to come before the subtraction below, which would wrap to a huge count for an offset
  // beyond the body.
  if (offset >= length_) return {};
  // In a 30-byte body, a 16-byte field at offset 20 is searched for 10 bytes only. The default
  // kToEnd is the largest size_t, so the rest of the body wins.
  const std::size_t limit = std::min(fieldSize, length_ - offset);
  const std::uint8_t* start = data_ + offset;
  const void* nul = std::memchr(start, 0, limit);
  // Without a NUL the text fills the whole searched range, so a field filled to its last byte is
  // still read in full.
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start) : limit;
  return std::string(reinterpret_cast<const char*>(start), n);
}

// The slice shares the buffer and copies nothing, so it must not outlive the received body.
// Offsets in the result count from the start of the slice. An offset at or past the end gives an
// empty reader whose Data is null.
gBodyReader gBodyReader::Slice(std::size_t offset, std::size_t size) const {
  if (offset >= length_) return {};
  return gBodyReader(data_ + offset, std::min(size, length_ - offset));
}

// Fills the whole of `out` whatever the body holds, so a fixed-size record never keeps stale
// bytes. With 50 body bytes, 20 bytes from offset 40 become 10 copied and 10 zeroed.
void gBodyReader::CopyTo(std::size_t offset, void* out, std::size_t size) const {
  const gBodyReader part = Slice(offset, size);
  // An empty slice has a null pointer, which memcpy must not be given even for zero bytes.
  if (part.length_) std::memcpy(out, part.data_, part.length_);
  // Slice returns at most `size` bytes, so this subtraction cannot wrap.
  std::memset(static_cast<std::uint8_t*>(out) + part.length_, 0, size - part.length_);
}

// Limits a count taken from the message before it drives a loop. For a 164-byte body with 80-byte
// records from offset 2, a declared count of 5 becomes 162 / 80 = 2; the 2 bytes left over are
// ignored.
std::size_t gBodyReader::RecordCount(std::size_t offset, std::size_t recordSize, std::size_t declared) const {
  // Guards the division against a zero record size and the subtraction against wrapping.
  if (recordSize == 0 || offset >= length_) return 0;
  return std::min(declared, (length_ - offset) / recordSize);
}

// Clears the body at once, so gaps and skipped fields go out as zero instead of leftover memory.
// Wrapping a body that already holds data would erase it. The writer keeps only the pointer, so
// the buffer must outlive it.
gBodyWriter::gBodyWriter(void* body, std::size_t size) : data_(static_cast<std::uint8_t*>(body)), size_(size) {
  std::memset(data_, 0, size_);
}

void gBodyWriter::U8(std::size_t offset, std::uint8_t value) {
  if (Fits(offset, 1)) data_[offset] = value;
}

void gBodyWriter::U16(std::size_t offset, std::uint16_t value) {
  // The check covers both bytes, so a number is written whole or not at all.
  if (!Fits(offset, 2)) return;
  data_[offset] = static_cast<std::uint8_t>(value);
  data_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void gBodyWriter::U32(std::size_t offset, std::uint32_t value) {
  if (!Fits(offset, 4)) return;
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) data_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Owns the whole field: the text is copied and the remainder zeroed, which also removes an
// earlier, longer text. If the field itself does not fit the body, nothing is written, however
// short the text is.
void gBodyWriter::Text(std::size_t offset, std::size_t fieldSize, const std::string& text) {
  // A zero field size must stop here, since fieldSize - 1 would wrap and lift the limit on the
  // copy.
  if (fieldSize == 0 || !Fits(offset, fieldSize)) return;
  // One byte stays free for the NUL: 25 bytes of text in a 20-byte field are cut to 19. The cut
  // counts bytes, unlike Chars, which respects characters.
  const std::size_t n = std::min(text.size(), fieldSize - 1);
  std::memcpy(data_ + offset, text.data(), n);
  std::memset(data_ + offset + n, 0, fieldSize - n);
}

// Writes only the bytes of the text and leaves the rest of the field as it was. The terminator
// therefore depends on the constructor's zero fill, on a limit below the field's size, and on the
// field being written once.
void gBodyWriter::Chars(std::size_t offset, std::size_t maxBytes, const std::string& text) {
  const std::size_t n = plat::Cp949Prefix(text, maxBytes);
  // Tests the bytes really written, not `maxBytes`, so a short text is accepted near the end of a
  // body.
  if (n && Fits(offset, n)) std::memcpy(data_ + offset, text.data(), n);
}

void gBodyWriter::Bytes(std::size_t offset, const void* bytes, std::size_t n) {
  // Testing `n` first allows a null pointer together with a zero length.
  if (n && Fits(offset, n)) std::memcpy(data_ + offset, bytes, n);
}
