#include "client/ui/ui_win_loading.h"

namespace {
gUIWinLoading* g_current = nullptr;
}

gUIWinLoading::gUIWinLoading() { g_current = this; }

gUIWinLoading::~gUIWinLoading() {
  if (g_current == this) g_current = nullptr;
}

gUIWinLoading* gUIWinLoading::GetInstance() { return g_current; }

int gUIWinLoading::Load(const std::string&, const std::string&) { return 1; }

void gUIWinLoading::Draw(const std::string&) {}
