#pragma once
// Which input method the platform serves itself (input_method.h). SDL
// 2.26 talks to IBus and fcitx itself, but drops the keys an engine hands
// back through IBus's ForwardKeyEvent (ibus-hangul's use-event-forwarding,
// on by default: Enter, BackSpace, space and digits in Hangul mode), and
// hands fcitx's commits over only after all the keys it took in one go (a
// space typed after a syllable comes before it). So on an X display the
// platform takes the input method SDL would take: SDL's video starts with
// none, and the platform's own client of that input method
// (ibus_client.h, fcitx_client.h) answers the raw keys. An X input method
// that XMODIFIERS names (uim's, say) SDL takes with no preedit and with its
// keys out of order: the platform's own XIM client (xim_client.h) serves
// it. Other video drivers keep SDL's.

#include <memory>

#include "platform/input_method.h"

namespace plat {

// SDL's video subsystem; on an X display started without an input method
// of SDL's (for the length of the call SDL_IM_MODULE says "ibus",
// IBUS_ADDRESS names no file: SDL reads that variable as the daemon's
// address file, and XMODIFIERS says "@im=none"), so that the platform's own
// client is the only one. Every start of SDL's video goes through here.
bool InitVideoSubsystem();

// The platform's own client of the input method that SDL 2.26 would have
// taken (IBus, or fcitx when SDL_IM_MODULE is "fcitx" or, when it names
// neither, XMODIFIERS names "@im=fcitx"; an X input method when XMODIFIERS
// names another, not "none"), not yet connected, once InitVideoSubsystem
// started SDL's X11 driver; else null.
std::unique_ptr<InputMethod> MakeOwnInputMethod();

// Test hook: the next MakeOwnInputMethod returns this one (null: back to
// the real choice).
void SetInputMethodForTest(std::unique_ptr<InputMethod> method);

}  // namespace plat
