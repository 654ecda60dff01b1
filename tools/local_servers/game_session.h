#pragma once
// The game server's side of one client connection: the game login (119)
// checked against the character its account selected on the login server,
// the records of the world entry, the visible area and two log lines after
// the map is loaded, and the answers to moves, chat, the shop, the party,
// whispers (the helper bot's), the skill, slot and stat requests, the bank
// and the items (the session keeps its own copy of the player's inventory), and the battle around the player
// (game_battle.h). The ready brings the status values (151) before the
// area. A move into another cell refreshes the area;
// after the ready a passer-by arrives (123), a warrior re-equips (129), an
// item drops (171) and the passer-by leaves (124), three seconds apart.
// Game-master requests are refused: no sample character is a game master.
// A server move (SIGUSR1 of the program) sends 187. The helper "도우미"
// also trades: it starts at once when asked (189) or when its own request
// (190, sent when a chat line holds "거래") is accepted, offers an item and
// money, and completes on the player's confirmation; the bank keeps money
// and the vendor buys and sells.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/local_servers/game_battle.h"
#include "tools/local_servers/game_inventory.h"
#include "tools/local_servers/helper_bot.h"
#include "tools/local_servers/player_status.h"
#include "tools/local_servers/session.h"
#include "tools/local_servers/world_view.h"

namespace local_servers {

class GameSession : public Session {
 public:
  GameSession(Shared& shared, Outbox& outbox);
  ~GameSession() override;

  void OnMessage(std::uint16_t id, const gBodyReader& body) override;
  // Runs the world's events that are due and the battle's next steps; HP
  // and MP move now and then.
  void Tick(std::uint32_t nowMs) override;
  // A player in the world stays while the account's login lives.
  bool DroppedWhenSilent() const override;

  const std::string& Account() const { return account_; }
  bool Entered() const { return entered_; }
  // Sends 187 when the player has entered.
  void MoveServer();
  // Ends the connection; the player counts as gone at once.
  void End(const std::string& why);

 private:
  void OnEnter(const gBodyReader& body);
  void OnReady();
  void OnMove(const gBodyReader& body);
  void OnChat(const gBodyReader& body);
  // 106, 107 and 108 of what stands in `listed`, then 109 of `refreshed`.
  void SendArea(const WorldView::TileRect& listed, const WorldView::TileRect& refreshed);
  void RunEvent(std::size_t event);
  Character* Player();
  void Note(const std::string& text);
  void SendAll(const HelperBot::Replies& replies);
  // The trade with the helper, the bank and the vendor (game_session_items.cpp).
  void OnItemMessage(std::uint16_t id, const gBodyReader& body);
  void StartHelperTrade();
  void OnTradeItemMove(const gBodyReader& body);
  void CompleteHelperTrade();
  void OnBankMoney(bool deposit, std::uint32_t amount);
  void OnVendorBuy(const gBodyReader& body);
  void OnVendorSell(std::uint32_t handle);
  // 154 with the carried gold and its change, then 155 with the bank's.
  void SendMoney(std::int32_t change);

  Shared& shared_;
  Outbox& outbox_;
  std::string account_;
  std::string name_;
  std::uint16_t serverId_ = 0;
  bool entered_ = false;
  WorldView world_;
  WorldView::Cell cell_;                  // of the last area sent
  std::optional<std::uint32_t> readyAt_;  // the events count from here
  std::size_t nextEvent_ = 0;
  GameInventory inventory_;
  HelperBot helper_;
  std::unique_ptr<Battle> battle_;        // from the ready message on
  std::unique_ptr<PlayerStatus> status_;  // from the entry's records
  bool trading_ = false;
  std::vector<std::uint32_t> offered_;  // the player's items in the own offer
  std::uint32_t gold_ = 0;              // the player's one purse: the battle's rewards go here too
  std::uint32_t bankMoney_ = 0;
  std::uint32_t nextItemHandle_ = 9001;
  std::map<std::uint32_t, std::uint16_t> counts_;  // stack counts of the player's items
};

}  // namespace local_servers
