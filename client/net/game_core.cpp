/*
 * Runs the server events held for later once per drawn frame, and on leaving the world empties
 * that queue and closes the game connection.
 */
#include "client/net/game_core.h"

#include "client/character/char_main_player.h"
#include "client/net/login_socket.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"

gGameCore& gGameCore::GetInstance() {
  static gGameCore core;
  return core;
}

int gGameCore::Init() { return 1; }
void gGameCore::Shutdown() {}
void gGameCore::Draw() {
  // Without a character instance the queue is left as it is, and its events wait for a later
  // frame.
  if (!gCharMainPlayer::GetInstance().GetCharInst()) return;
  UpdateWorld();
}
void gGameCore::OnKeyDown(const std::uint32_t*, int) {}
int gGameCore::PreTransMsg(const MSG&) { return 0; }

void gGameCore::UpdateWorld() { gServerPost::GetInstance().Process(); }

void gGameCore::DestoryLocal() {
  gServerPost::GetInstance().Clear();
  gServerMsg& hub = gServerMsg::GetInstance();
  // The logout needs the open socket, so it goes out before Close.
  if (hub.GameConnection().GetSocket()) hub.SendGame(gGameMsg::vp_logout_ask, 0, nullptr);
  hub.GameConnection().Close();
}
