/*
 * Turns SDL's events into the window messages the game reads. PumpEvents, registered as a message
 * pump, draws events from SDL and hands them to Translate, which offers each to the key path first
 * and then posts the matching message to the main window or, for keys, to the window with the
 * focus. The state in g_tr lives from StartInputTranslation to StopInputTranslation and holds the
 * target window, the last pointer position and the gate that decides which pointer events pass.
 * The Simulate functions push SDL events into the same queue, so simulated input takes the same
 * path as real input.
 */
#include "platform/input_translation.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/edit_control.h"
#include "platform/input_composition.h"
#include "platform/input_key_path.h"
#include "platform/input_method_choice.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "platform/picture_fit.h"
#include "platform/pointer_gate.h"
#include "platform/process_reset.h"
#include "platform/stop_signals.h"

namespace plat {
namespace {

struct ScanVk {
  SDL_Scancode scan;
  int vk;
};

// Holds the keys that VirtualKeyFromScancode does not compute from a range. Two scan codes may
// share a code, such as the two Enter keys; SidedModifier tells left and right modifiers apart.
const ScanVk kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LANG1, VK_HANGUL},
    {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// Left and right modifiers keep their own state beside the generic one.
int SidedModifier(SDL_Scancode scan) {
  switch (scan) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
  }
}

// SDL numbers A to Z, 1 to 9 and F1 to F12 in unbroken runs, so an offset suffices: SDL_SCANCODE_C
// is 2 past A and gives 'C'. In SDL 0 follows 9, on the keypad too, so both zeros are handled
// apart. 0 means the key has no code.
int VirtualKeyFromScancode(SDL_Scancode scan) {
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return 'A' + (scan - SDL_SCANCODE_A);
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return '1' + (scan - SDL_SCANCODE_1);
  if (scan == SDL_SCANCODE_0) return '0';
  if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12) return VK_F1 + (scan - SDL_SCANCODE_F1);
  if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (scan - SDL_SCANCODE_KP_1);
  if (scan == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
  for (const ScanVk& k : kKeyTable)
    if (k.scan == scan) return k.vk;
  return 0;
}

// Searches the forward mapping, so the two cannot drift apart. The lowest scan code wins where
// several share a code: VK_RETURN gives the main Enter key and VK_SHIFT the left Shift. The
// forward mapping never yields the sided codes, so the switch adds them.
SDL_Scancode ScancodeFromVirtualKey(int vk) {
  for (int s = SDL_SCANCODE_UNKNOWN; s < SDL_NUM_SCANCODES; ++s)
    if (VirtualKeyFromScancode(static_cast<SDL_Scancode>(s)) == vk) return static_cast<SDL_Scancode>(s);
  switch (vk) {
    case VK_LSHIFT: return SDL_SCANCODE_LSHIFT;
    case VK_RSHIFT: return SDL_SCANCODE_RSHIFT;
    case VK_LCONTROL: return SDL_SCANCODE_LCTRL;
    case VK_RCONTROL: return SDL_SCANCODE_RCTRL;
    case VK_LMENU: return SDL_SCANCODE_LALT;
    case VK_RMENU: return SDL_SCANCODE_RALT;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

struct Translation {
  HWND main = nullptr;
  TranslatedWindow* window = nullptr;
  // 0 while no pump is registered; StopInputTranslation tests it before removing anything.
  int pump = 0;
  // In the game's client coordinates. The wheel's messages reuse the position of the last motion
  // or button that passed the gate.
  int pointerX = 0, pointerY = 0;
  bool pointerOnPicture = true;  // where the window system saw it last
  PointerGate gate;
  bool stopPosted = false;  // a stop signal's WM_CLOSE, once
};

Translation g_tr;

// With no focus set, keys go to the main window rather than being lost.
HWND KeyTarget() {
  HWND focus = GetFocus();
  return focus ? focus : g_tr.main;
}

// Text input runs while an edit control has the focus; the input method
// puts its candidates at the control's rectangle.
void FollowFocus(HWND lost, HWND gained) {
  // The shown composition goes into the old line before the method hears of the change, because
  // the method's own commit of it is dropped from then on.
  if (IsEditControl(lost)) CommitShownComposition(lost);
  MethodFollowsFocus(lost, gained);
  if (!IsEditControl(gained)) {
    SDL_StopTextInput();
    return;
  }
  const EditRect r = GetEditInputRect(gained);
  int left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
  // Both corners are converted and the size is taken from their difference, so it too is in screen
  // pixels when the picture is shown scaled.
  ClientToScreen(&left, &top);
  ClientToScreen(&right, &bottom);
  SDL_Rect rect{left, top, right - left, bottom - top};
  SDL_StartTextInput();
  SDL_SetTextInputRect(&rect);
}

// Enter, Tab and Escape end the line: what is being composed belongs to it
// before the key is seen.
bool EndsTheLine(int vk) { return vk == VK_RETURN || vk == VK_TAB || vk == VK_ESCAPE; }

// Keys that an input method lets through without ending a syllable.
bool KeepsTheComposition(int vk) {
  for (int k :
       {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_LWIN, VK_RWIN, VK_HANGUL, VK_HANJA})
    if (vk == k) return true;
  return false;
}

// The pointer in the client area the game sees.
void TakePointer(int screenX, int screenY) {
  ScreenToClient(&screenX, &screenY);
  g_tr.pointerX = screenX;
  g_tr.pointerY = screenY;
}

// The x goes in the low word and y in the high word; the WORD casts keep a negative coordinate to
// its own 16 bits, so x = -1 becomes 0xFFFF and does not spill into y.
LPARAM PointerLParam() { return MAKELPARAM(static_cast<WORD>(g_tr.pointerX), static_cast<WORD>(g_tr.pointerY)); }

// Reads the tracked key states, so a caller must record its own button with SetKeyDown first: a
// press then carries its own flag and a release does not.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (GetAsyncKeyState(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (GetAsyncKeyState(VK_SHIFT)) flags |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// handedBack: SDL's input method let the key through (a raw key of the
// window system came before it), which commits what it composed; the
// commit comes after the key, so the line takes the composition first.
void TranslateKey(const SDL_KeyboardEvent& e, bool handedBack = false) {
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Scancode scan = e.keysym.scancode;
  const int vk = VirtualKeyFromScancode(scan);
  if (!vk) return;
  // Alt held, or Alt or F10 itself, makes a system key message.
  const bool altHeld = GetAsyncKeyState(VK_MENU) && vk != VK_MENU;
  // F4 with Alt held gives WM_SYSKEYDOWN, F4 alone WM_KEYDOWN. The test of altHeld leaves Alt
  // itself out, so that the Alt key's own message does not claim Alt was held before it.
  const bool system = altHeld || vk == VK_F10 || vk == VK_MENU;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

  KBDLLHOOKSTRUCT hook;
  // The hook sees the sided code, such as VK_LSHIFT, while the message posted below carries the
  // generic VK_SHIFT.
  hook.vkCode = static_cast<DWORD>(SidedModifier(scan) ? SidedModifier(scan) : vk);
  hook.flags = (altHeld ? LLKHF_ALTDOWN : 0) | (down ? 0 : LLKHF_UP);
  hook.time = TimeGetTime();
  // A key the hook takes ends here: it commits no composition, changes no key state and posts no
  // message.
  if (OfferToKeyboardHook(message, hook)) return;

  // Done before the key is posted, so the line already holds the composed text when the game
  // handles, say, Enter. Releases commit nothing.
  if (down && (EndsTheLine(vk) || (handedBack && !KeepsTheComposition(vk))))
    if (HWND edit = FocusedEdit()) CommitShownComposition(edit);

  // Must be read before SetKeyDown overwrites it; it is what marks a repeated press.
  const bool wasDown = GetAsyncKeyState(vk) != 0;
  SetKeyDown(vk, down);
  if (int sided = SidedModifier(scan)) SetKeyDown(sided, down);

  // The repeat count is 1 for each message. Bit 30 says the key was already down, so an
  // auto-repeated press without Alt gives 0x40000001.
  std::uint32_t lParam = 1;
  if (altHeld) lParam |= static_cast<std::uint32_t>(KF_ALTDOWN_LPARAM);
  if (wasDown) lParam |= 1u << 30;
  if (!down) lParam |= KF_UP_LPARAM;
  PostMessage(KeyTarget(), message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lParam));
}

// A key the input method handed back, by its virtual-key code.
void TranslateVirtualKey(int vk, bool down) {
  // Goes back to a scan code so that the hook, the key states and the Alt rules apply as for a
  // typed key. A code without a scan code becomes SDL_SCANCODE_UNKNOWN, which TranslateKey drops.
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.keysym.scancode = ScancodeFromVirtualKey(vk);
  TranslateKey(e);
}

struct ButtonMessages {
  int vk;
  UINT down, up, dbl;
};

// Other buttons, such as the side buttons, give false and leave *m unset.
bool MessagesOfButton(Uint8 button, ButtonMessages* m) {
  switch (button) {
    case SDL_BUTTON_LEFT: *m = {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}; return true;
    case SDL_BUTTON_MIDDLE: *m = {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}; return true;
    case SDL_BUTTON_RIGHT: *m = {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}; return true;
    default: return false;
  }
}

// Whether an event at a screen point reaches the game (pointer_gate.h).
bool NoteWhereThePointerIs(int screenX, int screenY) {
  // Kept as well as returned, because TranslateWheel asks for it later.
  g_tr.pointerOnPicture = IsOnPicture(screenX, screenY);
  return g_tr.pointerOnPicture;
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
  ButtonMessages m;
  if (!MessagesOfButton(e.button, &m)) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  const int button = e.button - SDL_BUTTON_LEFT;
  const bool onPicture = NoteWhereThePointerIs(e.x, e.y);
  int clicks = 0;
  if (down) {
    // The gate returns the click count to use, and 0 when the press is not for the game; then
    // neither the button's state nor the pointer changes. Its index counts from 0: left 0, middle
    // 1, right 2.
    clicks = g_tr.gate.Press(button, onPicture, e.clicks);
    if (clicks == 0) return;
  } else if (!g_tr.gate.Release(button)) {
    return;
  }
  // Comes before MouseKeyFlags, which reads this state for the message.
  SetKeyDown(m.vk, down);
  TakePointer(e.x, e.y);
  const UINT message = down ? (clicks >= 2 ? m.dbl : m.down) : m.up;
  PostMessage(g_tr.main, message, MouseKeyFlags(), PointerLParam());
}

void TranslateMotion(const SDL_MouseMotionEvent& e) {
  // The place is noted even when the gate stops the motion, so a wheel turn afterwards is judged
  // by where the pointer really is.
  if (!g_tr.gate.Passes(NoteWhereThePointerIs(e.x, e.y))) return;
  TakePointer(e.x, e.y);
  PostMessage(g_tr.main, WM_MOUSEMOVE, MouseKeyFlags(), PointerLParam());
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
  if (!g_tr.gate.Passes(g_tr.pointerOnPicture)) return;
  // A flipped direction means SDL reports the values reversed, so they are turned back before use.
  int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  if (notches == 0) return;
  // The signed distance sits in the high word: one notch up is 120, or 0x0078 there, and one notch
  // down is -120, or 0xFF88. The WORD cast keeps the sign from spreading further.
  const WPARAM wParam = MouseKeyFlags() | (static_cast<WPARAM>(static_cast<WORD>(notches * WHEEL_DELTA)) << 16);
  PostMessage(g_tr.main, WM_MOUSEWHEEL, wParam, PointerLParam());
}

// The client size the game is told of: while the picture is shown scaled,
// the picture's own size whatever the screen's.
void PostClientSize(int width, int height) {
  // Without a window object the size given is posted unchanged. The fit to the screen is renewed
  // before asking whether the picture is scaled.
  if (TranslatedWindow* window = g_tr.window) {
    window->FitToScreen();
    if (window->ShowsPictureScaled()) window->ClientSize(&width, &height);
  }
  PostMessage(g_tr.main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

// Coming back from a minimise tells the size again: the game took 10 x 10
// for the minimise.
void PostRestoredSize() {
  int width = 0, height = 0;
  if (g_tr.window) g_tr.window->ClientSize(&width, &height);
  PostClientSize(width, height);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: PostClientSize(e.data1, e.data2); break;
    case SDL_WINDOWEVENT_RESTORED: PostRestoredSize(); break;
    case SDL_WINDOWEVENT_MINIMIZED: PostMessage(g_tr.main, WM_SIZE, SIZE_MINIMIZED, 0); break;
    // Keys and gate are cleared first, as their releases will not arrive. The composition must be
    // committed before the method is told, since the method then forgets it.
    case SDL_WINDOWEVENT_FOCUS_LOST:  // releases are not seen while away
      ClearKeyStates();
      g_tr.gate.Reset();
      // What is shown goes into the line, whichever input method showed it.
      if (HWND edit = FocusedEdit()) CommitShownComposition(edit);
      MethodFollowsWindowFocus(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: MethodFollowsWindowFocus(true); break;
    case SDL_WINDOWEVENT_CLOSE: PostMessage(g_tr.main, WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void Translate(const SDL_Event& e) {
  // The key path comes first: an event it takes must not also be translated here, or a key would
  // act twice.
  if (TakeIntoKeyGroup(e)) return;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_TEXTINPUT: TypeText(e.text.text); break;
    case SDL_TEXTEDITING: ShowComposition(e.edit.text); break;
    case SDL_MOUSEMOTION: TranslateMotion(e.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(e.wheel); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_QUIT: PostMessage(g_tr.main, WM_CLOSE, 0, 0); break;  // SDL's quit: the last window closed
    default: break;
  }
}

// Keys go to the window that has the focus when they are taken, since a key
// before them may move it: nothing more is read while one waits, or while
// a key waits for the input method's answer.
void PumpEvents() {
  // StopRequested may stay true, so stopPosted keeps later pumps from posting WM_CLOSE again.
  if (!g_tr.stopPosted && StopRequested()) {  // TERM, INT or HUP close as the window's close does
    g_tr.stopPosted = true;
    PostMessage(g_tr.main, WM_CLOSE, 0, 0);
  }
  // Runs before the loop because the awaited answer may arrive here and let reading go on. In the
  // loop SDL_PollEvent is tested last: it removes an event, which would be lost if a later
  // condition stopped the loop.
  PollMethod();
  SDL_Event e;
  while (!IsKeyMessageQueued() && !KeyAwaitsMethod() && SDL_PollEvent(&e)) Translate(e);
}

// Without SDL's event subsystem simulated input is dropped silently.
void Push(SDL_Event& e) {
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  Push(e);
}

}  // namespace

// Stopping first keeps a second start from registering a second pump. The key path is ready before
// the pump can deliver events to it. A null window is allowed.
void StartInputTranslation(HWND mainWindow, TranslatedWindow* window) {
  StopInputTranslation();
  g_tr.main = mainWindow;
  g_tr.window = window;
  StartKeyPath(MakeOwnInputMethod(window ? window->SdlWindow() : nullptr), {&TranslateKey, &TranslateVirtualKey});
  // SDL 2 leaves these events off by default, and without them no raw key would reach the key
  // path.
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the raw keys
  g_tr.pump = AddMessagePump(PumpEvents);
  SetFocusListener(FollowFocus);
  // The listener hears only of later changes, so the focus that exists now is applied by hand.
  FollowFocus(nullptr, GetFocus());
}

// Also runs at the head of every start and as the process reset, so it can be called with nothing
// started. Replacing g_tr whole also clears the gate, the pointer and stopPosted.
void StopInputTranslation() {
  if (g_tr.pump) {
    RemoveMessagePump(g_tr.pump);
    SetFocusListener({});
  }
  g_tr = Translation{};
  StopKeyPath();
  ForgetEarlyCommit();
}
const plat::ProcessReset kReset(plat::Floor::kPlatform, "input_translation", &StopInputTranslation);

bool IsTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

// A name SDL does not know gives SDL_SCANCODE_UNKNOWN and so 0.
int VirtualKeyFromKeyName(const std::string& name) {
  return VirtualKeyFromScancode(SDL_GetScancodeFromName(name.c_str()));
}

// The modifier field stays 0. Alt in TranslateKey comes from the tracked key states, so a
// simulated Alt press must be pumped before the key it should affect.
void SimulateKey(int vk, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = ScancodeFromVirtualKey(vk);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  Push(e);
}

void SimulateText(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL's text field holds 32 bytes and the zeroed event supplies the terminator, so 31 bytes fit:
  // ten Hangul syllables of three bytes each.
  std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
  Push(e);
}

void SimulateComposition(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strncpy(e.edit.text, utf8.c_str(), sizeof e.edit.text - 1);
  e.edit.start = static_cast<Sint32>(utf8.size());
  Push(e);
}

// Takes screen coordinates, since TranslateMotion converts them to client ones and checks them
// against the picture.
void SimulateMouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
}

// The button is SDL's number, such as SDL_BUTTON_LEFT, not a virtual-key code; a click count of 2
// asks for a double click, if the gate agrees.
void SimulateMouseButton(int button, bool down, int x, int y, int clicks) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

// Carries no position, so the last simulated or real move decides whether it passes and where it
// lands. Positive notches turn up.
void SimulateWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(e);
}

void SimulateResize(int width, int height) { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height); }

void SimulateMinimize() { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }

void SimulateRestore() { PushWindowEvent(SDL_WINDOWEVENT_RESTORED); }

void SimulateClose() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

// Losing the focus this way has the full effect of a real loss once pumped: key states are cleared
// and the composition is committed.
void SimulateWindowFocus(bool in) { PushWindowEvent(in ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST); }

}  // namespace plat
