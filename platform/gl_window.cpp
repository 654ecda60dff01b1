/*
 * Runs a single SDL window and its OpenGL compatibility context behind handles and class
 * procedures in the Win32 manner. The order counts: register a class, choose a display mode if
 * full screen is wanted, Create, CreateContext, MakeCurrent, Show. The mode calls only record a
 * choice, which Create then hands to SDL. Two static maps tie class names to procedures and
 * handles to windows. From Show on, each buffer swap compares the screen with the size asked for
 * and starts, updates or ends the scaled picture.
 */
#include "platform/gl_window.h"

#include <GL/gl.h>
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/codepage.h"
#include "platform/display_loss.h"
#include "platform/display_mode_choice.h"
#include "platform/heap_settings.h"
#include "platform/input_method_choice.h"
#include "platform/input_translation.h"
#include "platform/message_queue.h"
#include "platform/picture_fit.h"
#include "platform/xwayland_probe.h"

namespace plat {
namespace {

// Built at first use, so a class registered during static initialisation elsewhere still finds a
// constructed map.
std::map<std::string, WNDPROC>& Classes() {
  static std::map<std::string, WNDPROC> classes;
  return classes;
}

std::map<HWND, GLWindow*>& Windows() {
  static std::map<HWND, GLWindow*> windows;
  return windows;
}

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

bool VideoReady() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  TakeDisplayLoss();            // before the first X connection
  return InitVideoSubsystem();  // input_method_choice.h: IBus may be the platform's
}

// SDL counts the colour bits of XRGB8888 as 24 although a pixel takes 32. ChangeDisplayMode rounds
// its request the same way, so the two depths compare equal.
int ModeBits(const SDL_DisplayMode& m) {
  const int bits = SDL_BITSPERPIXEL(m.format);
  return bits == 24 ? 32 : bits;
}

DisplayModeSize SizeOf(const SDL_DisplayMode& m) { return {m.w, m.h, ModeBits(m)}; }

// Modes of display 0. SDL answers a failed count with a negative number, which skips the loop and
// leaves the list empty; modes it cannot describe are left out.
std::vector<DisplayModeSize> ListedModes() {
  std::vector<DisplayModeSize> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w != 0) modes.push_back(SizeOf(m));
  }
  return modes;
}

// The desktop's mode, or none (width 0) when the display names none.
DisplayModeSize DesktopMode() {
  SDL_DisplayMode m;
  return SDL_GetDesktopDisplayMode(0, &m) == 0 ? SizeOf(m) : DisplayModeSize{};
}

std::string VideoDriverName() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool CompositorEmulatesModes() {
  const std::string driver = VideoDriverName();
  // The X server is asked about Xwayland only when SDL really runs on X11.
  return driver == "wayland" || (driver == "x11" && XDisplayServedByXwayland());
}

}  // namespace

bool RegisterWindowClass(const std::string& name, WNDPROC proc) {
  // A name already taken is refused, so the first procedure stays in place until the class is
  // unregistered.
  if (name.empty() || !proc || Classes().count(name)) return false;
  Classes()[name] = proc;
  return true;
}

bool UnregisterWindowClass(const std::string& name) { return Classes().erase(name) > 0; }

GLWindow::~GLWindow() {
  DeleteContext();
  DestroyWindow();
}

bool GLWindow::ChangeDisplayMode(int width, int height, int colorBits) {
  // Nothing on the screen changes here: the accepted mode waits in the fields for Create. A
  // refusal leaves an earlier choice as it was. A request for 800x600 at 24 bits is looked up, and
  // stored, as 800x600 at 32.
  if (!VideoReady()) return false;
  const int wantBits = colorBits == 24 ? 32 : colorBits;
  if (!IsDisplayMode(CompositorEmulatesModes(), ListedModes(), DesktopMode(), {width, height, wantBits})) return false;
  modeChosen_ = true;
  desktopMode_ = false;
  modeWidth_ = width;
  modeHeight_ = height;
  modeBits_ = wantBits;
  return true;
}

bool GLWindow::UseDesktopMode() {
  SDL_DisplayMode desktop;
  if (!VideoReady() || SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) return false;
  // The two kinds of full screen exclude each other, so the last successful choice wins.
  modeChosen_ = false;
  desktopMode_ = true;
  desktopWidth_ = desktop.w;
  desktopHeight_ = desktop.h;
  return true;
}

void GLWindow::RestoreDisplayMode() {
  // Leaving full screen gives the display its desktop mode back.
  if (window_) SDL_SetWindowFullscreen(Sdl(window_), 0);
  modeChosen_ = false;
  desktopMode_ = false;
}

