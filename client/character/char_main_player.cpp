#include "client/character/char_main_player.h"

#include "client/character/char_inst.h"
#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"

namespace {
constexpr std::uint32_t kReturnAfterDeathMs = 3000;
}

gCharMainPlayer& gCharMainPlayer::GetInstance() {
  static gCharMainPlayer player;
  return player;
}

void gCharMainPlayer::AddItem(std::unique_ptr<gPlayerItem> item) {
  if (item) m_items.push_back(std::move(item));
  RefreshPotionSlots();
}

void gCharMainPlayer::UseItemOfKind(int) {}
void gCharMainPlayer::RefreshPotionSlots() {}

void gCharMainPlayer::RequestMoveZone() {
  const gCharInst* own = GetCharInst();
  if (!own || frameClockMs - own->m_deathTime < kReturnAfterDeathMs) return;
  const std::uint8_t body[1] = {0};
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_movezone_ask, sizeof body, body);
}
