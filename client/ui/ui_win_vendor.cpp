#include "client/ui/ui_win_vendor.h"

namespace {
gUIWinVendor* g_instance = nullptr;
}

gUIWinVendor::gUIWinVendor() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinVendor::~gUIWinVendor() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinVendor* gUIWinVendor::GetInstance() { return g_instance; }

int gUIWinVendor::OnItemSellListRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
