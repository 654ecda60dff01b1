/*
 * Routes a game server message by its id: vp_logmsg_rep goes to the window controller, whose
 * result is returned, and any other id yields 0.
 */
#include "client/net/server_act.h"

#include "client/net/protocol_game.h"
#include "client/ui/ui_win_ctrl.h"

int gServerAct::Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  switch (id) {
    case gGameMsg::vp_logmsg_rep:
      return OnLogMsgRep(body, length, connection);
    default:
      return 0;
  }
}

int gServerAct::OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  return gUIWinCtrl::GetInstance().OnLogMsgRep(body, length, connection);
}
