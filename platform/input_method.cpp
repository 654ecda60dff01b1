#include "platform/input_method.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "platform/codepage.h"
#include "platform/fcitx_client.h"
#include "platform/ibus_client.h"
#include "platform/process_reset.h"
#include "platform/win_types.h"
#include "platform/xim_client.h"

namespace plat {
namespace {

// What IBUS_ADDRESS says while SDL's video starts: SDL 2.26 opens the
// variable's value as the daemon's address file, and this names none.
constexpr char kNoFileForSdl[] = "/dev/null/ibus-is-the-platform-s";
constexpr int kSimulatedMarker = 0x1b05;

enum class Method { kNone, kIbus, kFcitx, kXim };

struct MethodState {
  Method takenFromSdl = Method::kNone;  // at the last start of SDL's video
  std::unique_ptr<InputMethod> forTest;
  std::deque<RawKey> simulated;
};

MethodState g_method;

void ResetTestHooks() {
  g_method.forTest.reset();
  g_method.simulated.clear();
}
const ProcessReset kReset(Floor::kPlatform, "input_method", &ResetTestHooks);

// SDL 2.26's own choice (SDL_ime.c) where it has a client of the method:
// fcitx when SDL_IM_MODULE is "fcitx", or when it names neither and
// XMODIFIERS names "@im=fcitx"; IBus otherwise. Any other method that
// XMODIFIERS names (not "none") is an X input method. Only SDL's X11 driver
// gives the platform the raw keys.
Method Choice() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver && std::strncmp(driver, "x11", 3) != 0) return Method::kNone;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return Method::kNone;
  const char* module = std::getenv("SDL_IM_MODULE");
  if (module && std::strcmp(module, "fcitx") == 0) return Method::kFcitx;
  if (module && std::strcmp(module, "ibus") == 0) return Method::kIbus;
  const std::string named = XimNameOfModifiers(std::getenv("XMODIFIERS"));
  if (named == "fcitx") return Method::kFcitx;
  return named.empty() || named == "ibus" || named == "none" ? Method::kIbus : Method::kXim;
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
// X input method is Xlib's own (no server), as SDL itself does for IBus.
bool StartVideoWithoutInputMethod() {
  const ForTheStart module("SDL_IM_MODULE", "ibus");
  const ForTheStart address("IBUS_ADDRESS", kNoFileForSdl);
  const ForTheStart modifiers("XMODIFIERS", "@im=none");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

struct KeysymVk {
  std::uint32_t keysym;
  int vk;
};

const KeysymVk kKeysymTable[] = {
    {0xff08, VK_BACK},    {0xff09, VK_TAB},     {0xff0d, VK_RETURN}, {0xff8d, VK_RETURN}, {0xff1b, VK_ESCAPE},
    {0xffff, VK_DELETE},  {0xff50, VK_HOME},    {0xff51, VK_LEFT},   {0xff52, VK_UP},     {0xff53, VK_RIGHT},
    {0xff54, VK_DOWN},    {0xff55, VK_PRIOR},   {0xff56, VK_NEXT},   {0xff57, VK_END},    {0xff63, VK_INSERT},
    {0x0020, VK_SPACE},   {0xff31, VK_HANGUL},  {0xff34, VK_HANJA},  {0xffe1, VK_SHIFT},  {0xffe2, VK_SHIFT},
    {0xffe3, VK_CONTROL}, {0xffe4, VK_CONTROL}, {0xffe9, VK_MENU},   {0xffea, VK_MENU},
};

}  // namespace

bool InitVideoSubsystem() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  g_method.takenFromSdl = Method::kNone;
  const Method choice = Choice();
  if (choice == Method::kNone) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!StartVideoWithoutInputMethod()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) {
    g_method.takenFromSdl = choice;
    return true;
  }
  // Another driver sends no raw keys: it keeps SDL's own input method.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::unique_ptr<InputMethod> MakeOwnInputMethod() {
  if (g_method.forTest) return std::move(g_method.forTest);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  switch (g_method.takenFromSdl) {
    case Method::kIbus: return std::make_unique<IbusClient>();
    case Method::kFcitx: return std::make_unique<FcitxClient>();
    case Method::kXim: return std::make_unique<XimClient>();
    case Method::kNone: break;
  }
  return nullptr;
}

void SetInputMethodForTest(std::unique_ptr<InputMethod> method) { g_method.forTest = std::move(method); }

bool RawKeyOfEvent(const SDL_Event& event, RawKey* key) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& msg = *event.syswm.msg;
  if (msg.subsystem == SDL_SYSWM_UNKNOWN && msg.msg.dummy == kSimulatedMarker) {
    if (g_method.simulated.empty()) return false;
    *key = g_method.simulated.front();
    g_method.simulated.pop_front();
    return true;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  if (msg.subsystem != SDL_SYSWM_X11) return false;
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

void SimulateRawKey(const RawKey& key) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  g_method.simulated.push_back(key);
  SDL_SysWMmsg msg{};
  msg.subsystem = SDL_SYSWM_UNKNOWN;
  msg.msg.dummy = kSimulatedMarker;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg;
  if (SDL_PushEvent(&e) <= 0) g_method.simulated.pop_back();
}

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

std::string PressText(std::uint32_t keysym, std::uint32_t state) {
  constexpr std::uint32_t kControlMask = 1u << 2, kAltMask = 1u << 3;
  return state & (kControlMask | kAltMask) ? std::string() : KeysymText(keysym);
}

int VirtualKeyFromKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return static_cast<int>(keysym);
  if (keysym >= 0xffbe && keysym <= 0xffc9) return VK_F1 + static_cast<int>(keysym - 0xffbe);
  for (const KeysymVk& k : kKeysymTable)
    if (k.keysym == keysym) return k.vk;
  return 0;
}

}  // namespace plat
