/*
 * Routes game server messages to their handlers. Dispatch finds the id in a table kept in
 * ascending order and calls the method stored there with the body, its length and the connection.
 * Many handlers pass the bytes straight to the object that owns the subject, such as characters,
 * skills, trade or party. Others store records in pending lists for later use, or post them to the
 * delayed queue, from which gPostHandlers applies them. A refused entry leads back to character
 * selection, and a lost connection queues the end of the program.
 */
#include "client/app/server_act.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/character/char_act.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/player_item.h"
#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/mouse.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_ctrl.h"

namespace {

using namespace gGameMsg;

// The number shown to the player; the delay itself is kCountdownMs. The two must be changed
// together: 5 seconds and 5000 ms.
constexpr int kCountdownSeconds = 5;
constexpr std::uint32_t kCountdownMs = 5000;
// The two delays before a dropped item appears, one for each item creation message.
constexpr std::uint32_t kItemFallMs = 800, kItemFallSoonMs = 10;

gSession& Session() { return gSession::GetInstance(); }

// The model's handler of the message.
template <typename Model>
int ToModel(Model& model, int (Model::*handler)(const std::uint8_t*, std::size_t), const std::uint8_t* body,
            std::size_t length) {
  // The connection is not passed on, so models reached this way work from the bytes alone. The
  // handler's signature is checked at compile time, which makes a wrong pairing in the forwards
  // below fail to build.
  return (model.*handler)(body, length);
}

// The same forward with the character singleton already filled in, so a caller names just the
// method.
int ToChars(int (gCharAct::*handler)(const std::uint8_t*, std::size_t), const std::uint8_t* body, std::size_t length) {
  return (gCharAct::GetInstance().*handler)(body, length);
}

// The counterpart for skills. Its callers pass either the incoming body, a single record out of a
// list, or an edited copy.
int ToSkills(int (gCharSkillAct::*handler)(const std::uint8_t*, std::size_t), const std::uint8_t* body,
             std::size_t length) {
  return (gCharSkillAct::GetInstance().*handler)(body, length);
}

// A copy of the record the body holds, zero-filled where it is short.
template <typename Record, std::size_t Size>
void AppendRecord(std::vector<std::array<std::uint8_t, Size>>& list, const std::uint8_t* body, std::size_t length) {
  // CopyRecord receives a bare pointer and cannot know how much room is behind it, so the element
  // must have exactly the record's size.
  static_assert(Record::kSize == Size);
  // The element is added first and filled in place. It starts as zeros.
  list.emplace_back();
  Record(body, length).CopyRecord(list.back().data());
}

// An item of the player's that no template shows is skipped (the log names
// it); the player is told that something did not arrive.
void TellUnshownItem(const gPlayerItem& item) { gUtil::SystemMessage(1, "표시할 수 없는 아이템 = %u", item.dwItemIDX); }

// The record, or null for one without a template.
std::unique_ptr<gPlayerItem> ItemFromWire(const gBodyReader& wire) {
  // The item is read even after a failed parse, because the notice shows its index; it is then
  // freed and the caller gets null.
  auto item = std::make_unique<gPlayerItem>();
  if (gPlayerItem::FromWire(*item, wire.Data(), wire.Length())) return item;
  TellUnshownItem(*item);
  return nullptr;
}

// The class tag that 115 writes for a caster of this class.
std::uint16_t ClassTag(int classId) {
  // Classes 1 to 3 have a tag each; another value, such as 0 or 4, shares kTagOther.
  switch (classId) {
    case 1: return SkillTargetRep::kTagClass1;
    case 2: return SkillTargetRep::kTagClass2;
    case 3: return SkillTargetRep::kTagClass3;
    default: return SkillTargetRep::kTagOther;
  }
}

// Rows must stand in ascending id order, so a new one goes to its place and not to the end.
// Several ids may share a handler, as the two disconnect messages do. The constant's name does not
// always match the method's: vp_skillreact_rep leads to OnSkillMessage, so follow the row and not
// the name.
constexpr gServerAct::Entry kHandlers[] = {
    {vp_logmsg_rep, &gServerAct::OnLogMsgRep},
    {vp_move_rep, &gServerAct::OnMoveRep},
    {vp_movezone_rep, &gServerAct::OnMoveZoneRep},
    {vp_cell_playerlist_rep, &gServerAct::OnCellPlayerListRep},
    {vp_cell_npclist_rep, &gServerAct::OnCellNpcListRep},
    {vp_cell_itemlist_rep, &gServerAct::OnCellItemListRep},
    {vp_cell_refresh_rep, &gServerAct::OnCellRefreshRep},
    {vp_physical_attack_rep, &gServerAct::OnPhysicalAttackRep},
    {vp_npcphysical_attack_rep, &gServerAct::OnNpcPhysicalAttackRep},
    {vp_skilltarget_rep, &gServerAct::OnSkillTargetRep},
    {vp_dead_rep, &gServerAct::OnDeadRep},
    {vp_start, &gServerAct::OnStart},
    {vp_playerin_rep, &gServerAct::OnEnterResult},
    {vp_player_new, &gServerAct::OnPlayerNew},
    {vp_player_delete, &gServerAct::OnPlayerDelete},
    {vp_player_base, &gServerAct::OnPlayerBase},
    {vp_inventorylist_rep, &gServerAct::OnInventoryListRep},
    {vp_player_inventory, &gServerAct::OnPlayerInventory},
    {vp_player_list, &gServerAct::OnCellPlayerListRep},
    {vp_player_update, &gServerAct::OnPlayerUpdate},
    {vp_player_skilllist_rep, &gServerAct::OnPlayerSkillListRep},
    {vp_player_skill_rep, &gServerAct::OnPlayerSkillRep},
    {vp_skill_slotinsert_rep, &gServerAct::OnSkillSlotInsertRep},
    {vp_skill_slotdelete_rep, &gServerAct::OnSkillSlotDeleteRep},
    {vp_player_skill_rep_141, &gServerAct::OnPlayerSkillRep},
    {vp_skilleffect_rep, &gServerAct::OnSkillEffectRep},
    {vp_skillreactpoint_rep, &gServerAct::OnSkillReactPointRep},
    {vp_skillresult_rep, &gServerAct::OnSkillResultRep},
    {vp_skillreact_rep, &gServerAct::OnSkillMessage},
    {vp_change_playerbase_rep, &gServerAct::OnChangePlayerBaseRep},
    {vp_change_level_rep, &gServerAct::OnChangeLevelRep},
    {vp_change_exp_rep, &gServerAct::OnChangeExpRep},
    {vp_change_gold_rep, &gServerAct::OnChangeGoldRep},
    {vp_bank_rep, &gServerAct::OnBankRep},
    {vp_change_hp_rep, &gServerAct::OnChangeHpRep},
    {vp_change_mp_rep, &gServerAct::OnChangeMpRep},
    {vp_chatmsg_rep, &gServerAct::OnChatMsgRep},
    {vp_whisper_rep, &gServerAct::OnWhisperRep},
    {vp_inventory_act, &gServerAct::OnInventoryAct},
    {vp_inventorycreate_rep, &gServerAct::OnInventoryCreateRep},
    {vp_inventorydelete_rep, &gServerAct::OnInventoryDeleteRep},
    {vp_itemget_rep, &gServerAct::OnItemGetRep},
    {vp_itemget_rep_167, &gServerAct::OnItemUseRep},
    {vp_itemcreate_rep, &gServerAct::OnItemCreateRep},
    {vp_itemcreate_rep_172, &gServerAct::OnItemCreateSoonRep},
    {vp_itemdelete_rep, &gServerAct::OnItemDeleteRep},
    {vp_itemselllist_rep, &gServerAct::OnItemSellListRep},
    {vp_npclist_rep, &gServerAct::OnCellNpcListRep},
    {np_npccreate_rep, &gServerAct::OnNpcCreateRep},
    {vp_moveserver_rep, &gServerAct::OnMoveServerRep},
    {vp_trade_for, &gServerAct::OnTradeRequestFor},
    {vp_tradestate_ask, &gServerAct::OnTradeRefuseRep},
    {vp_tradestart_rep, &gServerAct::OnTradeStartRep},
    {vp_tradeitemupdate_rep, &gServerAct::OnTradeItemUpdateRep},
    {vp_trademoney_rep, &gServerAct::OnTradeMoneyRep},
    {vp_tradeready_rep, &gServerAct::OnTradeReadyRep},
    {vp_tradecomplete_rep, &gServerAct::OnTradeCompleteRep},
    {vp_tradeitemadd_rep, &gServerAct::OnTradeItemAddRep},
    {vp_tradeitemdelete_rep, &gServerAct::OnTradeItemDeleteRep},
    {vp_disconnect_rep, &gServerAct::OnDisconnect},
    {vp_findplayer_rep, &gServerAct::OnFindPlayerRep},
    {VP_PARTYJOINREQ_FOR, &gServerAct::OnPartyJoinRequestFor},
    {VP_PARTYJOINANS_FOR, &gServerAct::OnPartyJoinAnswerFor},
    {VP_PARTYLEAVE_REP, &gServerAct::OnPartyLeaveRep},
    {VP_PARTYLIST_REP, &gServerAct::OnPartyListRep},
    {VP_PARTYDESTROY_REP, &gServerAct::OnPartyDestroyRep},
    {VP_PARTYCREATE_REP, &gServerAct::OnPartyCreateRep},
    {VP_PARTYJOIN_REP, &gServerAct::OnPartyJoinRep},
    {VP_PARTYREFRESH_REP, &gServerAct::OnPartyRefreshRep},
    {VP_PARTYCHAT_REP, &gServerAct::OnPartyChatRep},
    {vp_chatban_rep, &gServerAct::OnChatBanRep},
    {vp_disconnect_rep_226, &gServerAct::OnDisconnect},
};

// The comparison also refuses equal ids, so 5, 7, 7 fails just as 7, 5 does. A duplicate would
// leave one of its two handlers unreachable.
constexpr bool Ascending() {
  for (std::size_t i = 1; i < std::size(kHandlers); ++i)
    if (kHandlers[i - 1].id >= kHandlers[i].id) return false;
  return true;
}
static_assert(Ascending(), "the dispatch looks ids up by halving");

}  // namespace

