/*
 * Handles one client's connection to the game server, from entry to logout. OnEnter checks the
 * account against a login session and sends the first view of the world; OnReady starts the event
 * clock, the status ticks and the battle. After that OnMessage hands requests to the inventory,
 * status, battle and helper, while Tick drives what happens unasked. The character is looked up in
 * the account book each time through Player, which gives null until entry has succeeded. Sessions
 * find each other through the shared list, so a new entry can end an older one of the same
 * account.
 */
#include "tools/local_servers/game_session.h"

#include <algorithm>

#include "client/net/protocol_game.h"
#include "tools/data_writers/sample_items.h"
#include "tools/data_writers/wire_item_writer.h"
#include "tools/local_servers/login_session.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers {
namespace {

using namespace gGameMsg;
namespace world = sample_world;

constexpr std::size_t kChatSize = 112, kChatKind = 8, kChatText = 9, kChatTextMax = 99;
constexpr std::uint8_t kOwnChat = 1;

enum class WorldEvent { Arrival, Reequip, Drop, Departure };
struct TimedEvent {
  std::uint32_t afterReadyMs;
  WorldEvent event;
};
// Times count from the first ready message and must rise, since Tick stops at the first event that
// is not yet due.
constexpr TimedEvent kEvents[] = {
    {3000, WorldEvent::Arrival}, {6000, WorldEvent::Reequip}, {9000, WorldEvent::Drop}, {12000, WorldEvent::Departure}};

// A place `by` units from `at`, turned back at the map's edge.
std::uint16_t Near(std::uint16_t at, int by) {
  // From 50, a step of -80 would give -30, so the place becomes 130 instead.
  const int there = at + by;
  return static_cast<std::uint16_t>(there >= 0 && there < world::kMapSize ? there : at - by);
}

std::string CellText(const WorldView::Cell& cell) { return std::to_string(cell.x) + "," + std::to_string(cell.z); }

// OnMessage carries out none of these requests, whoever sends them; it logs a refusal and goes no
// further.
bool IsGameMasterRequest(std::uint16_t id) {
  switch (id) {
    case vp_gm_silence_ask:
    case vp_gm_disconnect_ask:
    case vp_gm_find_ask:
    case vp_gm_move_ask:
    case vp_gm_movemap_ask:
    case vp_gm_teleport_ask:
    case vp_gm_summon_ask:
    case vp_gm_notice_ask: return true;
    default: return false;
  }
}

// A system line (100) of kind 'e' or 'f'.
std::vector<std::uint8_t> LogLine(std::uint8_t kind, const std::string& text) {
  std::vector<std::uint8_t> b(9 + 100);
  gBodyWriter w(b.data(), b.size());
  w.U8(LogMsgRep::kKind, kind);
  w.Text(LogMsgRep::kText, LogMsgRep::kTextMax + 1, text);
  return b;
}

}  // namespace

// Other sessions reach this one through the shared list, so it joins here, and the destructor has
// to take it out again before the pointer goes stale.
GameSession::GameSession(Shared& shared, Outbox& outbox) : shared_(shared), outbox_(outbox) {
  shared_.games.push_back(this);
}

GameSession::~GameSession() { std::erase(shared_.games, this); }

bool GameSession::DroppedWhenSilent() const { return !entered_ || !shared_.LoggedIn(account_); }

// Clearing entered_ makes Player give null, so any later request but a new entry or a logout is
// refused.
void GameSession::End(const std::string& why) {
  entered_ = false;
  battle_.reset();
  account_.clear();
  outbox_.Close(why);
}

void GameSession::Note(const std::string& text) { shared_.log.Note(outbox_.Name(), text); }

Character* GameSession::Player() { return entered_ ? shared_.book.FindCharacter(account_, serverId_, name_) : nullptr; }

