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

constexpr int kSimulatedMarker = 0x1b05;

// The raw keys that tests placed in SDL's queue, in their order.
std::deque<RawKey> g_simulated;

void ForgetSimulatedKeys() { g_simulated.clear(); }
const ProcessReset kReset(Floor::kPlatform, "input_method", &ForgetSimulatedKeys);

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

bool RawKeyOfEvent(const SDL_Event& event, RawKey* key) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& msg = *event.syswm.msg;
  if (msg.subsystem == SDL_SYSWM_UNKNOWN && msg.msg.dummy == kSimulatedMarker) {
    if (g_simulated.empty()) return false;
    *key = g_simulated.front();
    g_simulated.pop_front();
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
  g_simulated.push_back(key);
  SDL_SysWMmsg msg{};
  msg.subsystem = SDL_SYSWM_UNKNOWN;
  msg.msg.dummy = kSimulatedMarker;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg;
  if (SDL_PushEvent(&e) <= 0) g_simulated.pop_back();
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
