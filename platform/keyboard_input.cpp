/*
 * Keeps one down flag per virtual-key code and a single hook slot. SetKeyDown fills the table and
 * both state queries read it through IsDown, while the toggle bit comes from SDL's current
 * modifier state. OfferToKeyboardHook calls the hook directly, and its nonzero return reaches the
 * caller as true.
 */
#include "platform/keyboard_input.h"

#include "platform/process_reset.h"

#include <SDL.h>

#include <array>

namespace plat {
namespace {

std::array<bool, 256> g_down{};
HOOKPROC g_hook = nullptr;

// Generic modifier keys are down while either side is.
bool IsDown(int vk) {
  switch (vk) {
    case VK_SHIFT: return g_down[VK_SHIFT] || g_down[VK_LSHIFT] || g_down[VK_RSHIFT];
    case VK_CONTROL: return g_down[VK_CONTROL] || g_down[VK_LCONTROL] || g_down[VK_RCONTROL];
    case VK_MENU: return g_down[VK_MENU] || g_down[VK_LMENU] || g_down[VK_RMENU];
    default: return vk >= 0 && vk < 256 && g_down[vk];
  }
}

bool IsToggled(int vk) {
  const SDL_Keymod mod = SDL_GetModState();
  switch (vk) {
    case VK_CAPITAL: return mod & KMOD_CAPS;
    case VK_NUMLOCK: return mod & KMOD_NUM;
    case VK_SCROLL: return mod & KMOD_SCROLL;
    default: return false;
  }
}

}  // namespace

// The cast makes 0x8000 the sign bit, so a held key reads as negative: Caps Lock held and switched
// on gives 0x8001, which is -32767.
short GetKeyState(int vk) { return static_cast<short>((IsDown(vk) ? 0x8000 : 0) | (IsToggled(vk) ? 1 : 0)); }

short GetAsyncKeyState(int vk) { return static_cast<short>(IsDown(vk) ? 0x8000 : 0); }

void SetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) g_down[vk] = down;
}

// Clears the down flags alone; an installed hook stays.
void ClearKeyStates() { g_down.fill(false); }
const plat::ProcessReset kReset(plat::Floor::kPlatform, "keyboard_input", &ClearKeyStates);

// The procedure's own address serves as the handle, which UnhookWindowsHookEx compares with the
// hook now set.
HHOOK SetWindowsHookEx(HOOKPROC proc) {
  if (!proc || g_hook) return nullptr;
  g_hook = proc;
  return reinterpret_cast<HHOOK>(proc);
}

bool UnhookWindowsHookEx(HHOOK hook) {
  if (!hook || reinterpret_cast<HOOKPROC>(hook) != g_hook) return false;
  g_hook = nullptr;
  return true;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }

bool OfferToKeyboardHook(UINT message, const KBDLLHOOKSTRUCT& event) {
  if (!g_hook) return false;
  return g_hook(HC_ACTION, message, reinterpret_cast<LPARAM>(&event)) != 0;
}

}  // namespace plat
