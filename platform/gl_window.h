#pragma once
// The program's one window with its OpenGL compatibility context: window
// classes, the full-screen display mode, the pixel format request, the
// context, buffer swap and the system cursor. Each step reports its own
// failure so the caller can name it.
//
// A full-screen window whose screen does not come out at the size asked
// (the desktop's own mode, or a mode change the display refused) shows the
// game's picture scaled (picture_scaler.h) and keeps the screen fit
// (picture_fit.h) for the input: the game still sees a client area of
// exactly the size it asked for.

#include <string>

#include "platform/input_translation.h"
#include "platform/picture_scaler.h"
#include "platform/win_types.h"

namespace plat {

bool RegisterWindowClass(const std::string& name, WNDPROC proc);
bool UnregisterWindowClass(const std::string& name);

struct PixelFormatRequest {
  int colorBits = 32;
  int depthBits = 16;
  bool doubleBuffer = true;
};

class GLWindow : public TranslatedWindow {
 public:
  GLWindow() = default;
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  // Accepts a full-screen mode of exactly this size and colour depth (24 and
  // 32 bits count alike) when the display offers one; a display without a
  // mode list (the offscreen driver) accepts any.
  bool ChangeDisplayMode(int width, int height, int colorBits);
  // Full screen on the desktop's own mode instead; false when the display
  // names none.
  bool UseDesktopMode();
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
  // Takes the window system's pending events into SDL's queue, where the
  // loop later finds them in their order, so that a window manager's ping
  // is answered while the start draws and loads outside the loop (a
  // desktop that hears nothing for 5 s offers to end the game).
  static void AnswerWindowSystem();
  // Keyboard grab: system key combinations reach the window while grabbed.
  void GrabKeyboard(bool grab);

  HWND Handle() const { return hwnd_; }
  // The window behind a handle, or null.
  static GLWindow* FromHandle(HWND hwnd);
  void DrawableSize(int* width, int* height) const;
  // The client size the game sees: the asked size while the picture is
  // shown scaled, else the window's.
  void ClientSize(int* width, int* height) const override;
  // Starts or ends the scaled picture as the screen now is (full screen
  // only, with the context current).
  void FitToScreen() override;
  bool ShowsPictureScaled() const override { return scaler_.Active(); }
  SDL_Window* SdlWindow() const override { return static_cast<SDL_Window*>(window_); }

 private:
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  HWND hwnd_ = nullptr;
  bool modeChosen_ = false;
  bool desktopMode_ = false;
  int desktopWidth_ = 0, desktopHeight_ = 0;
  int modeWidth_ = 0, modeHeight_ = 0, modeBits_ = 0;
  bool fullScreen_ = false;
  int pictureWidth_ = 0, pictureHeight_ = 0;  // the size asked at creation
  PictureScaler scaler_;
  bool scalingRefused_ = false;  // the picture cannot be scaled here: shown as it is
};

void ShowSystemCursor(bool show);
bool SetForegroundWindow(HWND hwnd);

}  // namespace plat