gServerAct& gServerAct::GetInstance() {
  static gServerAct handlers;
  return handlers;
}

// The span looks at a static table, so it stays valid for the whole run and owns nothing.
std::span<const gServerAct::Entry> gServerAct::Table() { return kHandlers; }

// Hands the handler's result back to the caller. An id without a row gives 0 and touches nothing.
int gServerAct::Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  const auto it = std::lower_bound(std::begin(kHandlers), std::end(kHandlers), id,
                                   [](const Entry& e, std::uint16_t key) { return e.id < key; });
  // The search stops at the first id that is not smaller, which need not be the one wanted: with
  // rows 10 and 20, the key 15 lands on 20. The equality test turns that away, and the end test
  // must come first.
  if (it == std::end(kHandlers) || it->id != id) return 0;
  if (const std::size_t whole = WholeRecordSize(id); length < whole)
    gLog::Failure("gServerAct::Dispatch", "game message %u: %zu bytes of its %zu-byte record: skipped",
                  static_cast<unsigned>(id), length, whole);
  // The table holds member pointers, so the call needs this object on its left.
  return (this->*(it->handler))(body, length, connection);
}

// ---- Handlers of their own ----

int gServerAct::OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  return gChat::OnLogMsgRep(body, length);
}

// A zone change doubles as a sign of life to the login server. If that send fails the end of the
// program is scheduled, but the zone message is still handled, so play goes on during the
// countdown.
int gServerAct::OnMoveZoneRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  const auto alive = gLoginMsg::BuildAliveAsk(frameStartMs);
  if (!gServerMsg::GetInstance().SendLogin(gLoginMsg::VP_ALIVE_ASK, static_cast<int>(alive.size()), alive.data())) {
    gUtil::FatalError(0, "%s", "로그인서버 연결이 끊어졌습니다.");
    gServerPost& queue = gServerPost::GetInstance();
    if (!queue.Holds(gServerPost::kQuitGame)) {  // the login server's close may have queued it
      gUtil::SystemMessage(0, "%i초 후에 게임을 종료", kCountdownSeconds);
      // The event has no body; its id alone selects OnQuitGame when the delay has run out.
      queue.Post(gServerPost::kQuitGame, nullptr, 0, kCountdownMs);
    }
  }
  return ToChars(&gCharAct::OnMoveZone, body, length);
}

