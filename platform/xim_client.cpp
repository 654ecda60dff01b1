/*
 * Drives an Xlib input method over a private display connection and turns what it sends into a
 * queue of preedit, commit and forwarded-key events. Connect builds the connection, method and
 * context; later Xlib work goes through Bounded, which drops the connection when a call does not
 * end or the server vanishes. Filtering an event may run the callbacks, which append to pending_,
 * and ProcessKey and Poll hand that queue over. Failed sets the time before which Connect will not
 * try again. Interrupt shares just the live_ pointer, under its lock, and the interrupted_ flag
 * with the other calls.
 */
#include "platform/xim_client.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <langinfo.h>
#include <poll.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/bounded_x_display.h"
#include "platform/log_output.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// Styles are compared as whole values, so an offer that adds another preedit or status bit does
// not match.
constexpr XIMStyle kOnTheSpot = XIMPreeditCallbacks | XIMStatusNothing;
// A server without on-the-spot preedit draws its own, apart from the edit.
constexpr XIMStyle kServerDrawn = XIMPreeditNothing | XIMStatusNothing;

// The client data is the `this` pointer that Open puts into the callback records, so the context
// must be closed before the client dies; the destructor does that.
XimClient* Client(XPointer data) { return reinterpret_cast<XimClient*>(data); }

// No bound on the preedit's length: the edit shows what fits.
int OnPreeditStart(XIC, XPointer, XPointer) { return -1; }

// Xlib passes the context as the first argument of preedit callbacks, though the callback type
// declares an XIM; it goes unused here.
void OnPreeditDraw(XIM, XPointer client, XPointer data) {
  const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
  if (draw) Client(client)->PreeditDraw(draw->chg_first, draw->chg_length, draw->text);
}

// The edit keeps its caret at the end.
void OnPreeditCaret(XIM, XPointer, XPointer) {}

void OnPreeditDone(XIM, XPointer client, XPointer) { Client(client)->PreeditDone(); }

// Just sets a flag, because Xlib is still inside the call that reports the loss. Bounded sees the
// flag once that call has ended and tears down then.
void OnServerGone(XIM, XPointer client, XPointer) { Client(client)->ServerGone(); }

// On the spot where the server offers it, else drawn by the server.
XIMStyle ChosenStyle(const XIMStyles* styles) {
  // Offers may come in any order: server-drawn, on-the-spot, server-drawn yields on-the-spot,
  // since the last no longer replaces it. No list or no match yields 0.
  XIMStyle style = 0;
  for (unsigned short i = 0; styles && i < styles->count_styles; ++i) {
    const XIMStyle offered = styles->supported_styles[i];
    if (offered == kOnTheSpot || (offered == kServerDrawn && style != kOnTheSpot)) style = offered;
  }
  return style;
}

// Reads the LC_CTYPE in force at the moment of the call, so it has to follow setlocale.
bool LocaleServesXim() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && XSupportsLocale(); }

// Whole milliseconds, rounded down, and 0 for a time already past.
int MsUntil(Clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

}  // namespace

// The input context and what it stands on.
struct XimClient::Ic {
  // The method and context are raw handles that this struct's destruction does not release; Close
  // frees them while the display is still open.
  std::unique_ptr<BoundedXDisplay> display;
  Window root = 0;
  XIM im = nullptr;
  XIC ic = nullptr;
  XICCallback start{};
  XIMCallback draw{}, caret{}, done{}, gone{};

  ::Display* X() const { return display->Display(); }
};

// "@im=uim@x=1" gives "uim"; a null string or one without "@im=" gives an empty name.
std::string XimNameOfModifiers(const char* modifiers) {
  const char* at = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
  if (!at) return {};
  const std::string rest = at + 4;
  return rest.substr(0, rest.find('@'));
}

