/*
 * Checks which keys the keyboard lock swallows, first by asking ShouldSwallow directly and then by
 * offering events to the installed hook. The hook and the key state are global, so the second test
 * puts both back.
 */
#include "client/core/keyboard_util.h"

#include <gtest/gtest.h>

#include "platform/keyboard_input.h"

namespace {
// The event carries Alt in its flags but has no flag for Ctrl, which is why ShouldSwallow takes
// Ctrl as a separate argument.
KBDLLHOOKSTRUCT Event(int vk, bool alt) {
  KBDLLHOOKSTRUCT e;
  e.vkCode = static_cast<DWORD>(vk);
  e.flags = alt ? LLKHF_ALTDOWN : 0;
  return e;
}
}  // namespace

TEST(KeyboardLock, SwallowTable) {
  struct {
    int vk;
    bool alt, ctrl, swallowed;
  } cases[] = {
      {VK_ESCAPE, false, true, true}, {VK_ESCAPE, false, false, false}, {VK_ESCAPE, true, false, true},
      {VK_TAB, true, false, true},    {VK_TAB, false, false, false},    {VK_F4, true, false, true},
      {VK_F4, false, false, false},   {VK_LWIN, false, false, true},    {VK_RWIN, false, false, true},
      {VK_F10, false, false, true},   {VK_F12, false, false, true},     {VK_F11, false, false, false},
      {'A', true, true, false},       {VK_RETURN, true, false, false},
  };
  for (auto c : cases)
    EXPECT_EQ(gKeyBoardUtil::ShouldSwallow(Event(c.vk, c.alt), c.ctrl), c.swallowed)
        << c.vk << " alt " << c.alt << " ctrl " << c.ctrl;
}

TEST(KeyboardLock, HookInstallsOnceAndSwallowsThroughTheInputPath) {
  gKeyBoardUtil& lock = gKeyBoardUtil::GetInstance();
  lock.SetHook(1);
  // A repeated SetHook(1) must not need a second removal: the single SetHook(0) below ends the
  // swallowing.
  lock.SetHook(1);
  EXPECT_TRUE(lock.IsHooked());
  EXPECT_TRUE(plat::OfferToKeyboardHook(WM_KEYDOWN, Event(VK_F12, false)));
  plat::SetKeyDown(VK_CONTROL, true);  // Ctrl+Shift+Esc arrives as Esc with Ctrl held
  EXPECT_TRUE(plat::OfferToKeyboardHook(WM_KEYDOWN, Event(VK_ESCAPE, false)));
  // With Ctrl released the same Esc passes, so the held key made the difference.
  plat::SetKeyDown(VK_CONTROL, false);
  EXPECT_FALSE(plat::OfferToKeyboardHook(WM_KEYDOWN, Event(VK_ESCAPE, false)));
  lock.SetHook(0);
  EXPECT_FALSE(lock.IsHooked());
  EXPECT_FALSE(plat::OfferToKeyboardHook(WM_KEYDOWN, Event(VK_F12, false)));
}
