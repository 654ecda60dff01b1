#pragma once
// The input method beside the input translation (input_translation.h): a
// client that takes the window system's raw key events before SDL's key
// and text events of them (input_key_path.h), and the key helpers it needs.
// Which method serves, input_method_choice.h says; one on a bus is asked
// from a thread of its own (bounded_input_method.h), so that no call waits
// for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
struct SDL_KeyboardEvent;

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

// What an input method sent while it took a key, or between keys, in the
// order it sent it.
struct ImeEvent {
  enum class Kind { kCommit, kPreedit, kForward };
  Kind kind = Kind::kCommit;
  std::string utf8;  // the commit, or the preedit (empty: none shown)
  RawKey key;        // a key handed back (kForward)
};

// What became of a key given to an input method: it used the key, let it
// through, has not answered yet (AwaitedKey tells later), or cannot answer
// (it stopped answering, or went away): the key then acts as without an
// input method, after what was shown is committed.
enum class KeyAnswer { kUsed, kPassed, kAwaited, kUnanswered };

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  // Connects when it is not connected; true while it is. False while no
  // input method answers (none runs, it went away or stopped answering).
  virtual bool Connect() = 0;
  virtual bool Connected() const = 0;
  // What became of the key; what the method sent on the way is appended
  // to `events`.
  virtual KeyAnswer ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) = 0;
  // The answer to the key that ProcessKey left kAwaited, once it came
  // (kAwaited while it has not), with what the method sent before it. A
  // method that answers every key at once never leaves one awaited.
  virtual KeyAnswer AwaitedKey(std::vector<ImeEvent>*) { return KeyAnswer::kPassed; }
  // What the method sends while it takes a focus change or a reset is
  // dropped: the client committed what was shown itself.
  virtual void Focus(bool in) = 0;
  // Drops what is being composed.
  virtual void Reset() = 0;
  // Where the candidates go, in screen pixels.
  virtual void SetCursorRect(int x, int y, int width, int height) = 0;
  // What it sent since the last call.
  virtual void Poll(std::vector<ImeEvent>* events) = 0;
  // From another thread: ends a call that waits for the method, and every
  // later one at once (the client is going away).
  virtual void Interrupt() {}
};

// The key event inside a window-system event of SDL's (SDL_SYSWMEVENT of
// an X display), or a simulated one; false for every other event.
bool RawKeyOfEvent(const SDL_Event& event, RawKey* key);
// Test hook: a raw key placed in SDL's queue as a window-system event, as
// the X display would send it before the key events SDL makes of it.
void SimulateRawKey(const RawKey& key);
// The raw key of one of SDL's key events, where the window system sends
// none (SDL's Wayland driver): the key symbol of the press's text (UTF-8,
// the text SDL makes of it) or of its key, the X key code of its scan
// code, the X modifier state before the event.
RawKey RawKeyOfSdlKey(const SDL_KeyboardEvent& event, std::string_view text);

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
