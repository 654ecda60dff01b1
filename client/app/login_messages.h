#pragma once
// The handlers of the login server's messages and of the game connection's
// steps before the world: the hub's login sink. They fill the login core's
// lists, move its state and show its messages: the login answer (11), the
// fatal message (15), the server groups (19) and servers (23), the game
// server's address (27), the character list (31) and the answers to a
// character's creation, deletion (33, 35) and selection (37); the game
// login's values when the game connection is up, the return to character
// selection when it cannot be had or closes before the world is entered.

#include <cstddef>
#include <cstdint>

#include "client/net/message_sink.h"

class gLoginMessages : public gLoginMessageSink {
 public:
  // One for the process and without members: the hub keeps its address as
  // its login sink from app::WireSubsystems on; what the handlers change
  // lives in the login core and the objects they hand it to.
  static gLoginMessages& GetInstance();

  void Dispatch(std::uint16_t id, const std::uint8_t* body, std::size_t length) override;
  // "로그인 서버 접속에 실패했습니다." on the login screen.
  void OnLoginSendFailed() override;
  // Forgets the records of an aborted entry, names the player, and sets the
  // re-entry flag for the next game login; the values before it.
  gGameLogin OnGameConnected() override;
  // Back to character selection with "[E1054] 게임서버 접속실패", the
  // screens rebuilt when the world had released them.
  void OnGameConnectFailed() override;
  // While a world entry is under way (the login core waits for the game
  // server), the same as a failed connection; otherwise nothing.
  void OnGameClosedOutsideWorld() override;

 private:
  void OnPlayerInRep(const std::uint8_t* body, std::size_t length);
  void OnFatalMsgRep(const std::uint8_t* body, std::size_t length);
  void OnDbServerListRep(const std::uint8_t* body, std::size_t length);
  void OnMapServerListRep(const std::uint8_t* body, std::size_t length);
  void OnGameServerRep(const std::uint8_t* body, std::size_t length);
  void OnCharacterListRep(const std::uint8_t* body, std::size_t length);
  void OnCharacterChangeRep(const std::uint8_t* body, std::size_t length);
  void OnSelectCharacterRep(const std::uint8_t* body, std::size_t length);
};