void GameSession::OnMessage(std::uint16_t id, const gBodyReader& body) {
  // Entry and logout need no character, so they come before the checks. Past those checks the
  // player is known to exist, which OnReady, OnMove and OnChat rely on when they use the pointer
  // untested.
  if (id == VP_PLAYERIN_ASK) return OnEnter(body);
  if (id == vp_logout_ask) return End("logout");
  if (!FindMessage(id, gMsgDir::ClientToGame)) return Note("ignored unknown message " + std::to_string(id));
  Character* player = Player();
  if (!player) return Note("refused " + std::to_string(id) + ": not entered");
  if (IsGameMasterRequest(id)) return Note("refused game-master request " + std::to_string(id) + ": not a game master");
  switch (id) {
    case vp_ready_ask: return OnReady();
    case vp_move_ask: return OnMove(body);
    case vp_chatmsg_ask: return OnChat(body);
    case vp_triggerarea_ask: return Note("map jump " + std::to_string(body.U16(0)));
    case vp_itemmove_ask:
      OnItemMessage(id, body);  // a move into the trade offer
      return Note(inventory_.OnItemMove(body));
    case vp_bankitemmove_ask: return Note(inventory_.OnStackMerge(body, outbox_));
    case vp_itemdrop_ask:
      return Note(inventory_.OnDrop(body, world::PlayerX(*player), world::PlayerZ(*player), outbox_));
    case vp_useitem_ask: return Note(inventory_.OnUse(body, outbox_));
    default:
      // A message that the status takes ends here. Otherwise the battle, the item handler and the
      // helper each get to see it, whatever OnRequest returned.
      if (status_ && status_->OnMessage(id, body, outbox_)) return;
      if (battle_) {
        // The battle keeps this pointer between calls, so it is renewed before each use.
        battle_->SetPlayer(*player);
        battle_->OnRequest(id, body, shared_.clock.NowMs());
      }
      OnItemMessage(id, body);
      return SendAll(helper_.OnMessage(id, body, *player));
  }
}

void GameSession::OnEnter(const gBodyReader& body) {
  const std::string account = body.Text(PlayerInAsk::kAccount, PlayerInAsk::kAccountField);
  const std::string name = body.Text(PlayerInAsk::kCharacter, PlayerInAsk::kCharacterField);
  const LoginSession* login = shared_.LoggedIn(account);
  std::uint16_t serverId = 0;
  Character* c = nullptr;
  // Entry needs a connection that has not entered yet and a login session of the account with this
  // character selected; that session also supplies the server id. If any step fails, c stays null
  // and the entry is refused.
  if (!entered_ && login && login->Selected(name, &serverId)) c = shared_.book.FindCharacter(account, serverId, name);
  Note("game login \"" + ServerLog::Printable(name) + "\" re-entry " + std::to_string(body.U8(PlayerInAsk::kReentry)) +
       (c ? ": accepted" : ": refused"));
  if (!c) {
    // The leading zero byte stands where the accepted answer has kAccepted, and the text after it
    // says that the character information is not correct. sizeof counts the closing zero as well.
    const std::uint8_t refused[] = "\0캐릭터 정보가 올바르지 않습니다.";
    return outbox_.Send(vp_playerin_rep, refused, sizeof refused);
  }
  // The loop walks a copy, so a session that leaves shared_.games while it is being ended cannot
  // disturb it.
  for (GameSession* other : std::vector<GameSession*>(shared_.games))
    if (other != this && other->entered_ && other->account_ == account) other->End("replaced by a new game login");
  account_ = account;
  name_ = name;
  serverId_ = serverId;
  entered_ = true;
  world_ = WorldView();
  readyAt_.reset();
  nextEvent_ = 0;
  helper_ = HelperBot();
  const WorldView::TileRect area = WorldView::AreaAround(WorldView::CellOf(world::PlayerX(*c), world::PlayerZ(*c)));

  const std::uint8_t accepted[] = {PlayerInRep::kAccepted, 0};
  outbox_.Send(vp_playerin_rep, accepted, sizeof accepted);
  const world::Body base = world::PlayerBase(*c), skills = world::SkillList(*c);
  battle_.reset();  // it holds the status's HP
  status_ = std::make_unique<PlayerStatus>(base, skills, shared_.config.hpSwingMs);
  outbox_.Send(vp_player_base, base);
  inventory_.Reset();
  outbox_.Send(vp_inventorylist_rep, world::InventoryList());  // the carried items and the banked ones
  outbox_.Send(vp_player_list, world::OwnPlayerRecord(*c));
  for (const auto& other : world_.PlayersIn(area)) outbox_.Send(vp_player_list, other);
  for (const auto& npc : world_.NpcsIn(area)) outbox_.Send(vp_npclist_rep, npc);
  outbox_.Send(vp_player_skilllist_rep, skills);
  outbox_.Send(vp_itemselllist_rep, world::ShopGoods());
  gold_ = world::kStartGold;
  bankMoney_ = world::kStartBankMoney;
  trading_ = false;
  offered_.clear();
  counts_.clear();
  for (const auto& item : data_writers::SampleInventory()) counts_[item.handle] = item.count;
  SendMoney(0);
  outbox_.Send(vp_start, nullptr, 0);
}

