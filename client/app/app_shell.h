#pragma once
// The application shell: the run (start-up, the message loop, the end), the
// command line, the start-up and shutdown of the subsystems as one table of
// steps, the frame, and the window procedure with the key-state table. It
// stands on gWinGL's window service (core/win_gl.h) and holds the input
// router that its window procedure offers every message first.

#include <cstdint>
#include <functional>

#include "client/app/input_router.h"
#include "platform/win_types.h"

class gAppShell {
 public:
  // One for the process: the program's entry runs it, and the window
  // procedure, a function that GL's window calls, reaches it; nothing owns it.
  static gAppShell& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  int Run(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show);
  // Run's start, after the wiring: the crash handler, the one instance, the
  // command line, the settings and the window; false where Run ends there.
  // A stop signal (platform/stop_signals.h) ends it after the settings are
  // read, at its next step, through the window's shutdown.
  bool Start(HINSTANCE instance, const char* commandLine);
  int ParseCommandLine(const char* commandLine);
  // The window, its context and the logo, then InitSubsystems' result (1
  // once a stop signal ended the start).
  int CreateGLWindow(const char* title, int width, int height, int bits, int fullScreen);
  int InitSubsystems();
  void ShutdownSubsystems();
  void Frame();
  // One pass of the message loop: true when it handled a message, false
  // when it ran a frame: the queue was empty, or the messages since the
  // last frame have had their time (50 ms), so a flood never stops drawing.
  bool LoopPass();
  static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  gInputRouter& Input() { return m_input; }
  const std::uint32_t* KeyStates() const { return m_keyState; }
  WPARAM LastMessageParam() const { return m_lastWParam; }
  HINSTANCE GetInstanceHandle() const { return m_instance; }
  // Tests replace the login and game cores' first look at each message.
  void SetPreTranslateHook(std::function<int(const MSG&)> hook) { m_preTranslateHook = std::move(hook); }

 private:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  int PreTranslate(const MSG& msg);

  gInputRouter m_input;
  std::uint32_t m_keyState[256] = {};
  HINSTANCE m_instance = nullptr;
  WPARAM m_lastWParam = 0;
  std::function<int(const MSG&)> m_preTranslateHook;
};
