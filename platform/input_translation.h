#pragma once
// Turns the window system's input events into window messages: key
// presses and releases with virtual-key codes (Alt combinations and F10 as
// WM_SYSKEY*), typed text as WM_CHAR bytes of code page 949, mouse messages
// with their lParam packing, wheel deltas of 120 a notch, double-clicks,
// WM_SIZE (again on coming back from a minimise) and WM_CLOSE (the window's
// close, or a stop signal: stop_signals.h). Pointer positions and sizes
// are the game's client area's: while the window shows the picture scaled
// (picture_fit.h) they are mapped back to the picture, and the bars beside
// it are no part of it (pointer_gate.h).
// Key messages go to the focus window when one is
// set, everything else to the main window. The live key state is kept and
// the keyboard hook is offered every key event first.
//
// Text input runs only while an edit control (edit_control.h) has the
// focus; the input method then shows its candidates at the control's
// rectangle, its composition is the control's composition, and its commit
// arrives as WM_CHAR bytes (input_composition.h). Enter, Tab and Escape,
// any other key that SDL's input method lets through (it commits after the
// key), and the focus leaving the control, commit the composition first.
// Where the platform has its own input method (input_method_choice.h: on
// X), each raw key goes to it first (input_key_path.h).

#include <string>

#include "platform/win_types.h"

struct SDL_Window;

namespace plat {

// What the translation asks of the window it serves (gl_window.h), for
// the client size it tells the game.
class TranslatedWindow {
 public:
  // The client size the game sees.
  virtual void ClientSize(int* width, int* height) const = 0;
  // Starts or ends the scaled picture as the screen now is.
  virtual void FitToScreen() = 0;
  virtual bool ShowsPictureScaled() const = 0;
  // What it draws in: an X input method serves that window.
  virtual SDL_Window* SdlWindow() const = 0;

 protected:
  ~TranslatedWindow() = default;
};

// window: null for a window of the message queue alone (tests).
void StartInputTranslation(HWND mainWindow, TranslatedWindow* window = nullptr);
void StopInputTranslation();

// Whether the window system delivers text (an edit control has the focus).
bool IsTextInputActive();

// The virtual-key code of a key by its name ("F11", "A", "Left Alt"), 0 when unknown.
int VirtualKeyFromKeyName(const std::string& name);

// Test hooks: real events placed in the window system's queue, translated
// by the next PeekMessage like any other.
void SimulateKey(int vk, bool down);
void SimulateText(const std::string& utf8);
// The input method's composition (empty: none).
void SimulateComposition(const std::string& utf8);
void SimulateMouseMove(int x, int y);
// button 1 left, 2 middle, 3 right; clicks 2 makes a double-click.
void SimulateMouseButton(int button, bool down, int x, int y, int clicks = 1);
void SimulateWheel(int notches);
void SimulateResize(int width, int height);
void SimulateMinimize();
void SimulateRestore();
void SimulateClose();
// The window gaining or losing the keyboard focus.
void SimulateWindowFocus(bool in);

}  // namespace plat
