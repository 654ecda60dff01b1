#pragma once
// The program's one window with its OpenGL compatibility context: window
// classes, the full-screen display mode, the pixel format request, the
// context, buffer swap and the system cursor. Each step reports its own
// failure so the caller can name it.

#include <string>

#include "platform/win_types.h"

namespace plat {

bool RegisterWindowClass(const std::string& name, WNDPROC proc);
bool UnregisterWindowClass(const std::string& name);

struct PixelFormatRequest {
  int colorBits = 32;
  int depthBits = 16;
  bool doubleBuffer = true;
};

class GLWindow {
 public:
  GLWindow() = default;
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  // Accepts a full-screen mode of exactly this size and colour depth (24 and
  // 32 bits count alike) when the display offers one; a display without a
  // mode list (the offscreen driver) accepts any.
  bool ChangeDisplayMode(int width, int height, int colorBits);
  void RestoreDisplayMode();

  // Creates the window of a registered class at (0, 0). The class procedure
  // receives WM_CREATE before this returns.
  HWND Create(const std::string& className, const std::string& title, int width, int height, bool fullScreen,
              const PixelFormatRequest& format);
  bool HasDeviceContext() const { return window_ != nullptr; }
  bool ChoosePixelFormat() const;
  bool SetPixelFormat() const;
  bool CreateContext();
  bool MakeCurrent();
  bool MakeNoneCurrent();
  bool DeleteContext();
  bool HasContext() const { return context_ != nullptr; }
  bool DestroyWindow();

  void Show();
  void SetForeground();
  void SetTitle(const std::string& title);
  void SwapBuffers();
  // Keyboard grab: system key combinations reach the window while grabbed.
  void GrabKeyboard(bool grab);

  HWND Handle() const { return hwnd_; }
  // The window behind a handle, or null.
  static GLWindow* FromHandle(HWND hwnd);
  void DrawableSize(int* width, int* height) const;

 private:
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  HWND hwnd_ = nullptr;
  bool modeChosen_ = false;
  int modeWidth_ = 0, modeHeight_ = 0, modeBits_ = 0;
};

void ShowSystemCursor(bool show);
bool SetForegroundWindow(HWND hwnd);

}  // namespace plat
