// Stand-ins for the world entry of the login core until it lands with the
// game core; they enter nothing.
#include "client/net/login_core.h"

bool gLoginCore::EnterGame() { return false; }
void gLoginCore::WaitMapServer() {}