// Stores the record and creates no character here. The same handler serves the cell list and the
// player list message, so records from both gather in one list.
int gServerAct::OnCellPlayerListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  AppendRecord<PlayerRecord>(gCharCtrl::GetInstance().m_pendingPlayers, body, length);
  return 1;
}

// As with players, two message ids end in the same pending list, in order of arrival.
int gServerAct::OnCellNpcListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  AppendRecord<NpcRecord>(gCharCtrl::GetInstance().m_pendingNpcs, body, length);
  return 1;
}

// Items already lying on the ground take this way, without the delay and the fall of a freshly
// dropped one.
int gServerAct::OnCellItemListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  AppendRecord<GroundItemRecord>(gCharCtrl::GetInstance().m_pendingGroundItems, body, length);
  return 1;
}

// The area named by the message is refreshed first, then the surroundings through RefreshNear.
int gServerAct::OnCellRefreshRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  const CellRefreshRep area(body, length);
  gCharCtrl::GetInstance().RefreshArea({area.X0(), area.Z0(), area.X1(), area.Z1()});
  gCharCtrl::GetInstance().RefreshNear(1);
  return 1;
}

// Adds the caster's class tag to the message before it is handled as a skill attack. Without a
// known caster there is no class to read, so the message ends here with 1.
int gServerAct::OnSkillTargetRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gCharInst* caster = gCharCtrl::GetInstance().FindChar(SkillTargetRep(body, length).Handle());
  if (!caster) return 1;
  // The tag is written into a copy, which leaves the received bytes as they came. An empty body
  // gives an empty copy.
  std::vector<std::uint8_t> copy(length);
  if (length) std::copy_n(body, length, copy.begin());
  SkillTargetRep::SetClassTag(copy.data(), copy.size(), ClassTag(caster->HitEffectKind()));
  // The same method receives the skill result message, so both kinds of attack share one path from
  // here on.
  return ToSkills(&gCharSkillAct::OnSkillAttackRep, copy.data(), copy.size());
}

