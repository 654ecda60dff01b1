#include "client/app/app_shell.h"

#include <GL/gl.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "client/app/app_wiring.h"
#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/core/crash_handler.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/keyboard_util.h"
#include "client/core/log.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/reset_for_test.h"
#include "client/core/screenshot.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/clock.h"
#include "platform/display_loss.h"
#include "platform/early_exit.h"
#include "platform/keyboard_input.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/process_reset.h"
#include "platform/system_info.h"
#include "updater/updater_names.h"

namespace {

plat::InstanceLock g_instanceLock;

bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

// The registry holds the settings with background music and EAX off during
// the run; the settings in use keep their values and are saved at shutdown.
bool SaveRunSettings(gAppShell&) {
  if (CRegistry* registry = CRegistry::GetInstance()) {
    SRegSetValue runCopy;
    runCopy.CopyValuesFrom(g_regSetting);
    runCopy.BackMusic = 0;
    runCopy.EAX = 0;
    registry->Save(runCopy);
  }
  return true;
}

bool SetBrightness(gAppShell&) {
  gTex::SetBrightness(static_cast<int>(g_regSetting.Luminosity) - 5);
  return true;
}

bool CreateDefaultTexture(gAppShell&) { return gTexList::GetInstance().CreateDefault() != 0; }
bool LoadCursors(gAppShell&) { return gMouse::GetInstance().LoadCursors() != 0; }
bool InitGameCore(gAppShell&) { return gGameCore::GetInstance().Init() != 0; }
void ShutdownGameCore() { gGameCore::GetInstance().Shutdown(); }
bool InitLoginCore(gAppShell&) { return gLoginCore::GetInstance().Init(); }
void ShutdownLoginCore() { gLoginCore::GetInstance().Shutdown(); }

bool LockKeyboard(gAppShell& shell) {
  if (gFeatureFlags & FEATURE_EXCLUSIVE) {
    gKeyBoardUtil::GetInstance().SetWindow(gWinGL::GetInstance().GetWindow(), shell.GetInstanceHandle());
    gKeyBoardUtil::GetInstance().Lock(1);
  }
  return true;
}

bool EnterLogin(gAppShell&) {
  gWinGL::GetInstance().SetState(APP_LOGIN);
  return true;
}

// The game core's windows, which its start finds made; their textures are
// the interface's own, not the process-wide list's.
bool CreateGameWindows(gAppShell&) { return gUIWinCtrl::GetInstance().CreateWindows() != 0; }

// One step of the start-up beside what undoes it at shutdown. The first
// steps only load (they draw nothing, open no connection and add nothing to
// the process-wide texture list, which the logo's release compacts): they
// run while the logo holds its last picture.
struct SubsystemStep {
  bool (*init)(gAppShell& shell);
  void (*shutdown)();  // null: nothing to undo here
  bool whileTheLogoHolds;
};

const SubsystemStep kSubsystemSteps[] = {
    {SaveRunSettings, nullptr, true},           // KillGLWindow saves the settings in use
    {SetBrightness, nullptr, true},             // read by every texture upload
    {CreateDefaultTexture, nullptr, true},      // the game core's shutdown releases the whole list
    {LoadCursors, nullptr, true},               // the cursors live as long as the pointer
    {CreateGameWindows, nullptr, true},         // the game core's shutdown destroys them
    {InitGameCore, ShutdownGameCore, false},    // its shutdown also releases the sound
    {InitLoginCore, ShutdownLoginCore, false},  // its shutdown logs out and closes the login connection
    {LockKeyboard, nullptr, false},             // KillGLWindow unlocks before saving the settings
    {EnterLogin, nullptr, false},               // the loop starts on the login screens
};

std::array<bool, std::size(kSubsystemSteps)> g_stepStarted{};

// Runs the steps before `end` that have not run; false at the first that
// fails. A stop signal ends them early: the start ends at its next check.
bool RunSteps(gAppShell& shell, std::size_t end) {
  for (std::size_t i = 0; i < end && !gWinGL::StopBetweenSteps(); ++i) {
    if (g_stepStarted[i]) continue;
    if (!kSubsystemSteps[i].init(shell)) return false;
    g_stepStarted[i] = true;
  }
  return true;
}

// The loading steps, while the logo holds; InitSubsystems runs the rest
// (and again any of these that failed).
void LoadWhileTheLogoHolds(gAppShell& shell) {
  std::size_t end = 0;
  while (end < std::size(kSubsystemSteps) && kSubsystemSteps[end].whileTheLogoHolds) ++end;
  RunSteps(shell, end);
}
// While messages keep coming (a server's flood, a socket that posts its read
// again whenever bytes wait), a frame is drawn once they have had this long.
constexpr std::uint32_t kMessageTimeMs = 50;
// When the first message after the last frame was taken; empty until then.
std::optional<std::uint32_t> g_messagesSince;

bool MessagesHadTheirTime() { return g_messagesSince && plat::TimeGetTime() - *g_messagesSince >= kMessageTimeMs; }

// Each error code the GL has gathered over the frame, once; debug builds only.
void LogGLErrorsOfTheFrame() {
#ifndef NDEBUG
  constexpr int kMostCodes = 16;  // a lost context may answer with errors forever
  for (int n = 0; n < kMostCodes; ++n) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    gLog::Failure("gAppShell::Frame", "GL error 0x%04X", static_cast<unsigned>(error));
  }
#endif
}

