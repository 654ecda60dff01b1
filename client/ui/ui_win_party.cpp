#include "client/ui/ui_win_party.h"

namespace {
gUIWinParty* g_instance = nullptr;
}

gUIWinParty::gUIWinParty() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinParty::~gUIWinParty() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinParty* gUIWinParty::GetInstance() { return g_instance; }

int gUIWinParty::OnJoinRequestFor(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnJoinAnswerFor(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnLeaveRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnListRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnDestroyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnCreateRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnJoinRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnRefreshRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinParty::OnChatRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
