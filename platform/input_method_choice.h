#pragma once
// Which input method the platform serves itself (input_method.h). SDL
// 2.26 talks to IBus and fcitx itself, but drops the keys an engine hands
// back through IBus's ForwardKeyEvent (ibus-hangul's use-event-forwarding,
// on by default: Enter, BackSpace, space and digits in Hangul mode), and
// hands fcitx's commits over only after all the keys it took in one go (a
// space typed after a syllable comes before it); under its Wayland driver
// it reaches neither (it speaks only the compositor's text-input protocol,
// which weston lacks and which needs an input method in the compositor).
// So under SDL's X11 and Wayland drivers the platform takes the input
// method SDL would take: SDL's video starts with none, and the platform's
// own client of that input method (ibus_client.h, fcitx_client.h), asked
// from a thread of its own (bounded_input_method.h), answers the keys: X's
// raw key events, or under Wayland SDL's key events. An X input method
// that XMODIFIERS names (uim's, say) SDL takes with no preedit and with its
// keys out of order: on an X display the platform's own XIM client
// (xim_client.h) serves it, from a thread of its own too. Other video
// drivers keep SDL's.

#include <memory>

#include "platform/input_method.h"

struct SDL_Window;

namespace plat {

// SDL's video subsystem; on an X display started without an input method
// of SDL's (for the length of the call SDL_IM_MODULE says "ibus",
// IBUS_ADDRESS names no file: SDL reads that variable as the daemon's
// address file, and XMODIFIERS says "@im=none"), so that the platform's
// own client is the only one. Every start of SDL's video goes through
// here.
bool InitVideoSubsystem();

// LC_CTYPE a UTF-8 locale when the environment names an X input method,
// whose Xlib reads the process's locale (xim_client.h). Called once by
// main's first line, before any other thread starts: setlocale is not
// safe beside threads that use the locale. SDL's video start sets the
// locale back to it after its own moment.
void TakeInputMethodLocale();

// The platform's own client of the input method that SDL 2.26 would have
// taken (IBus, or fcitx when SDL_IM_MODULE is "fcitx" or, when it names
// neither, XMODIFIERS names "@im=fcitx"), or of the X input method that
// XMODIFIERS names otherwise (not "none"; on X only, for the game's
// `window`), not yet connected, once InitVideoSubsystem started SDL's X11
// or Wayland driver; else null.
struct OwnInputMethod {
  std::unique_ptr<InputMethod> method;
  bool keysFromSdl = false;  // no raw keys come (Wayland): SDL's key events go to it
};
OwnInputMethod MakeOwnInputMethod(SDL_Window* window);

// Test hook: the next MakeOwnInputMethod returns this one (null: back to
// the real choice).
void SetInputMethodForTest(std::unique_ptr<InputMethod> method, bool keysFromSdl = false);

}  // namespace plat
