#pragma once
// The login server's side of one client connection: the login with its
// password check, the server groups and servers, the character list with
// creation and deletion, the character selection that names the game
// server (37, then 27) and the server move (39, then 27 after a pause).

#include <cstdint>
#include <optional>
#include <string>

#include "tools/local_servers/session.h"

namespace local_servers {

class LoginSession : public Session {
 public:
  LoginSession(Shared& shared, Outbox& outbox);
  ~LoginSession() override;

  void OnMessage(std::uint16_t id, const gBodyReader& body) override;
  void Tick(std::uint32_t nowMs) override;

  // The logged-in account; empty before a login succeeded.
  const std::string& Account() const { return account_; }
  // Whether this login selected the character `name` for the game server;
  // its server id goes to `serverId`.
  bool Selected(const std::string& name, std::uint16_t* serverId) const;
  // Ends the connection; the account counts as logged out at once.
  void End(const std::string& why);

 private:
  void OnLogin(const gBodyReader& body);
  void OnDisconnectOther(const gBodyReader& body);
  void OnSelectGroup(const gBodyReader& body);
  void OnSelectServer(std::uint16_t serverId);
  void OnCharacterList(const gBodyReader& body);
  void OnAddCharacter(const gBodyReader& body);
  void OnDeleteCharacter(const gBodyReader& body);
  void OnSelectCharacter(const gBodyReader& body);
  void OnMoveServer();

  void SendLoginResult(std::uint32_t result, const std::string& text, std::uint8_t grade);
  void SendGroups();
  void SendResult(std::uint16_t id, bool ok, const std::string& text);
  void SendGameServer();
  // Whether the account may enter the server (open, not full, grade).
  bool MayEnter(std::uint16_t serverId) const;
  void Note(const std::string& text);

  Shared& shared_;
  Outbox& outbox_;
  std::string account_;
  std::string kickAllowed_;  // an account whose password matched while it was logged in elsewhere
  std::uint16_t groupId_ = 0;
  std::uint16_t serverId_ = 0;
  bool serverChosen_ = false;
  std::string selected_;  // the character named to the game server
  std::uint16_t selectedServer_ = 0;
  std::optional<std::uint32_t> gameServerDue_;
};

}  // namespace local_servers
