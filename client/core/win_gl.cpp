// The window service of gWinGL: the window with its GL context and display
// mode, the buffer swap, the size, and the shutdown of the window.

#include "client/core/win_gl.h"

#include <GL/gl.h>

#include "client/core/crash_handler.h"
#include "client/core/gl_state_cache.h"
#include "client/core/keyboard_util.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "platform/frame_log.h"
#include "platform/gl_window.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/process_reset.h"
#include "platform/settings_store.h"
#include "platform/stop_signals.h"
#include "updater/updater_names.h"

std::uint32_t gFeatureFlags = FEATURE_SOUND | FEATURE_EXCLUSIVE;

namespace {

// Lives until the process ends; the shutdown releases what it holds.
plat::GLWindow& g_glWindow = *new plat::GLWindow;
// Set by the first OpenGLWindow. A later open in the same run keeps the first one's colour depth
// in the request, whatever bits it passes.
bool g_pixelFormatFilled = false;
plat::PixelFormatRequest g_pixelFormat;

}  // namespace

void DisplaySizeForGraphic(std::uint32_t graphic, int* width, int* height) {
  static const int kSizes[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  // Unsigned, so one comparison covers every value out of range: 5 selects index 1, 800 by 600.
  const std::uint32_t index = graphic <= 3 ? graphic : 1;
  *width = kSizes[index][0];
  *height = kSizes[index][1];
}

gWinGL::gWinGL() = default;
gWinGL::~gWinGL() = default;

gWinGL& gWinGL::GetInstance() { return gProcessWide<gWinGL>(); }

void gWinGL::ResetForTest() {
  gWinGL& app = GetInstance();
  if (app.m_window) app.ReleaseWindow();  // a case that opened the window and left it
  RebuildInPlace(app);
  // The flags and the pixel format request live outside the object, so rebuilding it does not
  // touch them.
  gFeatureFlags = FEATURE_SOUND | FEATURE_EXCLUSIVE;
  g_pixelFormatFilled = false;
  g_pixelFormat = plat::PixelFormatRequest();
}
// Constructed at load, which registers the reset before main runs.
const plat::ProcessReset kReset(plat::Floor::kCore, "gWinGL", &gWinGL::ResetForTest);

// Without the mode in either depth the platform shows the picture scaled on
// the desktop's own mode; only a display without one is refused.
void gWinGL::ChooseDisplayMode(int width, int height, int bits) {
  if (g_glWindow.ChangeDisplayMode(width, height, bits)) return;
  // 32 falls back to 16 and 16 to 32; with another depth the second attempt repeats the first.
  const int other = bits == 32 ? 16 : (bits == 16 ? 32 : bits);
  if (g_glWindow.ChangeDisplayMode(width, height, other)) return;
  if (!g_glWindow.UseDesktopMode()) gUtil::FatalError(1, "[E1010] 지정한 비디오 모드는 전체화면을 지원하지 않습니다.");
}

void gWinGL::OpenGLWindow(const char* title, int width, int height, int bits, int fullScreen, WNDPROC procedure) {
  // Kept for ReleaseWindow, which reads it to decide whether to restore the display mode and the
  // cursor.
  m_fullScreen = fullScreen;
  if (!plat::RegisterWindowClass(kWindowClassName, procedure))
    gUtil::FatalError(1, "[E1009 RegisterClass] Window Class를 등록할 수 없습니다.");
  if (fullScreen) ChooseDisplayMode(width, height, bits);
  if (!g_pixelFormatFilled) {
    g_pixelFormat.colorBits = bits;
    g_pixelFormatFilled = true;
  }
  if (fullScreen) plat::ShowSystemCursor(false);

  // SwapBuffers, MakeCurrent and ReleaseWindow act only through m_window, so it is set before the
  // creation starts.
  m_window = &g_glWindow;
  if (!g_glWindow.Create(kWindowClassName, title, width, height, fullScreen != 0, g_pixelFormat))
    gUtil::FatalError(1, "[E1011] 윈도우 생성에 실패하였습니다.");
  // The order from here is fixed: the pixel format is set on the device context, the rendering
  // context is created for that format, and GL calls work only once it is current.
  if (!g_glWindow.HasDeviceContext()) gUtil::FatalError(1, "[E1012] OpenGL Device Context를 생성할 수 없습니다.");
  if (!g_glWindow.ChoosePixelFormat()) gUtil::FatalError(1, "[E1013] 적절한 PixelFormat을 찾을 수 없습니다.");
  if (!g_glWindow.SetPixelFormat()) gUtil::FatalError(1, "[E1014] PixelFormat을 설정할 수 없습니다.");
  if (!g_glWindow.CreateContext()) gUtil::FatalError(1, "[E1015] OpenGL Rendering Context를 생성할 수 없습니다.");
  if (!g_glWindow.MakeCurrent()) gUtil::FatalError(1, "[E1016] OpenGL Rendering Context를 활성화할 수 없습니다..");
  gGL::ForgetState();  // a new context starts from GL's defaults

  CCrashHandler::CaptureDisplay();

  g_glWindow.Show();
  // Records the requested size and gives it to the mouse; it makes no GL call, so the viewport is
  // not set here.
  Resize(width, height);
  g_glWindow.SetForeground();
  if (fullScreen) g_glWindow.SetTitle(title);

  glClear(GL_COLOR_BUFFER_BIT);
  SwapBuffers();
}

void gWinGL::SwapBuffers() {
  // Before the window opens and after its release there is nothing to present, and no frame is
  // logged.
  if (!m_window) return;
  m_window->SwapBuffers();
  plat::LogPresentedFrame(m_state);
}

bool gWinGL::StopBetweenSteps() {
  plat::GLWindow::AnswerWindowSystem();
  return plat::StopRequested();
}

void gWinGL::MakeCurrent() {
  if (m_window) m_window->MakeCurrent();
}

void gWinGL::Resize(int width, int height) {
  // A window shrunk to 0 by 0 is stored as 10 by 10, so a ratio of width to height does not divide
  // by zero.
  m_width = width < 10 ? 10 : width;
  m_height = height < 10 ? 10 : height;
  gMouse::GetInstance().SetClientSize(m_width, m_height);
}

// The steps run from the outside in: the settings are saved first, the subsystems stop while the
// window and its GL context still exist, and the window goes after them.
void gWinGL::KillGLWindow() {
  if (!m_shutdownPending) return;
  // Cleared before the work starts, so a call that comes back here from one of the steps returns
  // at once.
  m_shutdownPending = false;
  m_state = APP_SHUTDOWN;
  m_running = 0;

  if (gFeatureFlags & FEATURE_EXCLUSIVE) gKeyBoardUtil::GetInstance().Unlock();
  if (CRegistry* registry = CRegistry::GetInstance()) {
    registry->Save(g_regSetting);
    registry->Close();
    delete registry;
  }
  // The step is optional; calling an empty std::function would throw.
  if (m_subsystemShutdown) m_subsystemShutdown();
  ReleaseWindow();
  plat::OpenWebAddress(plat::SettingString(updater_names::kHomePageSetting, updater_names::kDefaultHomePage));
}

// Undoes OpenGLWindow in reverse: the context, the window, then its class. Called by KillGLWindow
// and, for a window left open, by ResetForTest.
void gWinGL::ReleaseWindow() {
  // The device context belongs to the window and goes with it.
  if (m_window && m_window->HasContext()) {
    // The context is detached from the thread before it is deleted.
    if (!m_window->MakeNoneCurrent()) gUtil::FatalError(1, "[E1003 wglMakeCurrent] Release Of DC And RC Failed.");
    if (!m_window->DeleteContext())
      gUtil::FatalError(1, "[E1005 wglDeleteContext] Rendering Context를 해지할 수 없습니다.");
  }
  if (m_hWnd) {
    // m_hWnd comes from SetWindow, not from m_window. The window is destroyed only when both name
    // the same handle; otherwise the handle is just forgotten.
    if (m_window && m_window->Handle() == m_hWnd) {
      if (m_fullScreen) m_window->RestoreDisplayMode();
      if (!m_window->DestroyWindow())
        gUtil::FatalError(1, "[E1007 DestroyWindow] 윈도우 핸들(m_hWnd)을 해지할 수 없습니다..");
    }
    m_hWnd = nullptr;
  }
  // A window class can be unregistered only after its windows are gone, so this follows
  // DestroyWindow.
  if (m_window && !plat::UnregisterWindowClass(kWindowClassName))
    gUtil::FatalError(1, "[E1008 UnregisterClass] Unregister Class를 수행할 수 없습니다.");
  if (m_fullScreen) plat::ShowSystemCursor(true);
  // The window object itself is not deleted; clearing the pointer turns SwapBuffers and
  // MakeCurrent into no-ops.
  m_window = nullptr;
}
