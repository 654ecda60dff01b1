/*
 * Turns key events into the raw form an input method takes, and key symbols back into text and
 * virtual-key codes. A RawKey comes from one of two sources: RawKeyOfEvent reads it out of a
 * window-system event, real or simulated, and RawKeyOfSdlKey rebuilds it from SDL's own key event
 * through kScanKeys. Both give the same X terms, so a method need not know which source served.
 * The only changing state is g_simulated, which is paired purely by order with the marker events
 * that SimulateRawKey puts in SDL's queue.
 */
#include "platform/input_method.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <deque>

#include "platform/codepage.h"
#include "platform/process_reset.h"
#include "platform/win_types.h"

namespace plat {
namespace {

// Together with the SDL_SYSWM_UNKNOWN subsystem this tells a simulated event from one of the
// window system's. The event carries nothing more; its key waits in g_simulated.
constexpr int kSimulatedMarker = 0x1b05;

// The raw keys that tests placed in SDL's queue, in their order.
std::deque<RawKey> g_simulated;

// Marker events may still lie in SDL's queue after this; RawKeyOfEvent then finds no key for them
// and answers false.
void ForgetSimulatedKeys() { g_simulated.clear(); }
const ProcessReset kReset(Floor::kPlatform, "input_method", &ForgetSimulatedKeys);

struct KeysymVk {
  std::uint32_t keysym;
  int vk;
};

// Letters, digits and F1 to F12 are missing here because VirtualKeyFromKeysym computes them. Left
// and right modifiers share the generic code, as the two Enter keys share VK_RETURN.
const KeysymVk kKeysymTable[] = {
    {0xff08, VK_BACK},    {0xff09, VK_TAB},     {0xff0d, VK_RETURN}, {0xff8d, VK_RETURN}, {0xff1b, VK_ESCAPE},
    {0xffff, VK_DELETE},  {0xff50, VK_HOME},    {0xff51, VK_LEFT},   {0xff52, VK_UP},     {0xff53, VK_RIGHT},
    {0xff54, VK_DOWN},    {0xff55, VK_PRIOR},   {0xff56, VK_NEXT},   {0xff57, VK_END},    {0xff63, VK_INSERT},
    {0x0020, VK_SPACE},   {0xff31, VK_HANGUL},  {0xff34, VK_HANJA},  {0xffe1, VK_SHIFT},  {0xffe2, VK_SHIFT},
    {0xffe3, VK_CONTROL}, {0xffe4, VK_CONTROL}, {0xffe9, VK_MENU},   {0xffea, VK_MENU},
};

// The keys of SDL's scan codes as the X server of a Linux keyboard names
// them: the kernel's key code (the X key code less 8) and, for a key that
// prints nothing, its X key symbol.
struct ScanKey {
  SDL_Scancode scan;
  std::uint32_t kernelCode;
  std::uint32_t keysym;  // 0: the SDL key code's character
};

// A row with symbol 0 takes its symbol from SDL's key code, so the letter follows the keyboard
// layout while the key code follows the key's place. A scan code without a row keeps key code 0.
const ScanKey kScanKeys[] = {
    {SDL_SCANCODE_A, 30, 0},
    {SDL_SCANCODE_B, 48, 0},
    {SDL_SCANCODE_C, 46, 0},
    {SDL_SCANCODE_D, 32, 0},
    {SDL_SCANCODE_E, 18, 0},
    {SDL_SCANCODE_F, 33, 0},
    {SDL_SCANCODE_G, 34, 0},
    {SDL_SCANCODE_H, 35, 0},
    {SDL_SCANCODE_I, 23, 0},
    {SDL_SCANCODE_J, 36, 0},
    {SDL_SCANCODE_K, 37, 0},
    {SDL_SCANCODE_L, 38, 0},
    {SDL_SCANCODE_M, 50, 0},
    {SDL_SCANCODE_N, 49, 0},
    {SDL_SCANCODE_O, 24, 0},
    {SDL_SCANCODE_P, 25, 0},
    {SDL_SCANCODE_Q, 16, 0},
    {SDL_SCANCODE_R, 19, 0},
    {SDL_SCANCODE_S, 31, 0},
    {SDL_SCANCODE_T, 20, 0},
    {SDL_SCANCODE_U, 22, 0},
    {SDL_SCANCODE_V, 47, 0},
    {SDL_SCANCODE_W, 17, 0},
    {SDL_SCANCODE_X, 45, 0},
    {SDL_SCANCODE_Y, 21, 0},
    {SDL_SCANCODE_Z, 44, 0},
    {SDL_SCANCODE_1, 2, 0},
    {SDL_SCANCODE_2, 3, 0},
    {SDL_SCANCODE_3, 4, 0},
    {SDL_SCANCODE_4, 5, 0},
    {SDL_SCANCODE_5, 6, 0},
    {SDL_SCANCODE_6, 7, 0},
    {SDL_SCANCODE_7, 8, 0},
    {SDL_SCANCODE_8, 9, 0},
    {SDL_SCANCODE_9, 10, 0},
    {SDL_SCANCODE_0, 11, 0},
    {SDL_SCANCODE_MINUS, 12, 0},
    {SDL_SCANCODE_EQUALS, 13, 0},
    {SDL_SCANCODE_LEFTBRACKET, 26, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0},
    {SDL_SCANCODE_BACKSLASH, 43, 0},
    {SDL_SCANCODE_SEMICOLON, 39, 0},
    {SDL_SCANCODE_APOSTROPHE, 40, 0},
    {SDL_SCANCODE_GRAVE, 41, 0},
    {SDL_SCANCODE_COMMA, 51, 0},
    {SDL_SCANCODE_PERIOD, 52, 0},
    {SDL_SCANCODE_SLASH, 53, 0},
    {SDL_SCANCODE_SPACE, 57, 0x20},
    {SDL_SCANCODE_RETURN, 28, 0xff0d},
    {SDL_SCANCODE_KP_ENTER, 96, 0xff8d},
    {SDL_SCANCODE_ESCAPE, 1, 0xff1b},
    {SDL_SCANCODE_BACKSPACE, 14, 0xff08},
    {SDL_SCANCODE_TAB, 15, 0xff09},
    {SDL_SCANCODE_DELETE, 111, 0xffff},
    {SDL_SCANCODE_INSERT, 110, 0xff63},
    {SDL_SCANCODE_HOME, 102, 0xff50},
    {SDL_SCANCODE_END, 107, 0xff57},
    {SDL_SCANCODE_PAGEUP, 104, 0xff55},
    {SDL_SCANCODE_PAGEDOWN, 109, 0xff56},
    {SDL_SCANCODE_LEFT, 105, 0xff51},
    {SDL_SCANCODE_UP, 103, 0xff52},
    {SDL_SCANCODE_RIGHT, 106, 0xff53},
    {SDL_SCANCODE_DOWN, 108, 0xff54},
    {SDL_SCANCODE_LSHIFT, 42, 0xffe1},
    {SDL_SCANCODE_RSHIFT, 54, 0xffe2},
    {SDL_SCANCODE_LCTRL, 29, 0xffe3},
    {SDL_SCANCODE_RCTRL, 97, 0xffe4},
    {SDL_SCANCODE_CAPSLOCK, 58, 0xffe5},
    {SDL_SCANCODE_LALT, 56, 0xffe9},
    {SDL_SCANCODE_RALT, 100, 0xffea},
    {SDL_SCANCODE_LGUI, 125, 0xffeb},
    {SDL_SCANCODE_RGUI, 126, 0xffec},
    {SDL_SCANCODE_LANG1, 122, 0xff31},
    {SDL_SCANCODE_LANG2, 123, 0xff34},
    {SDL_SCANCODE_F1, 59, 0xffbe},
    {SDL_SCANCODE_F2, 60, 0xffbf},
    {SDL_SCANCODE_F3, 61, 0xffc0},
    {SDL_SCANCODE_F4, 62, 0xffc1},
    {SDL_SCANCODE_F5, 63, 0xffc2},
    {SDL_SCANCODE_F6, 64, 0xffc3},
    {SDL_SCANCODE_F7, 65, 0xffc4},
    {SDL_SCANCODE_F8, 66, 0xffc5},
    {SDL_SCANCODE_F9, 67, 0xffc6},
    {SDL_SCANCODE_F10, 68, 0xffc7},
    {SDL_SCANCODE_F11, 87, 0xffc8},
    {SDL_SCANCODE_F12, 88, 0xffc9},
};

// X's modifier bits of SDL's, and the one a modifier key sets itself.
constexpr std::uint32_t kShiftMask = 1u << 0, kLockMask = 1u << 1, kControlMask = 1u << 2, kMod1Mask = 1u << 3,
                        kMod2Mask = 1u << 4, kMod4Mask = 1u << 6;

// The Shift, Control, Alt and GUI masks of SDL cover the left and the right key, so either side
// sets the one X bit.
std::uint32_t ModifierState(std::uint16_t mod) {
  std::uint32_t state = 0;
  if (mod & KMOD_SHIFT) state |= kShiftMask;
  if (mod & KMOD_CAPS) state |= kLockMask;
  if (mod & KMOD_CTRL) state |= kControlMask;
  if (mod & KMOD_ALT) state |= kMod1Mask;
  if (mod & KMOD_NUM) state |= kMod2Mask;
  if (mod & KMOD_GUI) state |= kMod4Mask;
  return state;
}

std::uint32_t OwnModifierBit(SDL_Scancode scan) {
  switch (scan) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return kShiftMask;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return kControlMask;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return kMod1Mask;
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI: return kMod4Mask;
    default: return 0;
  }
}

// The key symbol of a text of one character (Latin-1 as itself, any other
// as X's Unicode key symbol); 0 for any other text.
std::uint32_t KeysymOfText(std::string_view text) {
  const std::u32string chars = Utf8ToCodePoints(text);
  if (chars.size() != 1) return 0;
  const char32_t c = chars[0];
  // U+00E9 stays 0xe9, while U+AC00 becomes 0x0100ac00, which KeysymText turns back into the same
  // character.
  return c < 0x100 ? c : 0x01000000 + c;
}

}  // namespace

