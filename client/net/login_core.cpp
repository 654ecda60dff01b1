#include "client/net/login_core.h"

gLoginCore& gLoginCore::GetInstance() {
  static gLoginCore core;
  return core;
}

bool gLoginCore::Init() { return true; }
int gLoginCore::Shutdown() { return 1; }
void gLoginCore::ShowLogo() {}
void gLoginCore::Process() {}
int gLoginCore::PreTransMsg(const MSG&) { return 0; }
