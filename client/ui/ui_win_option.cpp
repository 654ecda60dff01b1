#include "client/ui/ui_win_option.h"

#include <cstdint>

#include "client/core/registry.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"

void gUIWinOption::SendGameOption() {
  const std::uint8_t body[1] = {
      static_cast<std::uint8_t>((g_regSetting.Whisper ? 1 : 0) | (g_regSetting.Community ? 2 : 0))};
  gServerMsg::GetInstance().SendGame(gGameMsg::VP_GAMEOPTION_ASK, sizeof body, body);
}
