/*
 * Holds one listener pointer, not owned, and hands out a shared do-nothing object while it is
 * null.
 */
#include "client/character/player_events.h"

namespace {

gPlayerEvents* g_listener = nullptr;

}  // namespace

gPlayerEvents& gPlayerEvents::Get() {
  static gPlayerEvents none;
  return g_listener ? *g_listener : none;
}

void gPlayerEvents::SetListener(gPlayerEvents* listener) { g_listener = listener; }
