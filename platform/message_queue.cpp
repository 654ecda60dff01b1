/*
 * Keeps windows, posted messages, timers, pumps and the focus in one shared state. PeekMessage
 * runs the pumps first, so whatever they post can be handed out by the same call, then takes the
 * oldest posted message, and turns to timers only when none is waiting. DispatchMessage goes on to
 * the window's procedure through SendMessage, which calls it at once and bypasses the queue.
 */
#include "platform/message_queue.h"

#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "platform/clock.h"
#include "platform/process_reset.h"

struct HWND__ {
  WNDPROC proc;
  HWND parent;
  std::unique_ptr<plat::WindowData> data;
};

namespace plat {
namespace {

struct Timer {
  UINT interval;
  TIMERPROC proc;
  DWORD due;
};

// The windows map owns the window objects, and a handle is simply the address of its object. That
// is why a handle must be looked up here before it is dereferenced.
struct QueueState {
  std::map<HWND, std::unique_ptr<HWND__>> windows;
  std::deque<MSG> posted;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  std::map<int, std::function<void()>> pumps;
  int nextPump = 1;
  UINT_PTR nextTimerId = 1;
  HWND focus = nullptr;
  FocusListener focusListener;
};

// Immortal, so windows released during exit still find it.
QueueState& State() {
  static QueueState* state = new QueueState;
  return *state;
}

// A posted message past this many waiting is refused (as Windows refuses
// one past its 10,000), so that no flood grows the queue without end.
constexpr std::size_t kMaxPosted = 10000;

bool Post(const MSG& msg) {
  std::deque<MSG>& posted = State().posted;
  if (posted.size() >= kMaxPosted) return false;
  posted.push_back(msg);
  return true;
}

// Signed difference so that the 32-bit clock's wrap keeps the order.
bool IsDue(DWORD due, DWORD now) { return static_cast<std::int32_t>(now - due) >= 0; }

// A due timer becomes a message only when asked for, and among several due ones the lowest window
// and id pair wins. With remove set, the next due time counts from now: a 100 ms timer due at 1000
// but taken at 1250 is next due at 1350, and the missed ticks are dropped.
bool TakeDueTimer(MSG* out, bool remove) {
  QueueState& s = State();
  const DWORD now = TimeGetTime();
  for (auto& [key, timer] : s.timers) {
    if (!IsDue(timer.due, now)) continue;
    *out = MSG{key.first, WM_TIMER, key.second, reinterpret_cast<LPARAM>(timer.proc), now};
    if (remove) timer.due = now + timer.interval;
    return true;
  }
  return false;
}

// The new focus is stored before the listener runs, so GetFocus already gives the new window
// inside it. Setting the same focus again notifies nobody.
void ChangeFocus(HWND hwnd) {
  QueueState& s = State();
  HWND old = s.focus;
  s.focus = hwnd;
  if (old != hwnd && s.focusListener) {
    const FocusListener listener = s.focusListener;  // it may replace itself
    listener(old, hwnd);
  }
}

}  // namespace

HWND CreateWindowHandle(WNDPROC proc, HWND parent, std::unique_ptr<WindowData> data) {
  auto w = std::make_unique<HWND__>(HWND__{proc, parent, std::move(data)});
  HWND h = w.get();
  State().windows[h] = std::move(w);
  return h;
}

// Queued messages and timers go with the window, so none is handed out later for a freed handle.
// The focus is cleared while the window still exists, so the listener can still read the old
// window's data.
void DestroyWindowHandle(HWND hwnd) {
  QueueState& s = State();
  if (!s.windows.count(hwnd)) return;
  std::erase_if(s.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(s.timers, [&](const auto& t) { return t.first.first == hwnd; });
  if (s.focus == hwnd) ChangeFocus(nullptr);
  s.windows.erase(hwnd);
}

WindowData* GetWindowData(HWND hwnd) { return IsWindow(hwnd) ? hwnd->data.get() : nullptr; }

bool IsWindow(HWND hwnd) { return hwnd && State().windows.count(hwnd) > 0; }

HWND GetParent(HWND hwnd) { return IsWindow(hwnd) ? hwnd->parent : nullptr; }

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd) || !hwnd->proc) return 0;
  return hwnd->proc(hwnd, message, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !IsWindow(hwnd)) return false;
  return Post(MSG{hwnd, message, wParam, lParam, TimeGetTime()});
}

bool PeekMessage(MSG* out, bool remove) {
  QueueState& s = State();
  // A pump may add or remove pumps: find the next one by id each time.
  for (auto it = s.pumps.begin(); it != s.pumps.end();) {
    const int id = it->first;
    // Copied so that a pump that removes itself does not destroy the function being run.
    auto pump = it->second;
    pump();
    it = s.pumps.upper_bound(id);
  }
  if (!s.posted.empty()) {
    *out = s.posted.front();
    if (remove) s.posted.pop_front();
    return true;
  }
  return TakeDueTimer(out, remove);
}

bool IsKeyMessageQueued() {
  for (const MSG& msg : State().posted)
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) return true;
  return false;
}

// The character goes to the back of the queue, behind messages already waiting, and keeps the
// key's time and lParam.
void TranslateMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  const int vk = static_cast<int>(msg.wParam);
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
    const UINT charMsg = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    Post(MSG{msg.hwnd, charMsg, static_cast<WPARAM>(vk), msg.lParam, msg.time});
  }
}

LRESULT DispatchMessage(const MSG& msg) {
  // TakeDueTimer put the timer's procedure in lParam; when it is set, the window's own procedure
  // is not called.
  if (msg.message == WM_TIMER && msg.lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
    return 0;
  }
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

namespace {
std::function<void(const MSG&)> g_defWindowProcObserver;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_defWindowProcObserver) g_defWindowProcObserver(MSG{hwnd, message, wParam, lParam});
  return 0;
}

void SetDefWindowProcObserver(std::function<void(const MSG&)> observer) {
  g_defWindowProcObserver = std::move(observer);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc) {
  QueueState& s = State();
  if (hwnd && !IsWindow(hwnd)) return 0;
  // Without a window the caller's id is ignored, so the returned one must be kept for KillTimer.
  // With a window, reusing an id replaces that timer and restarts its interval.
  if (!hwnd) id = s.nextTimerId++;
  s.timers[{hwnd, id}] = Timer{intervalMs, proc, TimeGetTime() + intervalMs};
  return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) { return State().timers.erase({hwnd, id}) > 0; }

HWND SetFocus(HWND hwnd) {
  HWND old = State().focus;
  // An unknown handle leaves the focus as it is, and the current focus is still returned.
  if (!hwnd || IsWindow(hwnd)) ChangeFocus(hwnd);
  return old;
}

HWND GetFocus() { return State().focus; }

void SetFocusListener(FocusListener listener) { State().focusListener = std::move(listener); }

int AddMessagePump(std::function<void()> pump) {
  QueueState& s = State();
  const int id = s.nextPump++;
  s.pumps[id] = std::move(pump);
  return id;
}

void RemoveMessagePump(int id) { State().pumps.erase(id); }

std::size_t PendingMessageCount() { return State().posted.size(); }

// Frees the windows without telling the focus listener, which is dropped too. The DefWindowProc
// observer is held outside this state and stays set.
void ResetMessageQueue() { State() = QueueState{}; }
const plat::ProcessReset kReset(plat::Floor::kPlatform, "message_queue", &ResetMessageQueue);

}  // namespace plat
