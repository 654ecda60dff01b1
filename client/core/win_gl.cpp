#include "client/core/win_gl.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/core/crash_handler.h"
#include "client/core/frame_time.h"
#include "client/core/keyboard_util.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/screenshot.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/net/game_core.h"
#include "client/net/login_core.h"
#include "client/net/server_msg.h"
#include "platform/gl_window.h"
#include "platform/keyboard_input.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/system_info.h"
#include "updater/updater_names.h"

std::uint32_t gFeatureFlags = FEATURE_SOUND | FEATURE_EXCLUSIVE;

namespace {

plat::InstanceLock g_instanceLock;
// Lives until the process ends; the shutdown releases what it holds.
plat::GLWindow& g_glWindow = *new plat::GLWindow;
bool g_pixelFormatFilled = false;
plat::PixelFormatRequest g_pixelFormat;

bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

void DisplaySizeForGraphic(std::uint32_t graphic, int* width, int* height) {
  static const int kSizes[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  const std::uint32_t index = graphic <= 3 ? graphic : 1;
  *width = kSizes[index][0];
  *height = kSizes[index][1];
}

gWinGL::gWinGL() = default;
gWinGL::~gWinGL() = default;

gWinGL& gWinGL::GetInstance() {
  static gWinGL app;
  return app;
}

int gWinGL::Run(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  m_instance = instance;
  (new CCrashHandler)->Init();
  if ((gFeatureFlags & FEATURE_EXCLUSIVE) && !g_instanceLock.Acquire(kWindowClassName)) return 0;
  if (!ParseCommandLine(commandLine ? commandLine : "")) return 0;
  if (plat::DirectXVersion() < 0x800) {
    plat::MessageBox(nullptr, "[E1150] 최신 버전의 다이렉트X 설치 필요 (8.0이상)", "ERROR", MB_OK);
    return 0;
  }
  CRegistry* registry = new CRegistry;
  registry->Load();
  registry->Read(g_regSetting);

  int width = 0, height = 0;
  DisplaySizeForGraphic(g_regSetting.Graphic, &width, &height);
  m_fullScreen = 1;
  if (!CreateGLWindow(kWindowTitle, width, height, 32, 1)) return 0;

  while (m_running) LoopPass();

  CCrashHandler::Release();
  return static_cast<int>(m_lastWParam);
}

int gWinGL::ParseCommandLine(const char* commandLine) {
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
    if (std::strcmp(tokens[i], "-port") == 0 && hasNext)
      hub.SetLoginPort(std::atoi(tokens[++i]));
    else if (std::strcmp(tokens[i], "-ip") == 0 && hasNext)
      hub.SetLoginAddress(tokens[++i]);
  }
  return 1;
}

int gWinGL::InitSubsystems() {
  if (CRegistry* registry = CRegistry::GetInstance()) {
    SRegSetValue runCopy;
    runCopy.CopyValuesFrom(g_regSetting);
    runCopy.BackMusic = 0;
    runCopy.EAX = 0;
    registry->Save(runCopy);
  }
  gTex::SetBrightness(static_cast<int>(g_regSetting.Luminosity) - 5);
  if (!gTexList::GetInstance().CreateDefault()) return 0;
  if (!gMouse::GetInstance().LoadCursors()) return 0;
  if (!gGameCore::GetInstance().Init()) return 0;
  if (!gLoginCore::GetInstance().Init()) return 0;
  if (gFeatureFlags & FEATURE_EXCLUSIVE) {
    gKeyBoardUtil::GetInstance().SetWindow(m_hWnd, m_instance);
    gKeyBoardUtil::GetInstance().Lock(1);
  }
  m_state = APP_LOGIN;
  return 1;
}

void gWinGL::ShutdownSubsystems() {
  gLoginCore::GetInstance().Shutdown();
  gGameCore::GetInstance().Shutdown();
}

int gWinGL::PreTranslate(const MSG& msg) {
  if (m_preTranslateHook) return m_preTranslateHook(msg);
  if (m_state == APP_LOGIN) return gLoginCore::GetInstance().PreTransMsg(msg);
  if (m_state == APP_GAME) return gGameCore::GetInstance().PreTransMsg(msg);
  return 0;
}

bool gWinGL::LoopPass() {
  MSG msg;
  if (!plat::PeekMessage(&msg, true)) {
    Frame();
    return false;
  }
  m_lastWParam = msg.wParam;
  if (msg.message == WM_SYSKEYDOWN && (IsHeld(VK_F10) || IsHeld(VK_F12))) return true;
  if ((m_state == APP_LOGIN || m_state == APP_GAME) && PreTranslate(msg)) return true;
  plat::TranslateMessage(msg);
  plat::DispatchMessage(msg);
  return true;
}

void gWinGL::Frame() {
  glDisable(GL_FOG);
  if (m_state == APP_LOGIN) {
    gLoginCore::GetInstance().Process();
    gTimer::UpdateFrameTime();
  } else if (m_state == APP_GAME) {
    gGameCore::GetInstance().Draw();
    SwapBuffers();
    gTimer::UpdateFrameTime();
  }
}

LRESULT gWinGL::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return GetInstance().HandleMessage(hwnd, message, wParam, lParam);
}

