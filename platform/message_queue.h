#pragma once
// The thread's message queue and its windows: window handles with their
// procedures, posted and sent messages, PeekMessage-style removal,
// translation, dispatch, timers and keyboard focus. Message sources (the
// SDL event pump, the socket poller) register a pump that PeekMessage runs
// on every call, so the loop never waits. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/win_types.h"

namespace plat {

// What a kind of window keeps beside its procedure (an edit control's
// text); it lives and dies with its window.
class WindowData {
 public:
  virtual ~WindowData() = default;
};

HWND CreateWindowHandle(WNDPROC proc, HWND parent = nullptr, std::unique_ptr<WindowData> data = nullptr);
// Destroys the window, its data and its timers; queued messages for it are
// dropped. A focused window leaves the focus empty.
void DestroyWindowHandle(HWND hwnd);
// The data the window was created with, or null.
WindowData* GetWindowData(HWND hwnd);
bool IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False for a window that is gone, or when 10,000 posted messages wait.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the message pumps, then takes the oldest posted message, or else a
// due timer's WM_TIMER. False when there is nothing.
bool PeekMessage(MSG* out, bool remove = true);

// A key or character message is posted and not yet taken.
bool IsKeyMessageQueued();
// Key presses of Backspace, Tab, Enter and Escape post their WM_CHAR
// (printable characters arrive as WM_CHAR from text input).
void TranslateMessage(const MSG& msg);
// Hands the message to its window's procedure, or a WM_TIMER with a
// callback to the callback.
LRESULT DispatchMessage(const MSG& msg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Tests see which messages a window procedure leaves to the default one;
// an empty observer stops that.
void SetDefWindowProcObserver(std::function<void(const MSG&)> observer);

// A timer of `hwnd` with `id`; an existing one is replaced. With no window
// a new id is chosen and returned. The callback (or the window procedure
// when null) receives WM_TIMER.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc);
bool KillTimer(HWND hwnd, UINT_PTR id);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Told of every change of the focus (also to none when the focused window
// is destroyed), after it took effect. One listener; an empty one removes it.
using FocusListener = std::function<void(HWND lost, HWND gained)>;
void SetFocusListener(FocusListener listener);

int AddMessagePump(std::function<void()> pump);
void RemoveMessagePump(int id);

std::size_t PendingMessageCount();
// Forgets every window, message, timer, pump and the focus listener (tests).
void ResetMessageQueue();

}  // namespace plat