void TakeLocaleForXim() {
  // Copied, because a later setlocale may overwrite the string it returned.
  const std::string was = std::setlocale(LC_CTYPE, nullptr);
  for (const char* name : {"", "C.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) && LocaleServesXim()) return;
  // A rejected candidate may already have been set, so the earlier locale has to be put back.
  std::setlocale(LC_CTYPE, was.c_str());
}

// Keeps the display's name rather than SDL's connection, since Connect opens its own. An early
// return leaves window_ 0, which Connect reports as kNoWindow. SDL needs info.version filled in
// before the query.
XimClient::XimClient(SDL_Window* window) : name_(XimNameOfModifiers(std::getenv("XMODIFIERS"))) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  displayName_ = DisplayString(info.info.x11.display);
  window_ = info.info.x11.window;
}

XimClient::~XimClient() { Drop(Failure::kNone); }

bool XimClient::Connect() {
  if (Connected()) return true;
  // Before retryAt_ this fails at once, so frequent calls cost little while the server is away.
  if (interrupted_ || Clock::now() < retryAt_) return false;
  if (!window_ || !LocaleServesXim()) {
    Failed(window_ ? Failure::kNoLocale : Failure::kNoWindow);
    return false;
  }
  auto opened = std::make_unique<Ic>();
  opened->display = std::make_unique<BoundedXDisplay>(displayName_.c_str(), kServerBoundMs);
  // Published before Open, so that Interrupt can cut short the wait for a server that does not
  // answer.
  SetLive(opened->display.get());
  const Failure failure = Open(*opened);
  if (failure != Failure::kNone) {
    // Close comes before Failed because it reads serverGone_, which Failed clears; the other way
    // round it would free handles that Xlib has already freed.
    Close(std::move(opened));
    Failed(failure);
    return false;
  }
  ic_ = std::move(opened);
  // A new context has no focus yet; the next key or Focus(true) gives it.
  focused_ = false;
  reported_ = Failure::kNone;
  silentTries_ = 0;
  return true;
}

bool XimClient::Connected() const { return ic_ && !ic_->display->Broken() && !serverGone_; }

// Fills `o` step by step, so that after a failure Close can release whatever part was made.
XimClient::Failure XimClient::Open(Ic& o) {
  ::Display* x = o.X();
  if (!x) return Failure::kNoServer;
  o.root = DefaultRootWindow(x);
  const std::string modifiers = "@im=" + name_;
  // XOpenIM picks the server by these modifiers, so they must be set first.
  XSetLocaleModifiers(modifiers.c_str());
  XIM im = nullptr;
  if (!o.display->Run([&] { im = XOpenIM(x, nullptr, nullptr, nullptr); })) return Failure::kSilent;
  if (!im) return Failure::kNoServer;
  o.im = im;
  const auto self = reinterpret_cast<XPointer>(this);
  o.gone = {self, &OnServerGone};
  // The start callback returns a value, the allowed length, and so has the XICCallback type unlike
  // the others.
  o.start = {self, &OnPreeditStart};
  o.draw = {self, &OnPreeditDraw};
  o.caret = {self, &OnPreeditCaret};
  o.done = {self, &OnPreeditDone};
  XIMStyle style = 0;
  if (!o.display->Run([&] {
        XSetIMValues(im, XNDestroyCallback, &o.gone, nullptr);
        XIMStyles* styles = nullptr;
        XGetIMValues(im, XNQueryInputStyle, &styles, nullptr);
        style = ChosenStyle(styles);
        if (styles) XFree(styles);
      }))
    return Failure::kSilent;
  if (!style) return Failure::kNoStyle;
  XVaNestedList preedit =
      XVaCreateNestedList(0, XNPreeditStartCallback, &o.start, XNPreeditDrawCallback, &o.draw, XNPreeditCaretCallback,
                          &o.caret, XNPreeditDoneCallback, &o.done, nullptr);
  const Window window = window_;
  XIC ic = nullptr;
  const bool answered = o.display->Run([&] {
    if (style == kOnTheSpot)
      ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, window, XNFocusWindow, window, XNPreeditAttributes,
                     preedit, nullptr);
    else
      ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, window, XNFocusWindow, window, nullptr);
  });
  // The list is needed just while the context is created, and is freed whichever style was used.
  XFree(preedit);
  o.ic = ic;
  if (!answered) return Failure::kSilent;
  return ic ? Failure::kNone : Failure::kNoStyle;
}