LRESULT gWinGL::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gMouse::GetInstance().WndProc(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CREATE:
      m_hWnd = hwnd;
      if (!gSoundCtrl::GetInstance().Init(static_cast<int>(g_regSetting.EAX))) _exit(3);
      return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
      m_width = LOWORD(static_cast<std::uintptr_t>(lParam));
      m_height = HIWORD(static_cast<std::uintptr_t>(lParam));
      Resize(m_width, m_height);
      return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CLOSE:
      KillGLWindow();
      return plat::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      m_keyState[wParam & 0xFF] = 1;
      if (m_state == APP_GAME) gGameCore::GetInstance().OnKeyDown(m_keyState, static_cast<int>(wParam));
      if (wParam == VK_F11) {
        gScreenShot().Capture();
        gSoundCtrl::GetInstance().Play("ui_camera.ssx", 0);
      }
      return 1;
    case WM_KEYUP:
      m_keyState[wParam & 0xFF] = 0;
      return 1;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU || wParam == VK_LWIN || wParam == VK_RWIN ||
          wParam == VK_APPS)
        return 1;
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    default:
      break;
  }
  if (message == gServerMsg::kLoginNotify && gServerMsg::GetInstance().OnLoginSocketEvent(wParam, lParam)) return 0;
  if (message == gServerMsg::kGameNotify && gServerMsg::GetInstance().OnGameSocketEvent(wParam, lParam)) return 0;
  return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

void gWinGL::ChooseDisplayMode(int width, int height, int bits) {
  if (g_glWindow.ChangeDisplayMode(width, height, bits)) return;
  const int other = bits == 32 ? 16 : (bits == 16 ? 32 : bits);
  if (!g_glWindow.ChangeDisplayMode(width, height, other))
    gUtil::FatalError(1, "[E1010] 지정한 비디오 모드는 전체화면을 지원하지 않습니다.");
}

int gWinGL::CreateGLWindow(const char* title, int width, int height, int bits, int fullScreen) {
  m_fullScreen = fullScreen;
  if (!plat::RegisterWindowClass(kWindowClassName, &gWinGL::WndProc))
    gUtil::FatalError(1, "[E1009 RegisterClass] Window Class를 등록할 수 없습니다.");
  if (fullScreen) ChooseDisplayMode(width, height, bits);
  if (!g_pixelFormatFilled) {
    g_pixelFormat.colorBits = bits;
    g_pixelFormatFilled = true;
  }
  if (fullScreen) plat::ShowSystemCursor(false);

  m_window = &g_glWindow;
  if (!g_glWindow.Create(kWindowClassName, title, width, height, fullScreen != 0, g_pixelFormat))
    gUtil::FatalError(1, "[E1011] 윈도우 생성에 실패하였습니다.");
  if (!g_glWindow.HasDeviceContext()) gUtil::FatalError(1, "[E1012] OpenGL Device Context를 생성할 수 없습니다.");
  if (!g_glWindow.ChoosePixelFormat()) gUtil::FatalError(1, "[E1013] 적절한 PixelFormat을 찾을 수 없습니다.");
  if (!g_glWindow.SetPixelFormat()) gUtil::FatalError(1, "[E1014] PixelFormat을 설정할 수 없습니다.");
  if (!g_glWindow.CreateContext()) gUtil::FatalError(1, "[E1015] OpenGL Rendering Context를 생성할 수 없습니다.");
  if (!g_glWindow.MakeCurrent()) gUtil::FatalError(1, "[E1016] OpenGL Rendering Context를 활성화할 수 없습니다..");

  CCrashHandler::CaptureDisplay();

  g_glWindow.Show();
  Resize(width, height);
  g_glWindow.SetForeground();
  if (fullScreen) g_glWindow.SetTitle(title);

  glClear(GL_COLOR_BUFFER_BIT);
  SwapBuffers();

  gLoginCore::GetInstance().ShowLogo();
  return InitSubsystems();
}

void gWinGL::SwapBuffers() {
  if (m_window) m_window->SwapBuffers();
}

void gWinGL::MakeCurrent() {
  if (m_window) m_window->MakeCurrent();
}

void gWinGL::Resize(int width, int height) {
  m_width = width < 10 ? 10 : width;
  m_height = height < 10 ? 10 : height;
  gMouse::GetInstance().SetClientSize(m_width, m_height);
}

void gWinGL::KillGLWindow() {
  if (!m_shutdownPending) return;
  m_shutdownPending = false;
  m_state = APP_SHUTDOWN;
  m_running = 0;

  if (gFeatureFlags & FEATURE_EXCLUSIVE) gKeyBoardUtil::GetInstance().Unlock();
  if (CRegistry* registry = CRegistry::GetInstance()) {
    registry->Save(g_regSetting);
    registry->Close();
    delete registry;
  }
  ShutdownSubsystems();
  ReleaseWindow();
  plat::OpenWebAddress(plat::SettingString(updater_names::kHomePageSetting, updater_names::kDefaultHomePage));
}

void gWinGL::ReleaseWindow() {
  // The device context belongs to the window and goes with it.
  if (m_window && m_window->HasContext()) {
    if (!m_window->MakeNoneCurrent()) gUtil::FatalError(1, "[E1003 wglMakeCurrent] Release Of DC And RC Failed.");
    if (!m_window->DeleteContext())
      gUtil::FatalError(1, "[E1005 wglDeleteContext] Rendering Context를 해지할 수 없습니다.");
  }
  if (m_hWnd) {
    if (m_window && m_window->Handle() == m_hWnd) {
      if (m_fullScreen) m_window->RestoreDisplayMode();
      if (!m_window->DestroyWindow())
        gUtil::FatalError(1, "[E1007 DestroyWindow] 윈도우 핸들(m_hWnd)을 해지할 수 없습니다..");
    }
    m_hWnd = nullptr;
  }
  if (m_window && !plat::UnregisterWindowClass(kWindowClassName))
    gUtil::FatalError(1, "[E1008 UnregisterClass] Unregister Class를 수행할 수 없습니다.");
  if (m_fullScreen) plat::ShowSystemCursor(true);
  m_window = nullptr;
}