void GameSession::OnReady() {
  const Character* player = Player();
  cell_ = WorldView::CellOf(world::PlayerX(*player), world::PlayerZ(*player));
  // The base record has no maxima: the status values bring them.
  if (status_) outbox_.Send(vp_change_playerbase_rep, status_->PlayerBaseChange());
  const WorldView::TileRect area = WorldView::AreaAround(cell_);
  // A later ready message sends the area again but neither greets nor restarts the event clock.
  if (!readyAt_) {
    readyAt_ = shared_.clock.NowMs();
    outbox_.Send(vp_logmsg_rep, LogLine('f', "로컬 시험 서버에 오신 것을 환영합니다."));
    outbox_.Send(vp_logmsg_rep, LogLine('e', "이 서버의 기록은 남지 않습니다."));
    outbox_.Send(vp_chatmsg_rep, world::Greeting());  // its speaker came with the entry
  }
  SendArea(area, area);
  if (status_) status_->StartTicks(shared_.clock.NowMs());
  if (!battle_ && shared_.config.battle && status_)
    battle_ = std::make_unique<Battle>(outbox_, *Player(), status_->GetVitals(), gold_, shared_.clock.NowMs());
}

void GameSession::SendAll(const HelperBot::Replies& replies) {
  for (const auto& [id, body] : replies) outbox_.Send(id, body);
}

// The refreshed rectangle holds the old area too: what the client keeps
// there and is not listed again goes.
void GameSession::OnMove(const gBodyReader& body) {
  Character* player = Player();
  player->x = body.U16(MoveAsk::kToX);
  player->z = body.U16(MoveAsk::kToZ);
  outbox_.Send(vp_move_rep, world::MoveRep(body.Data(), body.Length(), player->handle));
  const WorldView::Cell cell = WorldView::CellOf(player->x, player->z);
  // A step inside the same cell needs no new lists, and before the first ready message there is no
  // need either, as OnReady sends them.
  if (!readyAt_ || cell == cell_) return;
  Note("cell " + CellText(cell_) + " -> " + CellText(cell));
  const WorldView::TileRect area = WorldView::AreaAround(cell);
  SendArea(area, WorldView::Spanning(WorldView::AreaAround(cell_), area));
  cell_ = cell;
}

void GameSession::SendArea(const WorldView::TileRect& listed, const WorldView::TileRect& refreshed) {
  for (const auto& other : world_.PlayersIn(listed)) outbox_.Send(vp_cell_playerlist_rep, other);
  for (const auto& npc : world_.NpcsIn(listed)) outbox_.Send(vp_cell_npclist_rep, npc);
  for (const auto& item : world_.ItemsIn(listed)) outbox_.Send(vp_cell_itemlist_rep, item);
  // This must follow the lists: on the refresh the client lets go of what it holds in the
  // rectangle and was not just told of.
  outbox_.Send(vp_cell_refresh_rep, WorldView::RectBody(refreshed));
}

