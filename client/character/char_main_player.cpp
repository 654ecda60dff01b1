#include "client/character/char_main_player.h"

#include <algorithm>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/world/map_tile_prop.h"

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

void gCharMainPlayer::GetVisibleTileRect(gUtil::RectI& rect) const {
  const gMapTileProp& grid = gMapTileProp::GetInstance();
  int px = 0, pz = 0;
  if (const gCharInst* own = GetCharInst()) {
    gMapTileProp::GridIndex(own->m_pos.x, &px);
    gMapTileProp::GridIndex(own->m_pos.z, &pz);
  }
  auto clampTo = [](long long v, int size) { return static_cast<int>(std::clamp<long long>(v, 0, std::max(size - 1, 0))); };
  rect.left = clampTo(px - 14LL, grid.width);
  rect.right = clampTo(px + 22LL, grid.width);
  rect.top = clampTo(pz - 22LL, grid.height);
  rect.bottom = clampTo(pz + 14LL, grid.height);
}

void gCharMainPlayer::UpdateTurn() {
  gCharInst* own = GetCharInst();
  if (!own) return;
  const gCharInstAct act(own);
  if (act.IsStand() || act.IsWalk() || act.IsRun()) own->FacePoint(own->m_facingPoint);
}
