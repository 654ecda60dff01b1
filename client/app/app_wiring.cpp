#include "client/app/app_wiring.h"

#include "client/core/notice.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_notice.h"

namespace app {

void WireSubsystems() {
  gWinGL& application = gWinGL::GetInstance();
  application.SetSubsystemShutdown([&application] { application.ShutdownSubsystems(); });
  // System lines and loading texts reach the interface before its windows exist.
  gNotice::SetSink(&gUINotice::GetInstance());
}

}  // namespace app