void GameSession::Tick(std::uint32_t nowMs) {
  if (!entered_ || !readyAt_) return;
  if (status_) status_->Tick(nowMs, outbox_);
  // Catches up on all that is due: a first tick 7 s after ready runs the arrival and the re-equip,
  // and leaves the drop for 9 s. The unsigned difference stays right when the clock wraps.
  while (nextEvent_ < std::size(kEvents) && nowMs - *readyAt_ >= kEvents[nextEvent_].afterReadyMs)
    RunEvent(nextEvent_++);
  Character* player = Player();
  if (!battle_ || !player) return;
  battle_->SetPlayer(*player);
  battle_->Tick(nowMs);
}

// Arrivals and drops come next to the player, away from the left of the
// screen where the player's clicks find open ground.
void GameSession::RunEvent(std::size_t event) {
  const Character* player = Player();
  // Tick has already moved on to the next event by now, so this one is skipped and not tried
  // again.
  if (!player) return;
  const std::uint16_t x = world::PlayerX(*player), z = world::PlayerZ(*player);
  switch (kEvents[event].event) {
    case WorldEvent::Arrival:
      Note("player " + std::to_string(WorldView::kPasserBy) + " arrives");
      return outbox_.Send(vp_player_new, world_.Arrive(Near(x, 120), Near(z, 120)));
    case WorldEvent::Reequip:
      Note("player " + std::to_string(WorldView::kReequipped) + " re-equips");
      return outbox_.Send(vp_player_update, world_.Reequip());
    case WorldEvent::Drop:
      Note("item " + std::to_string(WorldView::kDropped) + " drops");
      return outbox_.Send(vp_itemcreate_rep, world_.Drop(Near(x, 60), Near(z, -80)));
    case WorldEvent::Departure:
      Note("player " + std::to_string(WorldView::kPasserBy) + " leaves");
      return outbox_.Send(vp_player_delete, world_.Leave());
  }
}

// The line comes back as the player's own: the speaker's handle and name are
// the connection's, whatever the client wrote.
void GameSession::OnChat(const gBodyReader& body) {
  const Character* player = Player();
  const std::string text = body.Text(kChatText, kChatSize - kChatText);
  const std::size_t feed = text.find('\n');
  // The text may carry a name before a line feed: "A\nhello" gives "hello". Without a line feed
  // the whole text is the line.
  const std::string line = feed == std::string::npos ? text : text.substr(feed + 1);
  Note("chat \"" + ServerLog::Printable(line) + "\" (bytes " + ServerLog::Bytes(line) + ")");
  std::vector<std::uint8_t> b(kChatSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, player->handle);
  w.U8(kChatKind, kOwnChat);
  w.Text(kChatText, kChatTextMax + 1, player->name + "\n" + line);
  outbox_.Send(vp_chatmsg_rep, b);
  // The word for "present" asks for a gift, and the one below, for "trade", sends a trade message
  // naming the helper. A line may hold both, and each is acted on after the echo.
  if (line.find("선물") != std::string::npos) Note(inventory_.GiveGift(outbox_));
  SendAll(helper_.OnChatLine(line, *player));
  if (line.find("거래") != std::string::npos) {
    std::vector<std::uint8_t> ask(4);
    gBodyWriter(ask.data(), ask.size()).U32(0, world::kHelperHandle);
    outbox_.Send(vp_trade_for, ask);
  }
}

void GameSession::MoveServer() {
  // Before entry serverId_ names no chosen server, so nothing is sent.
  if (!entered_) return;
  std::vector<std::uint8_t> b(4);
  gBodyWriter(b.data(), b.size()).U32(MoveServerRep::kServerCode, ServerCode(shared_.book, serverId_));
  outbox_.Send(vp_moveserver_rep, b);
}

}  // namespace local_servers
