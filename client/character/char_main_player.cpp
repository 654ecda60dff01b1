#include "client/character/char_main_player.h"

#include <algorithm>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_under.h"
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

void gCharMainPlayer::ClearItems() {
  m_items.clear();
  if (gUIWinUnder* bar = gUIWinUnder::GetInstance()) {
    bar->m_quickSlots = {};
    bar->m_selectedSkill = nullptr;
  }
  m_skills.clear();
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

// ---- Status, skills and item lookups used by skill use and the message handlers ----

std::size_t gCharMainPlayer::CollectItems(int kind, int place, std::vector<gPlayerItem*>& out) const {
  out.clear();
  for (const auto& item : m_items)
    if (item->nKind == kind && item->nWHERE == place) out.push_back(item.get());
  std::stable_sort(out.begin(), out.end(),
                   [](const gPlayerItem* a, const gPlayerItem* b) { return a->nY * 100 + a->nX < b->nY * 100 + b->nX; });
  return out.size();
}

gPlayerItem* gCharMainPlayer::FirstItemOfKind(int kind, int place) const {
  std::vector<gPlayerItem*> list;
  return CollectItems(kind, place, list) ? list.front() : nullptr;
}

gPlayerItem* gCharMainPlayer::FindStackableItem(int kind, std::uint32_t itemIndex, int add) const {
  constexpr int kMaxStack = 5;
  if (kind < 2 || kind > 5) return nullptr;
  std::vector<gPlayerItem*> list;
  CollectItems(kind, ITEM_WHERE_GRID, list);
  for (gPlayerItem* item : list)
    if (item->dwItemIDX == itemIndex && item->nCount + add <= kMaxStack) return item;
  return nullptr;
}