HWND GLWindow::Create(const std::string& className, const std::string& title, int width, int height, bool fullScreen,
                      const PixelFormatRequest& format) {
  auto it = Classes().find(className);
  // One object holds one window at a time; a second Create fails until DestroyWindow has run.
  if (it == Classes().end() || !VideoReady() || window_) return nullptr;

  // SDL picks the window's pixel format from these attributes while it creates the window, so they
  // have to be set before SDL_CreateWindow. The reset drops whatever an earlier attempt left
  // behind.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // Any depth other than 16 asks for 24 bits, so a request for 32 does too.
  SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, format.colorBits == 16 ? 16 : 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullScreen)
    flags |= (desktopMode_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) | SDL_WINDOW_BORDERLESS;
  fullScreen_ = fullScreen;
  // Keeps the size asked for even where the window is made larger. With 800x600 asked on a
  // 1920x1080 desktop the window is 1920x1080, and FitToScreen sees the difference from these two
  // fields.
  pictureWidth_ = width;
  pictureHeight_ = height;
  // Made at the screen's size: without a window manager to make it full
  // screen, the window itself must cover the screen.
  const bool onDesktop = fullScreen && desktopMode_;
  window_ = SDL_CreateWindow(Cp949ToUtf8(title).c_str(), 0, 0, onDesktop ? desktopWidth_ : width,
                             onDesktop ? desktopHeight_ : height, flags);
  if (!window_) return nullptr;
  // A refresh rate of 0 leaves the rate to SDL. The result is not checked: if the screen comes out
  // at another size, FitToScreen notices it.
  if (fullScreen && modeChosen_) {
    SDL_DisplayMode mode{modeBits_ == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888, modeWidth_, modeHeight_, 0,
                         nullptr};
    SDL_SetWindowDisplayMode(Sdl(window_), &mode);
  }
  hwnd_ = CreateWindowHandle(it->second);
  // Entered before WM_CREATE is sent, so the class procedure can already reach this window through
  // FromHandle.
  Windows()[hwnd_] = this;
  StartInputTranslation(hwnd_, this);
  SendMessage(hwnd_, WM_CREATE, 0, 0);
  return hwnd_;
}

// The format was settled by the attributes in Create, so this step and the next only tell whether
// that window exists.
bool GLWindow::ChoosePixelFormat() const { return window_ != nullptr; }

bool GLWindow::SetPixelFormat() const { return window_ != nullptr; }

bool GLWindow::CreateContext() {
  // A second context is refused, since storing it would lose the pointer to the first.
  if (!window_ || context_) return false;
  KeepFreedHeap();
  context_ = SDL_GL_CreateContext(Sdl(window_));
  return context_ != nullptr;
}

bool GLWindow::MakeCurrent() { return window_ && context_ && SDL_GL_MakeCurrent(Sdl(window_), context_) == 0; }

bool GLWindow::MakeNoneCurrent() { return SDL_GL_MakeCurrent(Sdl(window_), nullptr) == 0; }

bool GLWindow::DeleteContext() {
  if (!context_) return false;
  // The context takes the scaler's objects with it.
  if (scaler_.Active()) ClearScreenFit();
  scaler_.Forget();
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  return true;
}

bool GLWindow::DestroyWindow() {
  if (!window_) return false;
  // Input translation and the handle go first, so nothing can look up a window that SDL has
  // already destroyed. The cleared pointers make a second call, such as the destructor's, return
  // false.
  StopInputTranslation();
  Windows().erase(hwnd_);
  DestroyWindowHandle(hwnd_);
  SDL_DestroyWindow(Sdl(window_));
  window_ = nullptr;
  hwnd_ = nullptr;
  return true;
}

void GLWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(Sdl(window_));
  // Does nothing unless the context is current; in that case the check after a later swap does the
  // work.
  FitToScreen();
}

void GLWindow::SetForeground() {
  if (window_) SDL_RaiseWindow(Sdl(window_));
}

void GLWindow::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(Sdl(window_), Cp949ToUtf8(title).c_str());
}

void GLWindow::AnswerWindowSystem() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
}

void GLWindow::SwapBuffers() {
  glFlush();
  if (!window_) return;
  // The scaled picture has to be drawn into the back buffer before the swap shows it.
  if (const PictureFit* fit = ScreenFit(); fit && scaler_.Active()) scaler_.Present(*fit);
  SDL_GL_SwapWindow(Sdl(window_));
  scaler_.AfterSwap();
  FitToScreen();  // a display may take or drop its mode late
}

void GLWindow::FitToScreen() {
  // Starting and stopping the scaler works on the current context's objects, so the call is
  // skipped while another context, or none, is current.
  if (!window_ || !context_ || !fullScreen_ || SDL_GL_GetCurrentContext() != context_) return;
  int width = 0, height = 0;
  DrawableSize(&width, &height);
  // The screen has exactly the picture's size: scaling ends if it was running, and the input's fit
  // is cleared with it.
  if (width == pictureWidth_ && height == pictureHeight_) {
    if (!scaler_.Active()) return;
    scaler_.Stop();
    ClearScreenFit();
    return;
  }
  if (!scaler_.Active()) {
    // A refusal is remembered for the life of this object, otherwise a failing start would be
    // tried again at each swap.
    if (scalingRefused_) return;
    scalingRefused_ = !scaler_.Start(pictureWidth_, pictureHeight_);
    if (scalingRefused_) return;
  }
  // Set again on each call while scaling, so a screen that changes size gets its new fit after the
  // next swap.
  SetScreenFit(FitPicture(pictureWidth_, pictureHeight_, width, height));
}

void GLWindow::ClientSize(int* width, int* height) const {
  *width = *height = 0;
  if (scaler_.Active()) {
    *width = pictureWidth_;
    *height = pictureHeight_;
  } else if (window_) {
    SDL_GetWindowSize(Sdl(window_), width, height);
  }
}

void GLWindow::GrabKeyboard(bool grab) {
  if (!window_) return;
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
  SDL_SetWindowKeyboardGrab(Sdl(window_), grab ? SDL_TRUE : SDL_FALSE);
}

void GLWindow::DrawableSize(int* width, int* height) const {
  *width = *height = 0;
  if (window_) SDL_GL_GetDrawableSize(Sdl(window_), width, height);
}

GLWindow* GLWindow::FromHandle(HWND hwnd) {
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

bool SetForegroundWindow(HWND hwnd) {
  GLWindow* w = GLWindow::FromHandle(hwnd);
  if (w) w->SetForeground();
  // True means that the handle belongs to a window here, not that the desktop raised it.
  return w != nullptr;
}

void ShowSystemCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace plat