void XimClient::Close(std::unique_ptr<Ic> ic) {
  if (!ic) return;
  // After the server went, Xlib has freed the context and the method.
  if (ic->display->Display() && !ic->display->Broken() && !serverGone_)
    ic->display->Run([&] {
      if (ic->ic) XDestroyIC(ic->ic);
      if (ic->im) XCloseIM(ic->im);
    });
  // Withdrawn before the display is destroyed, so that Interrupt cannot reach a dead object.
  SetLive(nullptr);
  ic.reset();
}

void XimClient::SetLive(BoundedXDisplay* display) {
  const std::lock_guard<std::mutex> lock(liveLock_);
  live_ = display;
  // Interrupt sets its flag before taking the lock. If it ran before a connection was published,
  // it found nothing to shut, and this line shuts the newcomer instead.
  if (live_ && interrupted_) live_->Shut();
}

void XimClient::Interrupt() {
  interrupted_ = true;
  const std::lock_guard<std::mutex> lock(liveLock_);
  if (live_) live_->Shut();
}

// Events already in pending_ survive, so ProcessKey and Poll can still hand them over after a
// loss. With kNone, as in the destructor, nothing is logged and no retry is set.
void XimClient::Drop(Failure why) {
  preedit_.Clear();
  Close(std::move(ic_));
  serverGone_ = false;
  if (why != Failure::kNone) Failed(why);
}

void XimClient::Failed(Failure why) {
  if (!interrupted_) Report(why);
  serverGone_ = false;
  int waitMs = kRetryMs;
  // Consecutive silent or gone failures wait 2, 4, 8, 16 and 32 s; the next shift gives 64 s,
  // capped to 60. The limit of 5 keeps the shift small however long this lasts, and a successful
  // Connect resets the count.
  if (why == Failure::kSilent || why == Failure::kGone)
    waitMs = std::min(kRetryMs << std::min(silentTries_++, 5), kMaxRetryMs);
  if (why == Failure::kNoLocale || why == Failure::kNoWindow) waitMs = kMaxRetryMs;
  retryAt_ = Clock::now() + std::chrono::milliseconds(waitMs);
}

void XimClient::Report(Failure why) {
  // A repeated failure is logged once; Connect clears reported_ on success, so a later loss is
  // logged again.
  if (why == reported_) return;
  reported_ = why;
  const std::string method = "XMODIFIERS=@im=" + name_;
  switch (why) {
    case Failure::kNone: return;
    case Failure::kNoWindow:
      WriteLogLine("input method: the game's window is no X window, so " + method +
                   " cannot serve it; keys stay Latin");
      return;
    case Failure::kNoLocale:
      WriteLogLine("input method: " + method +
                   " needs a UTF-8 locale that X supports, and neither the environment's "
                   "nor C.UTF-8 is one: make one (localedef) and set LANG to it, e.g. ko_KR.UTF-8; keys stay Latin");
      return;
    case Failure::kNoServer:
      WriteLogLine("input method: no XIM server answers for " + method +
                   ": start the method's XIM bridge (uim-xim for uim) or set XMODIFIERS=@im=ibus; keys stay Latin");
      return;
    case Failure::kNoStyle:
      WriteLogLine("input method: the XIM server of " + method +
                   " offers no input style without a status window; "
                   "keys stay Latin");
      return;
    case Failure::kSilent:
      WriteLogLine("input method: the XIM server of " + method +
                   " did not answer in time; keys stay Latin until it does");
      return;
    case Failure::kGone:
      WriteLogLine("input method: the XIM server of " + method + " went away; keys stay Latin until it is back");
      return;
  }
}

// When this returns false ic_ is null or unusable, so callers must not touch it afterwards. A call
// that ended still counts as failed if the server's loss was reported during it.
template <class Call>
bool XimClient::Bounded(Call&& call) {
  if (!Connected()) return false;
  const bool ended = ic_->display->Run(std::forward<Call>(call));
  if (ended && !serverGone_) return true;
  Drop(ended ? Failure::kGone : Failure::kSilent);
  return false;
}

// Dereferences ic_ and talks to the server, so call it inside Bounded. Events other than keys that
// the filter leaves are discarded.
int XimClient::TakeQueued() {
  ::Display* x = ic_->X();
  int read = 0;
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
    // Filtered events count too, so that input method traffic without a visible result still
    // restarts Drain's quiet spell.
    ++read;
    if (XFilterEvent(&event, None)) continue;
    if (event.type == KeyPress || event.type == KeyRelease) TakeKeyEvent(&event.xkey);
  }
  return read;
}