// The message counts by its arrival alone; the body is not read. The login side takes over through
// its state.
int gServerAct::OnStart(std::uint8_t*, std::size_t, LoginSocket&) {
  gLoginCore::GetInstance().SetState(gLoginCore::kEnterGame);
  return 1;
}

// Acceptance changes nothing and returns 1. A refusal undoes the entry, opens character selection
// and returns 0.
int gServerAct::OnEnterResult(std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  const PlayerInRep answer(body, length);
  if (answer.Result() == PlayerInRep::kAccepted) return 1;
  const std::string text = answer.Message();
  // A refusal without text is carried out silently, so no empty message is shown.
  if (!text.empty()) gUtil::FatalError(0, "%s", text.c_str());
  connection.Close();  // before the world goes: a refused login has nothing to log out
  // A world entered before goes as every way out of it goes, and so do the
  // records of this entry.
  gGameCore::GetInstance().DestoryLocal();
  gLoginCore& login = gLoginCore::GetInstance();
  login.ClearPending();
  gWinGL::GetInstance().SetState(APP_LOGIN);
  // Start comes before SetState, as in gPostHandlers::LeaveWorld, so that character selection is
  // the state set last.
  login.Start();
  login.SetState(gLoginCore::kCharacterSelect);
  return 0;
}