// A port written in decimal digits alone, from 1 to 65535; else 0.
int PortNumber(const char* text) {
  unsigned port = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, port);
  return error == std::errc() && rest == end && port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
}

// A stop signal during the start ends it at its next check as the window's
// close ends the run (the settings saved, the subsystems shut down, the
// window released); Run's loop then does not run.
bool EndedByStopSignal() {
  if (!gWinGL::StopBetweenSteps()) return false;
  gWinGL::GetInstance().KillGLWindow();
  return true;
}

// The settings in use, as the shutdown saves them; from another thread too.
void SaveSettingsInUse() { CRegistry::SaveFromAnyThread(g_regSetting); }

void SendLogouts() { gServerMsg::GetInstance().SendLogouts(); }

// Once the settings are read, an end that the shutdown cannot make (a loop
// stuck in a library call, the X server gone) still writes them, and the X
// server's loss logs out while the sockets are there.
void TakeEndsOutsideTheShutdown() {
  plat::SetLastWrites(&SaveSettingsInUse);
  plat::SetDisplayLostStep(&SendLogouts);
}

}  // namespace

gAppShell& gAppShell::GetInstance() { return gProcessWide<gAppShell>(); }

void gAppShell::ResetForTest() {
  RebuildInPlace(GetInstance());
  g_instanceLock.Release();
  g_stepStarted.fill(false);
  g_messagesSince.reset();
}
const plat::ProcessReset kReset(plat::Floor::kApp, "gAppShell", &gAppShell::ResetForTest);

int gAppShell::Run(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  app::WireSubsystems();
  if (!Start(instance, commandLine)) return 0;
  while (gWinGL::GetInstance().IsRunning()) LoopPass();

  CCrashHandler::Release();
  return static_cast<int>(m_lastWParam);
}

bool gAppShell::Start(HINSTANCE instance, const char* commandLine) {
  m_instance = instance;
  (new CCrashHandler)->Init();
  if ((gFeatureFlags & FEATURE_EXCLUSIVE) && !g_instanceLock.Acquire(kWindowClassName)) return false;
  if (!ParseCommandLine(commandLine ? commandLine : "")) return false;
  if (plat::DirectXVersion() < 0x800) {
    plat::MessageBox(nullptr, "[E1150] 최신 버전의 다이렉트X 설치 필요 (8.0이상)", "ERROR", MB_OK);
    return false;
  }
  CRegistry* registry = new CRegistry;
  registry->Load();
  registry->Read(g_regSetting);
  TakeEndsOutsideTheShutdown();
  if (EndedByStopSignal()) return true;

  int width = 0, height = 0;
  DisplaySizeForGraphic(g_regSetting.Graphic, &width, &height);
  return CreateGLWindow(kWindowTitle, width, height, 32, 1) != 0;
}

int gAppShell::ParseCommandLine(const char* commandLine) {
  if (!std::strstr(commandLine, "-start")) {
    plat::StartProgramBeside(updater_names::kUpdaterProgram, {});
    return 0;
  }
  char buffer[1024];
  std::strncpy(buffer, commandLine, sizeof buffer - 1);  // a longer line is cut
  buffer[sizeof buffer - 1] = 0;

  std::vector<const char*> tokens;
  char* save = nullptr;
  for (char* t = strtok_r(buffer, ": ", &save); t; t = strtok_r(nullptr, ": ", &save)) tokens.push_back(t);
  gServerMsg& hub = gServerMsg::GetInstance();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool hasNext = i + 1 < tokens.size();
    if (std::strcmp(tokens[i], "-port") == 0) {
      const char* value = hasNext ? tokens[++i] : "";
      if (const int port = PortNumber(value))
        hub.SetLoginPort(port);
      else
        gLog::Failure("gAppShell::ParseCommandLine",
                      "-port \"%s\" is not a port of 1 to 65535: the login port stays %d", value, hub.LoginPort());
    } else if (std::strcmp(tokens[i], "-ip") == 0 && hasNext)
      hub.SetLoginAddress(tokens[++i]);
  }
  return 1;
}