// Xlib hands a commit as a key press of key code 0 whose lookup is the
// text; any other key event is one the server let through.
void XimClient::TakeKeyEvent(const void* xkey) {
  XKeyEvent key = *static_cast<const XKeyEvent*>(xkey);
  ImeEvent event;
  if (key.type == KeyPress && key.keycode == 0) {
    char small[64];
    KeySym keysym = NoSymbol;
    Status status = 0;
    int n = Xutf8LookupString(ic_->ic, &key, small, sizeof small, &keysym, &status);
    std::string text(small, n > 0 && status != XBufferOverflow ? n : 0);
    // On overflow n is the size needed: a commit of 100 bytes does not fit `small`, so the text is
    // resized to 100 and looked up again.
    if (status == XBufferOverflow && n > 0) {
      text.resize(static_cast<std::size_t>(n));
      n = Xutf8LookupString(ic_->ic, &key, text.data(), n, &keysym, &status);
      text.resize(n > 0 && status != XBufferOverflow ? n : 0);
    }
    if (status == XLookupChars || status == XLookupBoth) {
      if (!text.empty()) pending_.push_back({ImeEvent::Kind::kCommit, text, {}});
      return;
    }
    // A lookup that gives a keysym without text goes on as a forwarded key; one that gives nothing
    // is dropped.
    if (status != XLookupKeySym) return;
    event.key.keysym = static_cast<std::uint32_t>(keysym);
  } else {
    char latin1[8];
    KeySym keysym = NoSymbol;
    // Wanted for the keysym under the key's modifiers; the Latin-1 bytes are ignored and PressText
    // supplies the text.
    XLookupString(&key, latin1, sizeof latin1, &keysym, nullptr);
    event.key.keysym = static_cast<std::uint32_t>(keysym);
  }
  event.kind = ImeEvent::Kind::kForward;
  event.key.press = key.type == KeyPress;
  event.key.keycode = key.keycode;
  event.key.state = key.state;
  event.key.text = event.key.press ? PressText(event.key.keysym, event.key.state) : std::string();
  pending_.push_back(std::move(event));
}

// With nothing arriving this ends after about 8 ms. Each batch of events restarts those 8 ms, but
// the wait does not go on past the deadline, which ProcessKey sets 50 ms after it starts.
void XimClient::Drain(Clock::time_point deadline) {
  auto quietFrom = Clock::now();
  while (Connected()) {
    int read = 0;
    if (!Bounded([&] { read = TakeQueued(); })) return;
    const auto now = Clock::now();
    if (read > 0) quietFrom = now;
    const auto quietEnd = quietFrom + std::chrono::milliseconds(kQuietMs);
    const auto until = std::min(quietEnd, deadline);
    if (now >= until) return;
    // Events already in Xlib's queue would not make the socket readable; TakeQueued has just
    // emptied that queue, so polling the socket suffices.
    pollfd readable{ConnectionNumber(ic_->X()), POLLIN, 0};
    // At least 1 ms, because MsUntil rounds a remainder of 0.4 ms down to 0 and the loop would
    // spin until the time was up.
    poll(&readable, 1, std::max(MsUntil(until), 1));
  }
}

// The server sends a change to a range, not the whole preedit. Wide text is measured by its length
// field, multibyte text by its terminating zero.
void XimClient::PreeditDraw(int first, int length, const void* text) {
  const auto* t = static_cast<const XIMText*>(text);
  if (!t || !t->string.multi_byte)
    preedit_.Change(first, length, std::string_view());
  else if (t->encoding_is_wchar)
    preedit_.Change(first, length, std::u32string(t->string.wide_char, t->string.wide_char + t->length));
  else
    preedit_.Change(first, length, std::string_view(t->string.multi_byte));
  // Queues the whole preedit after the change, so the receiver need not track ranges.
  pending_.push_back({ImeEvent::Kind::kPreedit, preedit_.Utf8(), {}});
}

