/*
 * Keeps a pointer to the listener, not owned; Get falls back to a do-nothing object.
 */
#include "client/session/session_events.h"

namespace {

gSessionEvents* g_listener = nullptr;

}  // namespace

gSessionEvents& gSessionEvents::Get() {
  static gSessionEvents none;
  return g_listener ? *g_listener : none;
}

void gSessionEvents::SetListener(gSessionEvents* listener) { g_listener = listener; }
