#pragma once
// The application object: window, OpenGL context, message loop, frame
// function, window procedure and the shutdown sequence. Every floor reaches
// the window, its size and the application state through it. The window
// service is defined here in core (win_gl.cpp); the shell (Run, the command
// line, the start-up and shutdown of the subsystems, the loop, the frame and
// the window procedure) is defined on the top floor, in app/app_shell.cpp,
// and nothing below app calls it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  // The shell's own state (app/app_shell.cpp): the single-instance lock.
  static void ResetShellForTest();

  int Run(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show);
  int ParseCommandLine(const char* commandLine);
  int InitSubsystems();
  void ShutdownSubsystems();
  void Frame();
  // One pass of the message loop: true when it handled a message, false
  // when it ran a frame: the queue was empty, or the messages since the
  // last frame have had their time (50 ms), so a flood never stops drawing.
  bool LoopPass();
  static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Once per run: saves the settings, shuts the subsystems down (the step
  // the top floor set), releases the window and opens the home page.
  void KillGLWindow();
  void SetSubsystemShutdown(std::function<void()> shutdown) { m_subsystemShutdown = std::move(shutdown); }

  // The window, its context and the logo, then InitSubsystems' result.
  int CreateGLWindow(const char* title, int width, int height, int bits, int fullScreen);
  // The window and its GL context with `procedure` as window procedure; a
  // failure of any step is fatal.
  void OpenGLWindow(const char* title, int width, int height, int bits, int fullScreen, WNDPROC procedure);
  void SwapBuffers();
  void MakeCurrent();
  void Resize(int width, int height);

  HWND GetWindow() const { return m_hWnd; }
  int GetState() const { return m_state; }
  void SetState(int state) { m_state = state; }
  int IsRunning() const { return m_running; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::uint32_t* KeyStates() const { return m_keyState; }
  WPARAM LastMessageParam() const { return m_lastWParam; }
  int IsFullScreen() const { return m_fullScreen; }
  HINSTANCE GetInstanceHandle() const { return m_instance; }

  // Tests replace the login and game cores' first look at each message.
  void SetPreTranslateHook(std::function<int(const MSG&)> hook) { m_preTranslateHook = std::move(hook); }

 private:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  int PreTranslate(const MSG& msg);
  void ReleaseWindow();
  void ChooseDisplayMode(int width, int height, int bits);

  std::uint32_t m_keyState[256] = {};
  int m_width = 0;
  int m_height = 0;
  HWND m_hWnd = nullptr;
  int m_state = APP_NONE;
  int m_running = 1;
  plat::GLWindow* m_window = nullptr;  // device and rendering context
  HINSTANCE m_instance = nullptr;
  int m_fullScreen = 0;
  WPARAM m_lastWParam = 0;
  bool m_shutdownPending = true;  // cleared by the first KillGLWindow
  std::function<int(const MSG&)> m_preTranslateHook;
  std::function<void()> m_subsystemShutdown;
};

// The display size of a "Graphic" setting; values outside 0 to 3 count as 1.
void DisplaySizeForGraphic(std::uint32_t graphic, int* width, int* height);