// The record is complete before it is handed over, so the login side does not see a half-filled
// one. A base still pending from before is freed and replaced.
int gServerAct::OnPlayerBase(std::uint8_t* body, std::size_t length, LoginSocket&) {
  auto base = std::make_unique<std::array<std::uint8_t, PlayerBaseRecord::kSize>>();
  PlayerBaseRecord(body, length).CopyRecord(base->data());
  gLoginCore::GetInstance().m_pendingBase = std::move(base);
  return 1;
}

// Items are appended, not replaced, so an inventory may arrive in several messages. An item
// without a template is left out and the loop goes on: five records with one unknown add four.
int gServerAct::OnInventoryListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  const InventoryListRep list(body, length);
  auto& items = gLoginCore::GetInstance().m_pendingItems;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (auto item = ItemFromWire(list.Record(i))) items.push_back(std::move(item));
  return 1;
}

// The form with a single item in the body. It feeds the same pending list as the inventory list,
// so the two can be mixed.
int gServerAct::OnPlayerInventory(std::uint8_t* body, std::size_t length, LoginSocket&) {
  if (auto item = ItemFromWire(gBodyReader(body, length)))
    gLoginCore::GetInstance().m_pendingItems.push_back(std::move(item));
  return 1;
}

// Cuts the list into records and treats each like a skill message of its own, so a skill is read
// by one method however it arrives. The individual results are not looked at.
int gServerAct::OnPlayerSkillListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  const SkillListRep list(body, length);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const gBodyReader record = list.Record(i);
    ToSkills(&gCharSkillAct::OnPlayerSkillRep, record.Data(), record.Length());
  }
  return 1;
}

// The body is ignored; the message serves as a signal to bring the potion slots up to date.
int gServerAct::OnInventoryAct(std::uint8_t*, std::size_t, LoginSocket&) {
  gCharMainPlayer::GetInstance().RefreshPotionSlots();
  return 1;
}

// Unlike the pending items of the entry, this one goes straight to the inventory. It lives on the
// stack, so the reference passed on holds until this call returns.
int gServerAct::OnInventoryCreateRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  gPlayerItem item;
  if (!gPlayerItem::FromWire(item, body, length)) {
    TellUnshownItem(item);
    return 1;
  }
  return gInventory::OnInventoryCreateRep(item);
}

// The item is not created here. The body is queued and comes back after 800 ms in
// gPostHandlers::vp_itemcreate_rep.
int gServerAct::OnItemCreateRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  return gServerPost::GetInstance().Post(vp_itemcreate_rep, body, length, kItemFallMs);
}

// Posted under the first creation id and not under its own, because gPostHandlers::Run has no case
// for the second and would drop it. The delay is the sole difference between the two.
int gServerAct::OnItemCreateSoonRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  return gServerPost::GetInstance().Post(vp_itemcreate_rep, body, length, kItemFallSoonMs);
}

// Removes a ground item at once. A handle that is not on the ground is no error and returns 1
// without a refresh.
int gServerAct::OnItemDeleteRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  auto& items = gCharCtrl::GetInstance().m_groundItems;
  // The cast must match the one used when the item was stored, since the map is keyed by the
  // signed form of the handle.
  const auto it = items.find(static_cast<std::int32_t>(ItemDeleteRep(body, length).Handle()));
  if (it == items.end()) return 1;
  items.erase(it);
  // The pick is cleared along with the item, since erasing has destroyed the object it may have
  // pointed at.
  gWorldPick::GetInstance().ForgetPickItem();
  gCharCtrl::GetInstance().RefreshNear(1);
  return 1;
}

