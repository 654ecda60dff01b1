#pragma once
// The handlers of the game server's messages, called by the game dispatcher
// of the server message hub with the body, its length and the game
// connection. Home: only the dispatch entry point and the system-line
// handler (100) that the delayed queue calls; every other id is ignored
// until the game message handlers are built.

#include <cstddef>
#include <cstdint>

class LoginSocket;

class gServerAct {
 public:
  virtual ~gServerAct() = default;

  // Runs the handler of `id`; the handler's result, or 0 for an id without one.
  int Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection);

  // 100: a system line.
  int OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);
};
