#include "client/ui/ui_win_inven.h"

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

void gUIWinInven::DrawItemModel(const gPlayerItem*, const gCharItem*, const gCharItemModel*) {}
void gUIWinInven::DrawCount(const gPlayerItem&, const gCharItem*, const gUtil::Point2*) {}
