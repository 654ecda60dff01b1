#pragma once
// Where the net floor hands what it receives: the game server's messages,
// the login server's messages with the game connection's steps before the
// world, and the delayed queue's due records. The top floor implements
// each and registers it at start-up (app::WireSubsystems); in a program
// that did not wire, a message or record is skipped with a line in the log.

#include <cstddef>
#include <cstdint>
#include <string>

class LoginSocket;
struct gPostRecord;

// The handlers of the game server's messages.
class gGameMessageSink {
 public:
  virtual ~gGameMessageSink() = default;
  // Runs the handler of `id` with the body (the receive buffer's, which a
  // handler may write into), its length and the game connection; the
  // handler's result, or 0 for an id without one.
  virtual int Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection) = 0;
};

// What the game login (119) carries besides the account.
struct gGameLogin {
  std::string characterName;
  std::uint8_t reentry = 0;
};

// The login front end's side of the hub: the login messages and what the
// game connection does before the world is entered.
class gLoginMessageSink {
 public:
  virtual ~gLoginMessageSink() = default;
  // One login message (ids 10 to 40); other ids are ignored.
  virtual void Dispatch(std::uint16_t id, const std::uint8_t* body, std::size_t length) = 0;
  // A message to the login server could not be sent.
  virtual void OnLoginSendFailed() = 0;
  // The game connection is up; the hub sends the game login that this returns.
  virtual gGameLogin OnGameConnected() = 0;
  // The game server could not be reached; the hub closes the connection after.
  virtual void OnGameConnectFailed() = 0;
  // The game server closed the connection while the application is on its
  // login screens (the world entry among them); the hub closes it after.
  virtual void OnGameClosedOutsideWorld() = 0;
};

// The handlers of the delayed queue's records, run when due.
class gPostSink {
 public:
  virtual ~gPostSink() = default;
  virtual void Run(gPostRecord& record) = 0;
};