int gServerAct::OnItemSellListRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  return ToModel(Session().Vendor(), &gVendor::OnItemSellListRep, body, length);
}

// The one forward that hands on the connection as well.
int gServerAct::OnMoveServerRep(std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  return gGameCore::GetInstance().MoveServer(body, length, connection);
}

// The item is decoded before the trade sees it, and one without a template stops here with a
// notice. The trade also receives what the pointer holds at that moment.
int gServerAct::OnTradeItemAddRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  gPlayerItem item;
  if (!gPlayerItem::FromWire(item, body, length)) {
    TellUnshownItem(item);
    return 1;
  }
  return Session().Trade().OnTradeItemAddRep(item, gUIHeld::GetInstance().Item());
}

// Serves both disconnect ids. The quit is posted with a delay of 0 rather than run here, so the
// window and the connection are not closed from within this handler.
int gServerAct::OnDisconnect(std::uint8_t*, std::size_t, LoginSocket&) {
  gUtil::FatalError(0, "%s", "서버 접속이 끊어졌습니다.");
  return gServerPost::GetInstance().Post(gServerPost::kQuitGame, nullptr, 0, 0);
}

int gServerAct::OnChatBanRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  gCharMainPlayer::GetInstance().m_chatBan = ChatBanRep(body, length).Banned();
  return 1;
}

// ---- Handlers that call their owner ----

