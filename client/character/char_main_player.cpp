#include "client/character/char_main_player.h"

#include <algorithm>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_inven.h"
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

void gCharMainPlayer::SetPlayerBase(const BaseRecord& record) {
  m_base = record;
  const gBodyReader r(record.data(), record.size());
  m_gold = r.U32(116);
  m_bankMoney = r.U32(120);
}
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

gPlayerItem* gCharMainPlayer::FindItemByUID(std::uint32_t handle) const {
  for (const auto& item : m_items)
    if (item->dwItemHandle == handle) return item.get();
  return nullptr;
}

int gCharMainPlayer::RemoveItemByUID(std::uint32_t handle) {
  const auto found = std::find_if(m_items.begin(), m_items.end(),
                                  [handle](const auto& item) { return item->dwItemHandle == handle; });
  if (found == m_items.end()) return 0;
  gUIWinInven::ForgetItem(found->get());
  m_items.erase(found);
  RefreshPotionSlots();
  return 1;
}

int gCharMainPlayer::SyncInstItem() { return 1; }

// ---- Home for the trade, bank and vendor windows.
int gCharMainPlayer::RemoveItem(const gPlayerItem* item) {
  const auto found = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
  if (found == m_items.end()) return 0;
  gUIWinInven::ForgetItem(item);
  m_items.erase(found);
  RefreshPotionSlots();
  return 1;
}

int gCharMainPlayer::CollectItems(int kind, int place, std::vector<gPlayerItem*>& out) const {
  out.clear();
  for (const auto& item : m_items)
    if (item->nKind == kind && item->nWHERE == place) out.push_back(item.get());
  std::stable_sort(out.begin(), out.end(), [](const gPlayerItem* a, const gPlayerItem* b) {
    return a->nY * 100 + a->nX < b->nY * 100 + b->nX;
  });
  return static_cast<int>(out.size());
}

gPlayerItem* gCharMainPlayer::FindStackableItem(int kind, std::uint32_t itemIndex, int count) const {
  if (kind < 2 || kind > 5) return nullptr;
  std::vector<gPlayerItem*> stacks;
  CollectItems(kind, ITEM_WHERE_GRID, stacks);
  for (gPlayerItem* stack : stacks)
    if (stack->dwItemIDX == itemIndex && stack->nCount + count < 6) return stack;
  return nullptr;
}
