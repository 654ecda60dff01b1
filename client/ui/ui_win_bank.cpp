#include "client/ui/ui_win_bank.h"

namespace {
gUIWinBank* g_instance = nullptr;
}

gUIWinBank::gUIWinBank() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinBank::~gUIWinBank() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinBank* gUIWinBank::GetInstance() { return g_instance; }

int gUIWinBank::OnBankMoneyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }

std::uint32_t gUIWinBank::StorageFee(std::uint32_t price) {
  constexpr std::uint32_t kMinimumFee = 10;
  return price / 100 < kMinimumFee ? kMinimumFee : price / 100;
}
