#include "platform/input_method_choice.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/bounded_input_method.h"
#include "platform/fcitx_client.h"
#include "platform/ibus_client.h"
#include "platform/log_output.h"
#include "platform/process_reset.h"
#include "platform/xim_client.h"

namespace plat {
namespace {

// What IBUS_ADDRESS says while SDL's video starts: SDL 2.26 opens the
// variable's value as the daemon's address file, and this names none.
constexpr char kNoFileForSdl[] = "/dev/null/ibus-is-the-platform-s";

enum class Method { kNone, kIbus, kFcitx, kXim };

struct ChoiceState {
  Method takenFromSdl = Method::kNone;  // at the last start of SDL's video
  bool keysFromSdl = false;             // SDL's driver sends no raw keys (Wayland)
  std::unique_ptr<InputMethod> forTest;
  bool forTestKeysFromSdl = false;
};

ChoiceState g_choice;

void ResetTestHook() {
  g_choice.forTest.reset();
  g_choice.forTestKeysFromSdl = false;
}
const ProcessReset kReset(Floor::kPlatform, "input_method_choice", &ResetTestHook);

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL 2.26's own choice (SDL_ime.c) where it has a client of the method:
// fcitx when SDL_IM_MODULE is "fcitx", or when it names neither and
// XMODIFIERS names "@im=fcitx"; IBus otherwise. The platform serves it
// under SDL's X11 and Wayland drivers. Any other method that XMODIFIERS
// names (not "none") is an X input method, which only an X display serves.
Method Choice() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver && std::strncmp(driver, "x11", 3) != 0 && std::strncmp(driver, "wayland", 7) != 0)
    return Method::kNone;
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return Method::kNone;
  const char* module = std::getenv("SDL_IM_MODULE");
  if (module && std::strcmp(module, "fcitx") == 0) return Method::kFcitx;
  if (module && std::strcmp(module, "ibus") == 0) return Method::kIbus;
  const std::string named = XimNameOfModifiers(std::getenv("XMODIFIERS"));
  if (named == "fcitx") return Method::kFcitx;
  if (named.empty() || named == "ibus" || named == "none") return Method::kIbus;
  return Method::kXim;
}

void ReportXimOffX() {
  WriteLogLine("input method: XMODIFIERS=@im=" + XimNameOfModifiers(std::getenv("XMODIFIERS")) +
               " is an X input method, which only SDL's X11 driver reaches: "
               "run the game with SDL_VIDEODRIVER=x11 on an X display for it; keys stay Latin");
}

// Sets a variable for the length of SDL's start, and puts it back.
class ForTheStart {
 public:
  ForTheStart(const char* name, const char* value) : name_(name) {
    if (const char* previous = std::getenv(name)) saved_ = previous;
    setenv(name, value, 1);
  }
  ~ForTheStart() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ForTheStart(const ForTheStart&) = delete;
  ForTheStart& operator=(const ForTheStart&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// SDL takes IBus (not fcitx) and finds no daemon's address file, and its
// X input method is Xlib's own, with no server (as SDL sets for IBus).
bool StartVideoWithoutInputMethod() {
  const ForTheStart module("SDL_IM_MODULE", "ibus");
  const ForTheStart address("IBUS_ADDRESS", kNoFileForSdl);
  const ForTheStart modifiers("XMODIFIERS", "@im=none");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool InitVideoSubsystem() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  g_choice.takenFromSdl = Method::kNone;
  g_choice.keysFromSdl = false;
  const Method choice = Choice();
  if (choice == Method::kNone) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!StartVideoWithoutInputMethod()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver && std::strcmp(driver, "x11") == 0, wayland = driver && std::strcmp(driver, "wayland") == 0;
  if (x11 || (wayland && choice != Method::kXim)) {
    g_choice.takenFromSdl = choice;
    g_choice.keysFromSdl = wayland;
    return true;
  }
  if (choice == Method::kXim) ReportXimOffX();
  // Another driver (offscreen, KMS) keeps SDL's own input method.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void TakeInputMethodLocale() {
  if (Choice() == Method::kXim) TakeLocaleForXim();
}

OwnInputMethod MakeOwnInputMethod(SDL_Window* window) {
  if (g_choice.forTest) return {std::move(g_choice.forTest), g_choice.forTestKeysFromSdl};
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
  switch (g_choice.takenFromSdl) {
    case Method::kIbus:
      return {std::make_unique<BoundedInputMethod>(std::make_unique<IbusClient>()), g_choice.keysFromSdl};
    case Method::kFcitx:
      return {std::make_unique<BoundedInputMethod>(std::make_unique<FcitxClient>()), g_choice.keysFromSdl};
    case Method::kXim:
      if (!window) break;
      return {std::make_unique<BoundedInputMethod>(std::make_unique<XimClient>(window)), false};
    case Method::kNone: break;
  }
  return {};
}

void SetInputMethodForTest(std::unique_ptr<InputMethod> method, bool keysFromSdl) {
  g_choice.forTest = std::move(method);
  g_choice.forTestKeysFromSdl = keysFromSdl;
}

}  // namespace plat
