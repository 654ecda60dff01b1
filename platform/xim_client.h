#pragma once
// An X input method of the platform's own (input_method.h), taken when
// XMODIFIERS names one (@im=NAME) that is neither IBus nor fcitx: its
// server (uim-xim, say) through Xlib's XIM, on a connection to the display
// of its own (bounded_x_display.h), so that SDL's event pump never hands
// the keys to it. Composition is on the spot: the server's preedit comes
// through callbacks (start, draw, caret, done) and shows in the edit; no
// status is drawn (a server without on-the-spot preedit draws its own).
//
// It is asked from a thread of its own (bounded_input_method.h), which
// makes every call on its connection, from the opening to the close; the
// frame never waits for it. A key is filtered and answered while the call
// waits briefly for what the server sends back, in its order: the preedit,
// commits (Xlib hands them as key events of key code 0) and the keys it
// lets through (handed back). What comes later is taken at the next call or
// Poll. A server that is stopped holds the call until it runs again, so
// its context, and the mode in it, stays; one that has not answered within
// kServerBoundMs, or has gone, loses the connection, and a fresh one is
// tried again later. Xlib's XIM needs LC_CTYPE to be a UTF-8 locale that X
// knows: the program takes one once, before any thread of its own starts
// (TakeInputMethodLocale, input_method_choice.h). What cannot be served (no such locale, no server, a
// server that does not answer) is logged once.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_method.h"
#include "platform/preedit_text.h"

struct SDL_Window;

namespace plat {

class BoundedXDisplay;

class XimClient : public InputMethod {
 public:
  // How long one call may wait for the server before it counts as gone: a
  // stop longer than any the player makes on purpose, since the frame does
  // not wait for it.
  static constexpr int kServerBoundMs = 30000;
  // How long a key waits for what it brings, and for a quiet spell that
  // ends the wait sooner.
  static constexpr int kKeyWaitMs = 50, kQuietMs = 8;
  // The first wait before another try once the server did not answer or
  // went away, which doubles while it stays so.
  static constexpr int kRetryMs = 2000, kMaxRetryMs = 60000;

  // Takes the X display and window of the game's `window`, on the thread
  // that made it.
  explicit XimClient(SDL_Window* window);
  ~XimClient() override;
  XimClient(const XimClient&) = delete;
  XimClient& operator=(const XimClient&) = delete;

  bool Connect() override;
  bool Connected() const override;
  KeyAnswer ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) override;
  void Focus(bool in) override;
  void Reset() override;
  void SetCursorRect(int x, int y, int width, int height) override;
  void Poll(std::vector<ImeEvent>* events) override;
  // Shuts the connection's socket: the call that waits ends at once.
  void Interrupt() override;

  // Xlib's callbacks (xim_client.cpp).
  void PreeditDraw(int first, int length, const void* text);
  void PreeditDone();
  void ServerGone() { serverGone_ = true; }

 private:
  struct Ic;  // the Xlib side
  enum class Failure { kNone, kNoWindow, kNoLocale, kNoServer, kNoStyle, kSilent, kGone };

  // The input method and its context on the connection.
  Failure Open(Ic& o);
  void Close(std::unique_ptr<Ic> ic);
  // The connection is given up (the client commits what was shown).
  void Drop(Failure why);
  void Failed(Failure why);
  void Report(Failure why);
  // The connection that Interrupt shuts.
  void SetLive(BoundedXDisplay* display);
  // Runs Xlib calls on the connection within its bound; false (and the
  // connection dropped) when they did not end or the server went.
  template <class Call>
  bool Bounded(Call&& call);
  // What came: Xlib's queue, through its filter (callbacks, commits and
  // handed-back keys to pending_); the count of events read.
  int TakeQueued();
  void TakeKeyEvent(const void* xkey);
  // What comes until `deadline`, or until a quiet spell of kQuietMs.
  void Drain(std::chrono::steady_clock::time_point deadline);
  void ApplySpot();
  // What the server sent while it took a focus change or a reset.
  void DropWhatCame();
  void Hand(std::vector<ImeEvent>* events);

  const std::string name_;  // the method's name in XMODIFIERS
  std::string displayName_;
  unsigned long window_ = 0;  // the game's X window; 0: none
  std::unique_ptr<Ic> ic_;
  bool serverGone_ = false;
  bool focused_ = false;  // the context has the focus
  Failure reported_ = Failure::kNone;
  int silentTries_ = 0;
  std::chrono::steady_clock::time_point retryAt_{};
  std::optional<std::pair<int, int>> spot_;  // the caret, in screen pixels
  PreeditText preedit_;
  std::vector<ImeEvent> pending_;  // what the server sent, in its order

  std::atomic<bool> interrupted_{false};
  std::mutex liveLock_;  // Interrupt comes from another thread
  BoundedXDisplay* live_ = nullptr;
};

// The input method's name in XMODIFIERS ("@im=NAME"; empty: none named).
std::string XimNameOfModifiers(const char* modifiers);

// LC_CTYPE for the X input method from here on, on the main thread before
// any other thread starts: the environment's when it is UTF-8 and X
// knows it (the server takes a client of a locale it serves), else
// C.UTF-8; else it stays as it was, and the client logs that it cannot
// serve. Nothing else in the program reads LC_CTYPE for its own text.
void TakeLocaleForXim();

}  // namespace plat
