#pragma once
// The window service: the window with its OpenGL context and display mode,
// the buffer swap, the client size, the application state and running flag,
// and the shutdown sequence. Every floor reaches the window, its size and the
// application state through it. The run, the loop, the frame and the window
// procedure are app's gAppShell, which hands the shutdown the subsystems'
// own step (SetSubsystemShutdown).

#include <cstdint>
#include <functional>

#include "platform/win_types.h"

namespace plat {
class GLWindow;
}

enum AppState { APP_NONE = 0, APP_SHUTDOWN = 1, APP_LOGIN = 2, APP_GAME = 3 };

constexpr std::uint32_t FEATURE_SOUND = 0x20;
constexpr std::uint32_t FEATURE_EXCLUSIVE = 0x40;
extern std::uint32_t gFeatureFlags;

constexpr const char* kWindowClassName = "PELO_ONLINE_RPG";
constexpr const char* kWindowTitle = "ORLUNE";

class gWinGL {
 public:
  gWinGL();
  virtual ~gWinGL();

  static gWinGL& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Once per run: saves the settings, shuts the subsystems down (the step
  // the top floor set), releases the window and opens the home page.
  void KillGLWindow();
  void SetSubsystemShutdown(std::function<void()> shutdown) { m_subsystemShutdown = std::move(shutdown); }

  // The window and its GL context with `procedure` as window procedure; a
  // failure of any step is fatal.
  void OpenGLWindow(const char* title, int width, int height, int bits, int fullScreen, WNDPROC procedure);
  void SwapBuffers();
  // Between two steps that run outside the loop (the logo, the start-up
  // steps, the world's loading): answers the window system, so the desktop
  // sees the window alive, and tells whether a stop signal came, which
  // ends the steps.
  static bool StopBetweenSteps();
  void MakeCurrent();
  void Resize(int width, int height);

  HWND GetWindow() const { return m_hWnd; }
  // The window's handle, as its creation message brings it.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  int GetState() const { return m_state; }
  void SetState(int state) { m_state = state; }
  int IsRunning() const { return m_running; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int IsFullScreen() const { return m_fullScreen; }

 private:
  void ReleaseWindow();
  void ChooseDisplayMode(int width, int height, int bits);

  int m_width = 0;
  int m_height = 0;
  HWND m_hWnd = nullptr;
  int m_state = APP_NONE;
  int m_running = 1;
  plat::GLWindow* m_window = nullptr;  // device and rendering context
  int m_fullScreen = 0;
  bool m_shutdownPending = true;  // cleared by the first KillGLWindow
  std::function<void()> m_subsystemShutdown;
};

// The display size of a "Graphic" setting; values outside 0 to 3 count as 1.
void DisplaySizeForGraphic(std::uint32_t graphic, int* width, int* height);