bool RawKeyOfEvent(const SDL_Event& event, RawKey* key) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& msg = *event.syswm.msg;
  // Tested before the X11 branch, so simulated keys also work in a build or under a driver without
  // X. Each marker event takes the front key, hence the events must be read in the order they were
  // pushed.
  if (msg.subsystem == SDL_SYSWM_UNKNOWN && msg.msg.dummy == kSimulatedMarker) {
    if (g_simulated.empty()) return false;
    *key = g_simulated.front();
    g_simulated.pop_front();
    return true;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  if (msg.subsystem != SDL_SYSWM_X11) return false;
  // A copy, since XLookupString wants an event it may write to and the message is const. Only the
  // key symbol is used from the call; the text comes from PressText.
  XEvent x = msg.msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return false;
  KeySym keysym = NoSymbol;
  char latin1[8];
  XLookupString(&x.xkey, latin1, sizeof latin1, &keysym, nullptr);
  key->press = x.type == KeyPress;
  key->keysym = static_cast<std::uint32_t>(keysym);
  key->keycode = x.xkey.keycode;
  key->state = x.xkey.state;
  key->text = key->press ? PressText(key->keysym, key->state) : std::string();
  return true;
#else
  return false;
#endif
}

// The key is queued before its event and taken off again when SDL does not accept the event; a
// leftover key would shift every later pairing by one. Without SDL's event subsystem nothing
// happens.
void SimulateRawKey(const RawKey& key) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  g_simulated.push_back(key);
  SDL_SysWMmsg msg{};
  msg.subsystem = SDL_SYSWM_UNKNOWN;
  msg.msg.dummy = kSimulatedMarker;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg;
  if (SDL_PushEvent(&e) <= 0) g_simulated.pop_back();
}

