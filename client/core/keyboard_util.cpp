/*
 * Locks the keyboard by installing a low-level hook and having the game window grab the keyboard;
 * Unlock undoes both. HookProc asks ShouldSwallow about each key event and passes the rest down
 * the hook chain. SetWindow must come before Lock for the grab to find its window. Lock and Unlock
 * do nothing unless IsWindowsNT holds.
 */
#include "client/core/keyboard_util.h"

#include "client/core/reset_for_test.h"
#include "client/core/system.h"
#include "platform/gl_window.h"
#include "platform/keyboard_input.h"
#include "platform/process_reset.h"

namespace {
HHOOK g_hook = nullptr;
}

gKeyBoardUtil& gKeyBoardUtil::GetInstance() { return gProcessWide<gKeyBoardUtil>(); }

void gKeyBoardUtil::ResetForTest() {
  // Unlock needs the window handle held by the object, so it must run before the rebuild.
  GetInstance().Unlock();
  RebuildInPlace(GetInstance());
}
const plat::ProcessReset kReset(plat::Floor::kCore, "gKeyBoardUtil", &gKeyBoardUtil::ResetForTest);

void gKeyBoardUtil::Lock(int bringToFront) {
  if (!gSystem::IsWindowsNT()) return;
  SetHook(1);
  if (plat::GLWindow* window = plat::GLWindow::FromHandle(m_hWnd)) window->GrabKeyboard(true);
  if (bringToFront && m_hWnd) plat::SetForegroundWindow(m_hWnd);
}

void gKeyBoardUtil::Unlock() {
  if (!gSystem::IsWindowsNT()) return;
  SetHook(0);
  if (plat::GLWindow* window = plat::GLWindow::FromHandle(m_hWnd)) window->GrabKeyboard(false);
}

void gKeyBoardUtil::SetHook(int install) {
  // Repeated locks install one hook, and an unlock without a hook does nothing. If installing
  // returns null, the next lock tries again.
  if (install && !g_hook) {
    g_hook = plat::SetWindowsHookEx(&gKeyBoardUtil::HookProc);
  } else if (!install && g_hook) {
    plat::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
}

bool gKeyBoardUtil::IsHooked() const { return g_hook != nullptr; }

bool gKeyBoardUtil::ShouldSwallow(const KBDLLHOOKSTRUCT& event, bool ctrlHeld) {
  const int vk = static_cast<int>(event.vkCode);
  // The event's flags carry the state of Alt but not of Ctrl, which is why the caller passes
  // ctrlHeld.
  const bool alt = (event.flags & LLKHF_ALTDOWN) != 0;
  if (vk == VK_ESCAPE && ctrlHeld) return true;  // Start menu
  if (alt && (vk == VK_TAB || vk == VK_ESCAPE || vk == VK_F4)) return true;
  return vk == VK_LWIN || vk == VK_RWIN || vk == VK_F10 || vk == VK_F12;
}

LRESULT gKeyBoardUtil::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The high bit means that the key is down now.
    const bool ctrl = (plat::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    // A nonzero result without a call to the next hook is what swallows the key.
    if (ShouldSwallow(*event, ctrl)) return 1;
  }
  return plat::CallNextHookEx(g_hook, code, wParam, lParam);
}
