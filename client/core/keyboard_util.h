#pragma once
// The keyboard lock of exclusive mode: the system key combinations that
// would switch away from the full-screen game are swallowed while locked.

#include "platform/win_types.h"

class gKeyBoardUtil {
 public:
  virtual ~gKeyBoardUtil() = default;
  static gKeyBoardUtil& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  void SetWindow(HWND window, HINSTANCE instance) {
    m_hWnd = window;
    m_hInstance = instance;
  }
  void Lock(int bringToFront);
  void Unlock();
  void SetHook(int install);
  bool IsHooked() const;

  static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
  // The swallow rule for one event, given whether Ctrl is held.
  static bool ShouldSwallow(const KBDLLHOOKSTRUCT& event, bool ctrlHeld);

 private:
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  int m_previousFlag = 0;
};
