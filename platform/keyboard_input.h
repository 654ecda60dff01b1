#pragma once
// The live key state and the low-level keyboard hook. The state is kept by
// the input translation from the key and button events it sees, so a key
// is down from its press to its release. The hook sees every key event
// before it becomes a message and may swallow it.

#include "platform/win_types.h"

namespace plat {

// High bit (0x8000) set while the key is down; low bit the toggle state of
// Caps Lock, Num Lock and Scroll Lock.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
void SetKeyDown(int vk, bool down);
void ClearKeyStates();

// One hook at a time; a second install while one is set fails.
HHOOK SetWindowsHookEx(HOOKPROC proc);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers one key event to the installed hook; true when it was swallowed.
bool OfferToKeyboardHook(UINT message, const KBDLLHOOKSTRUCT& event);

}  // namespace plat