// A step that has run is not run again until the shutdown.
int gAppShell::InitSubsystems() { return RunSteps(*this, std::size(kSubsystemSteps)) ? 1 : 0; }

// In reverse order. Every shutdown releases only what exists, so each runs
// whether or not its start-up did (a lost connection before the start-up
// ends still logs out).
void gAppShell::ShutdownSubsystems() {
  for (std::size_t i = std::size(kSubsystemSteps); i-- > 0;) {
    if (kSubsystemSteps[i].shutdown) kSubsystemSteps[i].shutdown();
    g_stepStarted[i] = false;
  }
}

int gAppShell::PreTranslate(const MSG& msg) {
  if (m_preTranslateHook) return m_preTranslateHook(msg);
  const int state = gWinGL::GetInstance().GetState();
  if (state == APP_LOGIN) return gLoginCore::GetInstance().PreTransMsg(msg);
  if (state == APP_GAME) return gGameCore::GetInstance().PreTransMsg(msg);
  return 0;
}

bool gAppShell::LoopPass() {
  MSG msg;
  if (MessagesHadTheirTime() || !plat::PeekMessage(&msg, true)) {
    Frame();
    g_messagesSince.reset();
    return false;
  }
  if (!g_messagesSince) g_messagesSince = plat::TimeGetTime();
  m_lastWParam = msg.wParam;
  if (msg.message == WM_SYSKEYDOWN && (IsHeld(VK_F10) || IsHeld(VK_F12))) return true;
  const int state = gWinGL::GetInstance().GetState();
  if ((state == APP_LOGIN || state == APP_GAME) && PreTranslate(msg)) return true;
  plat::TranslateMessage(msg);
  plat::DispatchMessage(msg);
  return true;
}

void gAppShell::Frame() {
  gWinGL& app = gWinGL::GetInstance();
  gGL::Disable(GL_FOG);
  if (app.GetState() == APP_LOGIN) {
    gLoginCore::GetInstance().Process();
    gTimer::UpdateFrameTime();
  } else if (app.GetState() == APP_GAME) {
    gGameCore::GetInstance().Draw();
    app.SwapBuffers();
    gTimer::UpdateFrameTime();
  }
  // A shutdown inside the frame (the countdown's end, the exit button)
  // released the window and its context: GL has nothing more to tell.
  if (!app.IsRunning()) return;
  LogGLErrorsOfTheFrame();
  gGL::VerifyState();  // debug builds: the cache still agrees with GL
}

LRESULT gAppShell::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GetInstance().HandleMessage(hwnd, message, wParam, lParam);
}

LRESULT gAppShell::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_input.WndProc(message, wParam, lParam)) return 0;
  gWinGL& app = gWinGL::GetInstance();
  switch (message) {
    case WM_CREATE:
      app.SetWindow(hwnd);
      // Without a device the client runs silently: the sound's start never fails.
      gSoundCtrl::GetInstance().Init(static_cast<int>(g_regSetting.EAX));
      return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
      app.Resize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CLOSE: app.KillGLWindow(); return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      m_keyState[wParam & 0xFF] = 1;
      if (app.GetState() == APP_GAME) gGameCore::GetInstance().OnKeyDown(m_keyState, static_cast<int>(wParam));
      if (wParam == VK_F11) {
        gScreenShot().Capture();
        gSoundCtrl::GetInstance().Play("ui_camera.ssx", 0);
      }
      return 1;
    case WM_KEYUP: m_keyState[wParam & 0xFF] = 0; return 1;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU || wParam == VK_LWIN || wParam == VK_RWIN ||
          wParam == VK_APPS)
        return 1;
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    default: break;
  }
  if (message == gServerMsg::kLoginNotify && gServerMsg::GetInstance().OnLoginSocketEvent(wParam, lParam)) return 0;
  if (message == gServerMsg::kGameNotify && gServerMsg::GetInstance().OnGameSocketEvent(wParam, lParam)) return 0;
  return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

int gAppShell::CreateGLWindow(const char* title, int width, int height, int bits, int fullScreen) {
  gWinGL::GetInstance().OpenGLWindow(title, width, height, bits, fullScreen, &gAppShell::WndProc);
  gLoginCore::GetInstance().ShowLogo([this] { LoadWhileTheLogoHolds(*this); });
  const int started = InitSubsystems();
  return EndedByStopSignal() ? 1 : started;
}
