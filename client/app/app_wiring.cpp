#include "client/app/app_wiring.h"

#include "client/app/login_messages.h"
#include "client/app/post_handlers.h"
#include "client/app/server_act.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"

namespace app {

void WireSubsystems() {
  gWinGL& application = gWinGL::GetInstance();
  application.SetSubsystemShutdown([&application] { application.ShutdownSubsystems(); });
  gServerMsg::SetGameSink(&gServerAct::GetInstance());
  gServerMsg::SetLoginSink(&gLoginMessages::GetInstance());
  gServerPost::GetInstance().SetSink(&gPostHandlers::GetInstance());
}

}  // namespace app
