#pragma once
// What the sessions of both local servers share: the connection they answer
// through (Outbox), the base of a session, the settings and the state that
// sessions of one account look up across connections (Shared).

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/protocol.h"
#include "platform/clock.h"
#include "tools/local_servers/accounts.h"
#include "tools/local_servers/server_log.h"

namespace local_servers {

struct Config {
  std::uint16_t loginPort = 0;  // 0: a free port
  std::uint16_t gamePort = 0;
  std::string accountsPath;
  std::string logPath;
  std::uint32_t timeLimitMs = 0;  // 0: no limit
  std::string mapName = "field.map";
  std::uint32_t moveServerDelayMs = 2000;  // 39 -> 27, so the waiting screen shows
  std::uint32_t silenceLimitMs = 90000;    // three keep-alives missed
  std::uint32_t stallLimitMs = 10000;      // a frame half sent or half received
  bool battle = true;                      // monsters, bots and fights after the ready
  std::uint32_t hpSwingMs = 0;             // HP and MP step this often in the world; 0: never
};

// The connection a session answers through.
class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void Send(std::uint16_t id, const void* body, std::size_t length) = 0;
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& body) { Send(id, body.data(), body.size()); }
  // Ends the connection after what was already queued; `why` goes to the log.
  virtual void Close(const std::string& why) = 0;
  virtual const std::string& Name() const = 0;
};

class Session {
 public:
  virtual ~Session() = default;
  // One whole, checked message from the client.
  virtual void OnMessage(std::uint16_t id, const gBodyReader& body) = 0;
  // Runs on every pass of the servers' loop.
  virtual void Tick(std::uint32_t /*nowMs*/) {}
  // Whether a silent client is dropped at the silence limit.
  virtual bool DroppedWhenSilent() const { return true; }
};

// The server code that 27 and 187 carry: the client takes (code mod 10,000)
// / 100 - 1 as the server's place in its list.
std::uint32_t ServerCode(const AccountBook& book, std::uint16_t serverId);

class LoginSession;
class GameSession;

struct Shared {
  Shared(Config c, AccountBook b, ServerLog& l, plat::ClockSource& k)
      : config(std::move(c)), book(std::move(b)), log(l), clock(k) {}

  // The login session in which `account` is logged in, other than `except`.
  LoginSession* LoggedIn(const std::string& account, const LoginSession* except = nullptr) const;
  // Ends every connection of `account` but `except`'s.
  void EndAccount(const std::string& account, const void* except, const std::string& why);

  Config config;
  AccountBook book;
  ServerLog& log;
  plat::ClockSource& clock;
  std::vector<LoginSession*> logins;  // registered by the sessions themselves
  std::vector<GameSession*> games;
};

}  // namespace local_servers
