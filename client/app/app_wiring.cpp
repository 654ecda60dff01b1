#include "client/app/app_wiring.h"

#include "client/core/win_gl.h"

namespace app {

void WireSubsystems() {
  gWinGL& application = gWinGL::GetInstance();
  application.SetSubsystemShutdown([&application] { application.ShutdownSubsystems(); });
}

}  // namespace app
