#pragma once
// The input method beside the input translation (input_translation.h).
//
// SDL 2.26 talks to IBus and fcitx itself, but drops the keys an engine
// hands back through IBus's ForwardKeyEvent (ibus-hangul's
// use-event-forwarding, on by default: Enter, BackSpace, space and digits
// in Hangul mode), and hands fcitx's commits over only after all the keys
// it took in one go (a space typed after a syllable comes before it). So
// on an X display the platform takes the input method SDL would take: SDL's
// video starts with none (InitVideoSubsystem), the window system's raw key
// events come to the translation as RawKey, and the platform's own client
// of that input method (ibus_client.h, fcitx_client.h) answers them in
// their order, when they are translated. Other video drivers keep SDL's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace plat {

// One key event as the window system saw it, before any input method:
// the X key symbol (Shift and Caps Lock applied), the X key code, the X
// modifier state before the event, and the text SDL makes of a press
// without an input method (UTF-8; empty for a key that types nothing).
struct RawKey {
  bool press = true;
  std::uint32_t keysym = 0;
  std::uint32_t keycode = 0;
  std::uint32_t state = 0;
  std::string text;
};

// What an input method sent while it took a key or a focus change, in the
// order it sent it.
struct ImeEvent {
  enum class Kind { kCommit, kPreedit, kForward };
  Kind kind = Kind::kCommit;
  std::string utf8;  // the commit, or the preedit (empty: none shown)
  RawKey key;        // a key handed back (kForward)
};

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  // False while no input method answers (none runs, or it went away).
  virtual bool Connect() = 0;
  virtual bool Connected() const = 0;
  // Whether the input method used the key; what it sent on the way is
  // appended to `events`.
  virtual bool ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) = 0;
  virtual void Focus(bool in, std::vector<ImeEvent>* events) = 0;
  // Drops what is being composed.
  virtual void Reset(std::vector<ImeEvent>* events) = 0;
  // Where the candidates go, in screen pixels.
  virtual void SetCursorRect(int x, int y, int width, int height) = 0;
  // What it sent since the last call.
  virtual void Poll(std::vector<ImeEvent>* events) = 0;
};

// SDL's video subsystem; on an X display started without an input method
// of SDL's (for the length of the call SDL_IM_MODULE says "ibus" and
// IBUS_ADDRESS names no file: SDL reads that variable as the daemon's
// address file), so that the platform's own client is the only one. Every
// start of SDL's video goes through here.
bool InitVideoSubsystem();

// The platform's own client of the input method that SDL 2.26 would have
// taken (IBus, or fcitx when SDL_IM_MODULE is "fcitx" or, without it,
// XMODIFIERS names "@im=fcitx"), not yet connected, once
// InitVideoSubsystem started SDL's X11 driver; else null.
std::unique_ptr<InputMethod> MakeOwnInputMethod();

// Test hook: the next MakeOwnInputMethod returns this one (null: back to
// the real choice).
void SetInputMethodForTest(std::unique_ptr<InputMethod> method);

// The key event inside a window-system event of SDL's (SDL_SYSWMEVENT of
// an X display), or a simulated one; false for every other event.
bool RawKeyOfEvent(const SDL_Event& event, RawKey* key);
// Test hook: a raw key placed in SDL's queue as a window-system event, as
// the X display would send it before the key events SDL makes of it.
void SimulateRawKey(const RawKey& key);

// The X key symbol's character as UTF-8: Latin-1 and Unicode key symbols
// that print; empty for every other.
std::string KeysymText(std::uint32_t keysym);
// What a press types without an input method: the key symbol's character
// unless Control or Alt is held.
std::string PressText(std::uint32_t keysym, std::uint32_t state);
// The virtual-key code of an X key symbol (0: none), for a key an input
// method hands back that is not the key it took.
int VirtualKeyFromKeysym(std::uint32_t keysym);

}  // namespace plat