int gServerAct::OnMoveRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return ToChars(&gCharAct::OnMove, b, n); }
// Forwards unchanged. Such handlers return the owner's result as their own, and so does Dispatch.
int gServerAct::OnPhysicalAttackRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnPhysicalAttack, b, n);
}
// The immediate side of an NPC's blow. A record of the same id coming from the delayed queue goes
// to gPostHandlers instead.
int gServerAct::OnNpcPhysicalAttackRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnNpcPhysicalAttack, b, n);
}
// The handle is read from a complete record alone, so a cut one cannot clear the pick for a wrong
// character. OnDead is called in both cases.
int gServerAct::OnDeadRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  // The dying character is picked no more.
  if (const DeadRep dead(b, n); dead.Complete()) gWorldPick::GetInstance().ForgetDyingChar(dead.Handle());
  return ToChars(&gCharAct::OnDead, b, n);
}
// A single newcomer goes to the character code at once, while the players of a cell list wait in
// the pending list.
int gServerAct::OnPlayerNew(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnPlayerNew, b, n);
}
int gServerAct::OnPlayerDelete(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnPlayerDelete, b, n);
}
int gServerAct::OnPlayerUpdate(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnPlayerUpdate, b, n);
}
// Reached by two message ids directly, and its target also by OnPlayerSkillListRep for each record
// of a list.
int gServerAct::OnPlayerSkillRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnPlayerSkillRep, b, n);
}
// Filling and emptying a skill slot both go to the skill code, so the slots have one owner.
int gServerAct::OnSkillSlotInsertRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnSkillSlotInsertRep, b, n);
}
int gServerAct::OnSkillSlotDeleteRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnSkillSlotDeleteRep, b, n);
}
int gServerAct::OnSkillEffectRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnSkillEffectRep, b, n);
}
// Not to be confused with OnSkillMessage: the react point belongs to the skill code, the react
// message to the character code.
int gServerAct::OnSkillReactPointRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnSkillReactPointRep, b, n);
}
// Passes the body on as it is. OnSkillTargetRep reaches the same method, but with a tagged copy.
int gServerAct::OnSkillResultRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToSkills(&gCharSkillAct::OnSkillAttackRep, b, n);
}
// The general name hides a narrow target: the message is handled as a teleport.
int gServerAct::OnSkillMessage(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnSkillTeleport, b, n);
}
int gServerAct::OnChangePlayerBaseRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangePlayerBase, b, n);
}
int gServerAct::OnChangeLevelRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangeLevel, b, n);
}
int gServerAct::OnChangeExpRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangeExp, b, n);
}
// Gold the player carries is handled with the character's other figures, such as level and
// experience; money in the bank goes to the session's bank.
int gServerAct::OnChangeGoldRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangeGold, b, n);
}
// The session is asked for its bank at each message, so no reference is kept between messages.
int gServerAct::OnBankRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Bank(), &gBank::OnBankMoneyRep, b, n);
}
int gServerAct::OnChangeHpRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangeHp, b, n);
}
int gServerAct::OnChangeMpRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnChangeMp, b, n);
}
// Chat handlers are called on the class itself, so there is no object to fetch first.
int gServerAct::OnChatMsgRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return gChat::OnChatMsgRep(b, n); }
int gServerAct::OnWhisperRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return gChat::OnWhisperRep(b, n); }
// Raw bytes are enough here. Creating an item needs its template, so that handler decodes first;
// removing one does not.
int gServerAct::OnInventoryDeleteRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return gInventory::OnInventoryDeleteRep(b, n);
}
int gServerAct::OnItemGetRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return gInventory::OnItemGetRep(b, n); }
// Bound to the id named vp_itemget_rep_167, which is thus an item's use and not a second form of
// picking up.
int gServerAct::OnItemUseRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return gInventory::OnItemUseRep(b, n); }
// Takes a single NPC straight to the character code, past the pending list that OnCellNpcListRep
// fills.
int gServerAct::OnNpcCreateRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToChars(&gCharAct::OnNpcCreate, b, n);
}
int gServerAct::OnTradeRequestFor(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeRequestFor, b, n);
}
// Bound to vp_tradestate_ask: despite the name of the id, the trade treats the message as a
// refusal.
int gServerAct::OnTradeRefuseRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeRefuseRep, b, n);
}
int gServerAct::OnTradeStartRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeStartRep, b, n);
}
// An update goes on undecoded and without the held item, unlike the adding of an item to the
// trade.
int gServerAct::OnTradeItemUpdateRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeItemUpdateRep, b, n);
}
int gServerAct::OnTradeMoneyRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeMoneyRep, b, n);
}
int gServerAct::OnTradeReadyRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeReadyRep, b, n);
}
int gServerAct::OnTradeCompleteRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeCompleteRep, b, n);
}
// Like the update, this leaves the reading of the body to the trade.
int gServerAct::OnTradeItemDeleteRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Trade(), &gTrade::OnTradeItemDeleteRep, b, n);
}
int gServerAct::OnFindPlayerRep(std::uint8_t* b, std::size_t n, LoginSocket&) { return gChat::OnFindPlayerRep(b, n); }
// A request to join and the answer to one have separate ids and methods, so the party code need
// not tell them apart.
int gServerAct::OnPartyJoinRequestFor(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnJoinRequestFor, b, n);
}
int gServerAct::OnPartyJoinAnswerFor(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnJoinAnswerFor, b, n);
}
int gServerAct::OnPartyLeaveRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnLeaveRep, b, n);
}
// The whole list and the refresh below also arrive under different ids and stay separate.
int gServerAct::OnPartyListRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnListRep, b, n);
}
int gServerAct::OnPartyDestroyRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnDestroyRep, b, n);
}
int gServerAct::OnPartyCreateRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnCreateRep, b, n);
}
int gServerAct::OnPartyJoinRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnJoinRep, b, n);
}
int gServerAct::OnPartyRefreshRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnRefreshRep, b, n);
}
// Party talk goes to the party object and not to gChat, which receives ordinary chat and whispers.
int gServerAct::OnPartyChatRep(std::uint8_t* b, std::size_t n, LoginSocket&) {
  return ToModel(Session().Party(), &gParty::OnChatRep, b, n);
}
