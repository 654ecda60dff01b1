#include "client/ui/ui_win_inven.h"

#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/sound_ctrl.h"
#include "client/ui/ui_win_trade.h"

namespace {
gUIWinInven* g_instance = nullptr;
}

gUIWinInven::gUIWinInven() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinInven::~gUIWinInven() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinInven* gUIWinInven::GetInstance() { return g_instance; }

bool gUIWinInven::HoldsItem() { return g_instance && g_instance->m_heldItem; }

int gUIWinInven::UseItem(gPlayerItem*) { return 0; }

int gUIWinInven::DropHeldItem(WPARAM, int, int) {
  const gUIWinTrade* trade = gUIWinTrade::GetInstance();
  if (!m_heldItem || (trade && trade->IsShow())) return 0;
  // The drop request (message 176 with the handle) is sent once items exist.
  m_heldItem = nullptr;
  return 1;
}

int gUIWinInven::OnInventoryCreateRep(const gPlayerItem&, LoginSocket&) { return 1; }
int gUIWinInven::OnInventoryDeleteRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }

int gUIWinInven::OnItemCountRep(const std::uint8_t*, std::size_t, LoginSocket&, int got) {
  m_lastCountFlag = got;
  return 1;
}

// ---- Used by the pick-up, the arrow reload and the gold change ----

namespace {

constexpr int kGridColumns = 8, kGridRows = 10;
enum : int { IT_ARROW = 6, IT_BOLT = 7, IT_BOW = 12, IT_CROSSBOW = 13 };

bool Covers(const gPlayerItem& item, int column, int row) {
  return column >= item.nX && column < item.nX + item.nWidth && row >= item.nY && row < item.nY + item.nHeight;
}

bool CellTaken(int column, int row, const gPlayerItem* held) {
  for (const auto& item : gCharMainPlayer::GetInstance().m_items)
    if (item.get() != held && item->nWHERE == ITEM_WHERE_GRID && Covers(*item, column, row)) return true;
  return false;
}

}  // namespace

void gUIWinInven::PlaySound(const char* name) { gSoundCtrl::GetInstance().Play(name, 0); }

int gUIWinInven::CheckRequirements(const gPlayerItem& item) const {
  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  if (item.nNeedClass != 0 && item.nNeedClass != player.m_class) return 0;
  if (item.nNeedStr > player.m_str || item.nNeedDex > player.m_dex) return 0;
  if (item.nNeedInt > player.m_int || item.nNeedLuck > player.m_luck) return 0;
  if (item.nNeedLevel > player.m_level) return 0;
  gCharInst* own = player.GetCharInst();
  constexpr std::uint8_t kOwnedGrade = 13;
  if (item.nGrade == kOwnedGrade && (!own || item.nNameIdx != static_cast<std::uint16_t>(own->m_handle))) return 0;
  if (!own || own->m_type != CT_PLAYER_ARCHER) return 1;
  const gCharItem* first = nullptr;
  if (!gCharInstAct(own).GetWeapons(&first, nullptr)) return 1;
  const int weapon = gCharInstAct::WeaponKind(first);
  if (weapon == IT_BOW && item.nKind == IT_BOLT) return 0;
  return weapon == IT_CROSSBOW && item.nKind == IT_ARROW ? 0 : 1;
}

int gUIWinInven::FindFreeCell(int w, int h, int* column, int* row) const {
  for (int y = 0; y <= kGridRows - h; ++y)
    for (int x = 0; x <= kGridColumns - w; ++x) {
      bool free = true;
      for (int cy = y; free && cy < y + h; ++cy)
        for (int cx = x; free && cx < x + w; ++cx) free = !CellTaken(cx, cy, m_heldItem);
      if (!free) continue;
      if (column) *column = x;
      if (row) *row = y;
      return 1;
    }
  return 0;
}
