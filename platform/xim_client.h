#pragma once
// An X input method of the platform's own (input_method.h), taken when
// XMODIFIERS names one (@im=NAME) that is neither IBus nor fcitx: its
// server (uim-xim, say) through Xlib's XIM, on a connection to the display
// of its own (bounded_x_display.h), so that SDL's event pump never hands
// the keys to it. Composition is on the spot: the server's preedit comes
// through callbacks (start, draw, caret, done) and shows in the edit; no
// status is drawn (a server without on-the-spot preedit draws its own).
//
// A key is filtered and answered while the call waits briefly for what the
// server sends back, in its order: the preedit, commits (Xlib hands them
// as key events of key code 0) and the keys it lets through (handed back).
// What comes later is taken at the next call or Poll. Every call is bounded:
// a server that does not answer in time loses the connection (the shown
// preedit is committed, the key goes the plain path), and a fresh one is
// tried again later. The input method opens off the main thread, under a
// UTF-8 locale that Xlib knows (the environment's, else C.UTF-8), which the
// program's LC_CTYPE names for that time only. What cannot be served (no
// such locale, no server, a server that does not answer) is logged once.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/input_method.h"
#include "platform/preedit_text.h"

namespace plat {

class BoundedXDisplay;

class XimClient : public InputMethod {
 public:
  // How long a key waits for what it brings, and for a quiet spell that
  // ends the wait sooner; every other call's bound; opening's; the first
  // wait before another try, which doubles while the server stays silent.
  static constexpr int kKeyBoundMs = 50, kQuietMs = 8, kCallBoundMs = 100, kOpenBoundMs = 2000;
  static constexpr int kRetryMs = 2000, kMaxRetryMs = 60000;

  XimClient();
  ~XimClient() override;
  XimClient(const XimClient&) = delete;
  XimClient& operator=(const XimClient&) = delete;

  // Starts opening the input method (false until it is open).
  bool Connect() override;
  bool Connected() const override;
  bool ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) override;
  void Focus(bool in, std::vector<ImeEvent>* events) override;
  void Reset(std::vector<ImeEvent>* events) override;
  void SetCursorRect(int x, int y, int width, int height) override;
  void Poll(std::vector<ImeEvent>* events) override;

  // Xlib's callbacks (xim_client.cpp).
  void PreeditDraw(int first, int length, const void* text);
  void PreeditDone();
  void ServerGone() { serverGone_ = true; }

 private:
  struct Ic;  // the Xlib side
  enum class Failure { kNone, kNoLocale, kNoServer, kNoStyle, kSilent, kGone };

  void StartOpening();
  void OpenOnWorker(Ic& o);
  void FinishOpening();
  void CloseIc(std::unique_ptr<Ic> ic);
  // The connection is given up: the shown preedit is committed.
  void Drop(Failure why);
  void Failed(Failure why);
  void Report(Failure why);
  // Runs Xlib calls on the connection within `boundMs`; false (and the
  // connection dropped) when they did not end in time or the server went.
  template <class Call>
  bool Bounded(int boundMs, Call&& call);
  // What came: Xlib's queue, through its filter (callbacks, commits and
  // handed-back keys to pending_); the count of events read.
  int TakeQueued();
  void TakeKeyEvent(const void* xkey);
  // What comes until `deadline`, or until a quiet spell of kQuietMs.
  void Drain(std::chrono::steady_clock::time_point deadline);
  void ApplySpot();
  void CommitShown(const char* returned);
  void Hand(std::vector<ImeEvent>* events);

  std::string name_;  // the method's name in XMODIFIERS
  std::unique_ptr<Ic> ic_, opening_;
  std::thread opener_;
  std::atomic<bool> opened_{false}, serverGone_{false};
  std::optional<std::string> savedLocale_;
  bool wanted_ = false;
  Failure reported_ = Failure::kNone;
  int silentTries_ = 0;
  std::chrono::steady_clock::time_point retryAt_{};
  std::optional<std::pair<int, int>> spot_;  // the caret, in screen pixels
  PreeditText preedit_;
  std::vector<ImeEvent> pending_;  // what the server sent, in its order
};

// The input method's name in XMODIFIERS ("@im=NAME"; empty: none named).
std::string XimNameOfModifiers(const char* modifiers);

}  // namespace plat