RawKey RawKeyOfSdlKey(const SDL_KeyboardEvent& event, std::string_view text) {
  RawKey key;
  key.press = event.type == SDL_KEYDOWN;
  const SDL_Scancode scan = event.keysym.scancode;
  for (const ScanKey& k : kScanKeys)
    if (k.scan == scan) {
      // SDL_SCANCODE_A has kernel code 30 and so X key code 38.
      key.keycode = k.kernelCode + 8;
      key.keysym = k.keysym;
    }
  // Key codes of 0x100 and above are SDL's own numbers for keys without a character and would be
  // wrong as X symbols, so the symbol then stays 0.
  if (!key.keysym && event.keysym.sym > 0 && event.keysym.sym < 0x100) key.keysym = event.keysym.sym;
  // What the press typed wins over the key's plain character: Shift with A has the key code 'a'
  // (0x61) but the text "A", which gives 0x41. A release types nothing and keeps the plain symbol.
  if (const std::uint32_t typed = key.press ? KeysymOfText(text) : 0) key.keysym = typed;
  // SDL's state already holds what the event changed; X's is the state before it.
  key.state = ModifierState(event.keysym.mod);
  // Pressing Shift alone arrives with KMOD_SHIFT already set, so its bit is cleared and the state
  // is 0; releasing it arrives without the bit, which is put back.
  if (const std::uint32_t own = OwnModifierBit(scan)) key.state = key.press ? key.state & ~own : key.state | own;
  key.text = key.press ? std::string(text) : std::string();
  return key;
}

// The gap from 0x7f to 0x9f holds control characters and yields no text, as do function keys such
// as 0xff0d. Unicode symbols begin at 0x01000100 because Latin-1 has its direct form.
std::string KeysymText(std::uint32_t keysym) {
  char32_t c = 0;
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    c = keysym;
  else if (keysym >= 0x01000100 && keysym <= 0x0110ffff)
    c = keysym - 0x01000000;
  std::string out;
  if (c) AppendUtf8(c, &out);
  return out;
}

// Shift needs no test: the key symbol already has it applied.
std::string PressText(std::uint32_t keysym, std::uint32_t state) {
  return state & (kControlMask | kMod1Mask) ? std::string() : KeysymText(keysym);
}

// Both cases of a letter give the capital's code, so 'a' (0x61) gives 0x41. F12 is 0xffc9, 11 past
// F1, and gives VK_F1 + 11. Punctuation has no code here and gives 0.
int VirtualKeyFromKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return static_cast<int>(keysym);
  if (keysym >= 0xffbe && keysym <= 0xffc9) return VK_F1 + static_cast<int>(keysym - 0xffbe);
  for (const KeysymVk& k : kKeysymTable)
    if (k.keysym == keysym) return k.vk;
  return 0;
}

}  // namespace plat
