#include "client/net/game_core.h"

gGameCore& gGameCore::GetInstance() {
  static gGameCore core;
  return core;
}

int gGameCore::Init() { return 1; }
void gGameCore::Shutdown() {}
void gGameCore::Draw() {}
void gGameCore::OnKeyDown(const std::uint32_t*, int) {}
int gGameCore::PreTransMsg(const MSG&) { return 0; }
