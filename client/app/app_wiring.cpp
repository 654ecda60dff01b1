/*
 * Hands the process-wide interface and application objects to the core, character, session and
 * network code as sinks, listeners and callbacks, so that those can call upward through what is
 * registered here; gAppShell::Run calls it before Start, ahead of the settings, the window and the
 * first message.
 */
#include "client/app/app_wiring.h"

#include "client/app/app_shell.h"
#include "client/app/login_messages.h"
#include "client/app/post_handlers.h"
#include "client/app/server_act.h"
#include "client/character/player_events.h"
#include "client/character/skill_icon.h"
#include "client/core/notice.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/session/session_events.h"
#include "client/ui/ui_button.h"
#include "client/ui/ui_notice.h"
#include "client/ui/ui_player_events.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_host.h"

namespace app {

void WireSubsystems() {
  // The shell is looked up when the shutdown runs, so nothing is captured here.
  gWinGL::GetInstance().SetSubsystemShutdown([] { gAppShell::GetInstance().ShutdownSubsystems(); });
  // System lines and loading texts reach the interface before its windows exist.
  gNotice::SetSink(&gUINotice::GetInstance());
  gPlayerEvents::SetListener(&gUIPlayerEvents::GetInstance());
  gSessionEvents::SetListener(&gUIPlayerEvents::GetInstance());
  gSkillIcon::SetLook(gUIButton::ApplyLook);
  gUIWinHost::Set(&gUIWinCtrl::GetInstance());
  gServerMsg::SetGameSink(&gServerAct::GetInstance());
  gServerMsg::SetLoginSink(&gLoginMessages::GetInstance());
  gServerPost::GetInstance().SetSink(&gPostHandlers::GetInstance());
}

}  // namespace app
