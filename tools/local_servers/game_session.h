#pragma once
// The game server's side of one client connection: the game login (119)
// checked against the character its account selected on the login server,
// the records of the world entry, the visible area after the map is loaded,
// and the answers to moves, chat, the shop, the party and the items (the
// session keeps its own copy of the player's inventory). A server move
// (SIGUSR1 of the program) sends 187.

#include <cstdint>
#include <string>

#include "tools/local_servers/game_inventory.h"
#include "tools/local_servers/session.h"

namespace local_servers {

class GameSession : public Session {
 public:
  GameSession(Shared& shared, Outbox& outbox);
  ~GameSession() override;

  void OnMessage(std::uint16_t id, const gBodyReader& body) override;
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
  Character* Player();
  void Note(const std::string& text);

  Shared& shared_;
  Outbox& outbox_;
  std::string account_;
  std::string name_;
  std::uint16_t serverId_ = 0;
  bool entered_ = false;
  GameInventory inventory_;
};

}  // namespace local_servers
