#include "tests/support/process_state.h"

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/character/char_act.h"
#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/draw_char.h"
#include "client/core/crash_handler.h"
#include "client/core/crypt.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/keyboard_util.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/sound_ctrl.h"
#include "client/core/sound_ogg.h"
#include "client/core/system.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/scramble.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/session/session.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_help.h"
#include "client/ui/ui_win_inven.h"
#include "client/world/draw_decal.h"
#include "client/world/draw_map.h"
#include "client/world/effect_ctrl.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "client/world/map_object.h"
#include "client/world/sfx_particle_ctrl.h"
#include "client/world/sfx_trigger_ctrl.h"
#include "client/world/view.h"
#include "platform/async_socket.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/crash_signals.h"
#include "platform/input_translation.h"
#include "platform/keyboard_input.h"
#include "platform/log_output.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/system_info.h"

namespace testing_support {
namespace {

// DISPLAY stays: the updater's window tests start one X server per process.
constexpr const char* kChangedVariables[] = {"ORLUNE_SETTINGS", "ORLUNE_LOG", "ALSOFT_CONF", "ALSOFT_DRIVERS",
                                             "ALSOFT_LOGLEVEL"};

struct ProcessStart {
  std::string folder;
  std::map<std::string, std::optional<std::string>> variables;
};

ProcessStart& Start() {
  static ProcessStart start;
  return start;
}

void RestoreFolderAndVariables() {
  for (const auto& [name, value] : Start().variables) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  plat::ChangeDir(Start().folder);
}

// What a case lent the platform (a fake clock, handlers that capture its
// locals) goes first: the resets below may still call it.
void DropLentHooks() {
  plat::SetClockSource(nullptr);
  plat::SetMessageBoxHandler(nullptr);
  plat::SetWebAddressHandler(nullptr);
  plat::SetDirectXVersionProbe(nullptr);
  plat::SetLogHandler(nullptr);
  plat::SetDefWindowProcObserver(nullptr);
}

// Top floor first: an object's destructor may still reach the floors below.
void ResetApp() {
  gGameCore::ResetForTest();
  gLoginCore::ResetForTest();
  gWinGL::ResetShellForTest();
  gMouse::ResetRoutingForTest();
}

void ResetUi() {
  gUIWinCtrl::ResetForTest();
  gUIWinInven::ResetForTest();
  gUIWinHelp::ResetTipOrder();
}

void ResetSession() { gSession::ResetForTest(); }

void ResetCharacter() {
  gCharSkillAct::ResetForTest();
  gCharAct::ResetForTest();
  gDrawChar::ResetForTest();
  gCharCtrl::ResetForTest();
  gCharMainPlayer::ResetForTest();
  gCharInst::ResetForTest();
  gCharItem::ResetForTest();
  gCharAnimSet::ResetForTest();
  gMouse::ResetPickForTest();
}

void ResetWorld() {
  gSfxEffectCtrl::ResetForTest();
  gSfxParticleCtrl::ResetForTest();
  gSfxTriggerCtrl::ResetForTest();
  gDrawDecal::ResetForTest();
  gDrawMap::ResetForTest();
  gLightGen::ResetForTest();
  gMapCtrl::ResetForTest();
  gMapEmitterEffects::Use(nullptr);
  gView::GetInstance() = gView();
}

void ResetNet() {
  gServerPost::ResetForTest();
  gServerMsg::ResetForTest();
  ReloadScrambleTable();
}

void ResetCore() {
  gSoundCtrl::ResetForTest();
  CSoundOgg::ResetForTest();
  gDrawText::ResetForTest();
  gTexList::ResetForTest();
  gTex::ResetForTest();
  gKeyBoardUtil::ResetForTest();
  gMouse::ResetForTest();
  gWinGL::ResetForTest();
  CRegistry::ResetForTest();
  CCrashHandler::ResetForTest();
  gCrypt::ResetForTest();
  gUtil::ResetFoldersForTest();
  gTimer::ResetFrameTime();
  gSystem::ResetCachedTests();
  gGL::ForgetState();
}

void ResetPlatform() {
  plat::RemoveCrashSignalsForTest();
  plat::ResetAudioForTest();
  // The services that pump the queue let go of their pumps before it empties.
  plat::ResetSocketsForTest();
  plat::StopInputTranslation();
  plat::ResetMessageQueue();
  plat::ClearKeyStates();
  plat::SRand(1);
}

}  // namespace

void RememberProcessStart() {
  Start().folder = plat::CurrentDir();
  for (const char* name : kChangedVariables) {
    const char* value = getenv(name);
    Start().variables[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
}

void ResetProcessState() {
  DropLentHooks();
  RestoreFolderAndVariables();
  ResetApp();
  ResetUi();
  ResetSession();
  ResetCharacter();
  ResetWorld();
  ResetNet();
  ResetCore();
  ResetPlatform();
}

}  // namespace testing_support
