/*
 * Keeps the registered host and substitutes an empty one while none is set.
 */
#include "client/ui/ui_win_host.h"

namespace {

gUIWinHost* g_host = nullptr;

}  // namespace

gUIWinHost& gUIWinHost::Get() {
  static gUIWinHost none;
  return g_host ? *g_host : none;
}

void gUIWinHost::Set(gUIWinHost* host) { g_host = host; }
