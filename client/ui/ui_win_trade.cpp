#include "client/ui/ui_win_trade.h"

#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"

namespace {
gUIWinTrade* g_instance = nullptr;
}

gUIWinTrade::gUIWinTrade() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinTrade::~gUIWinTrade() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinTrade* gUIWinTrade::GetInstance() { return g_instance; }


void gUIWinTrade::CancelTrade(int send) {
  if (send) gServerMsg::GetInstance().SendGame(gGameMsg::vp_tradeoffer_ask, 0, nullptr);
  Show(0);
}

int gUIWinTrade::OnTradeRequestFor(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeRefuseRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeStartRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemUpdateRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeMoneyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeReadyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeCompleteRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemAddRep(const gPlayerItem&, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemDeleteRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