void XimClient::PreeditDone() {
  preedit_.Clear();
  pending_.push_back({ImeEvent::Kind::kPreedit, std::string(), {}});
}

// Clears the queue even when the caller passes no list, so old events do not turn up in a later
// call.
void XimClient::Hand(std::vector<ImeEvent>* events) {
  if (events) events->insert(events->end(), pending_.begin(), pending_.end());
  pending_.clear();
}

KeyAnswer XimClient::ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) {
  // Key code 0 marks a commit in Xlib, so it must not be sent as a real key.
  if (!Connected() || key.keycode == 0) return KeyAnswer::kPassed;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kKeyWaitMs);
  bool used = false;
  if (Bounded([this] { TakeQueued(); })) {  // what came before the key
    // The key arrives as a RawKey, not from this connection, so an X event is built by hand for
    // the filter.
    XEvent event{};
    XKeyEvent& x = event.xkey;
    x.type = key.press ? KeyPress : KeyRelease;
    x.window = window_;
    x.root = ic_->root;
    x.time = CurrentTime;
    x.state = key.state;
    x.keycode = key.keycode;
    x.same_screen = True;
    x.display = ic_->X();
    // A key comes to the window that has the focus, ahead of SDL's word
    // of it (which comes a moment later): Xlib filters keys only for a
    // context that has the focus.
    const bool focus = !focused_;
    focused_ = true;
    auto filter = [&] {
      if (focus) XSetICFocus(ic_->ic);
      used = XFilterEvent(&event, window_);
    };
    // A key the filter did not take brings no reply to wait for.
    if (Bounded(filter) && used) Drain(deadline);
  }
  Hand(events);
  // Tested before `used`: if the connection fell while draining, the key counts as unanswered even
  // though the filter took it.
  if (!Connected()) return KeyAnswer::kUnanswered;
  return used ? KeyAnswer::kUsed : KeyAnswer::kPassed;
}

void XimClient::Focus(bool in) {
  // Keys gave it the focus already (ProcessKey): a second focus would
  // end what they compose.
  if (in == focused_) return;
  // Recorded even when unconnected; Connect sets it back to false for a new context.
  focused_ = in;
  Bounded([this, in] {
    if (in)
      XSetICFocus(ic_->ic);
    else
      XUnsetICFocus(ic_->ic);
  });
  DropWhatCame();
}

// Whether or not a preedit came yet: the server may be composing one. A
// server that still composes when the context loses the focus commits it
// then and waits for the reply that Xlib sends only for a focused context.
void XimClient::Reset() {
  Bounded([this] {
    // The reset returns the unfinished text, which is freed and not committed.
    if (char* returned = Xutf8ResetIC(ic_->ic)) XFree(returned);
  });
  preedit_.Clear();
  DropWhatCame();
}

// Reads the late events through the filter before clearing, or they would be handed over with the
// next key.
void XimClient::DropWhatCame() {
  Bounded([this] { TakeQueued(); });
  pending_.clear();
}

void XimClient::SetCursorRect(int x, int y, int, int height) {
  // The bottom left of the caret: y 20 with height 16 gives 36. The width is not used.
  spot_ = std::make_pair(x, y + height);
  ApplySpot();
}

// The spot is the caret's baseline in the focus window: the server puts
// its candidates there.
void XimClient::ApplySpot() {
  if (!spot_ || !Connected()) return;
  const Window window = window_;
  Bounded([this, window] {
    int x = 0, y = 0;
    Window child = 0;
    // Turns screen pixels into window coordinates: with the window at (100, 50), the point (110,
    // 86) becomes (10, 36).
    XTranslateCoordinates(ic_->X(), ic_->root, window, spot_->first, spot_->second, &x, &y, &child);
    XPoint spot{static_cast<short>(x), static_cast<short>(y)};
    // The list holds the address of `spot`, which must therefore live until XSetICValues returns.
    XVaNestedList attributes = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(ic_->ic, XNPreeditAttributes, attributes, nullptr);
    XFree(attributes);
  });
}

// Takes what is there without Drain's wait, and still hands over earlier events if the connection
// is lost.
void XimClient::Poll(std::vector<ImeEvent>* events) {
  Bounded([this] { TakeQueued(); });
  Hand(events);
}

}  // namespace plat
