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
#include <cwchar>
#include <utility>

#include "platform/bounded_x_display.h"
#include "platform/log_output.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

constexpr XIMStyle kOnTheSpot = XIMPreeditCallbacks | XIMStatusNothing;
// A server without on-the-spot preedit draws its own, apart from the edit.
constexpr XIMStyle kServerDrawn = XIMPreeditNothing | XIMStatusNothing;

XimClient* Client(XPointer data) { return reinterpret_cast<XimClient*>(data); }

// No bound on the preedit's length: the edit shows what fits.
int OnPreeditStart(XIC, XPointer, XPointer) { return -1; }

void OnPreeditDraw(XIM, XPointer client, XPointer data) {
  const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
  if (draw) Client(client)->PreeditDraw(draw->chg_first, draw->chg_length, draw->text);
}

// The edit keeps its caret at the end.
void OnPreeditCaret(XIM, XPointer, XPointer) {}

void OnPreeditDone(XIM, XPointer client, XPointer) { Client(client)->PreeditDone(); }

void OnServerGone(XIM, XPointer client, XPointer) { Client(client)->ServerGone(); }

// A UTF-8 locale that Xlib knows as LC_CTYPE: the environment's, else
// C.UTF-8.
bool TakeUtf8Locale() {
  for (const char* name : {"", "C.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && XSupportsLocale())
      return true;
  return false;
}

int MsUntil(Clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

}  // namespace

// The input context and what it stands on; filled by the opening thread.
struct XimClient::Ic {
  std::string displayName;
  Window window = 0, root = 0;
  std::unique_ptr<BoundedXDisplay> display;
  XIM im = nullptr;
  XIC ic = nullptr;
  XICCallback start{};
  XIMCallback draw{}, caret{}, done{}, gone{};
  Failure failure = Failure::kNone;

  ::Display* X() const { return display->Display(); }
};

std::string XimNameOfModifiers(const char* modifiers) {
  const char* at = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
  if (!at) return {};
  const std::string rest = at + 4;
  return rest.substr(0, rest.find('@'));
}

XimClient::XimClient() : name_(XimNameOfModifiers(std::getenv("XMODIFIERS"))) {}

XimClient::~XimClient() {
  FinishOpening();  // the opening's own bound ends it
  Drop(Failure::kNone);
}

bool XimClient::Connect() {
  wanted_ = true;
  if (opened_) FinishOpening();
  if (Connected()) return true;
  if (!opener_.joinable() && Clock::now() >= retryAt_) StartOpening();
  return false;
}

bool XimClient::Connected() const { return ic_ && !ic_->display->Broken() && !serverGone_; }

void XimClient::StartOpening() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) window = SDL_GetKeyboardFocus();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  savedLocale_ = std::setlocale(LC_CTYPE, nullptr);
  if (!TakeUtf8Locale()) {
    std::setlocale(LC_CTYPE, savedLocale_->c_str());
    savedLocale_.reset();
    Failed(Failure::kNoLocale);
    return;
  }
  XSetLocaleModifiers("");  // XMODIFIERS
  opening_ = std::make_unique<Ic>();
  opening_->displayName = DisplayString(info.info.x11.display);
  opening_->window = info.info.x11.window;
  opened_ = false;
  opener_ = std::thread([this] {
    OpenOnWorker(*opening_);
    opened_ = true;
  });
}

void XimClient::OpenOnWorker(Ic& o) {
  o.display = std::make_unique<BoundedXDisplay>(o.displayName.c_str());
  ::Display* x = o.X();
  o.failure = Failure::kNoServer;
  if (!x) return;
  o.root = DefaultRootWindow(x);
  XIM im = nullptr;
  if (!o.display->Run(kOpenBoundMs, [&] { im = XOpenIM(x, nullptr, nullptr, nullptr); })) {
    o.failure = Failure::kSilent;
    return;
  }
  if (!im) return;
  o.im = im;
  const auto self = reinterpret_cast<XPointer>(this);
  o.gone = {self, &OnServerGone};
  o.start = {self, &OnPreeditStart};
  o.draw = {self, &OnPreeditDraw};
  o.caret = {self, &OnPreeditCaret};
  o.done = {self, &OnPreeditDone};
  XIMStyles* styles = nullptr;
  if (!o.display->Run(kOpenBoundMs, [&] {
        XSetIMValues(im, XNDestroyCallback, &o.gone, nullptr);
        XGetIMValues(im, XNQueryInputStyle, &styles, nullptr);
      })) {
    o.failure = Failure::kSilent;
    return;
  }
  XIMStyle style = 0;
  for (unsigned short i = 0; styles && i < styles->count_styles; ++i) {
    const XIMStyle offered = styles->supported_styles[i];
    if (offered == kOnTheSpot || (offered == kServerDrawn && style != kOnTheSpot)) style = offered;
  }
  if (styles) XFree(styles);
  o.failure = Failure::kNoStyle;
  if (!style) return;
  XVaNestedList preedit =
      XVaCreateNestedList(0, XNPreeditStartCallback, &o.start, XNPreeditDrawCallback, &o.draw, XNPreeditCaretCallback,
                          &o.caret, XNPreeditDoneCallback, &o.done, nullptr);
  XIC ic = nullptr;
  const bool answered = o.display->Run(kOpenBoundMs, [&] {
    if (style == kOnTheSpot)
      ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, o.window, XNFocusWindow, o.window, XNPreeditAttributes,
                     preedit, nullptr);
    else
      ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, o.window, XNFocusWindow, o.window, nullptr);
  });
  XFree(preedit);
  o.ic = ic;
  o.failure = !answered ? Failure::kSilent : ic ? Failure::kNone : Failure::kNoStyle;
}

void XimClient::FinishOpening() {
  if (!opener_.joinable()) return;
  opener_.join();
  opened_ = false;
  if (savedLocale_) std::setlocale(LC_CTYPE, savedLocale_->c_str());
  savedLocale_.reset();
  std::unique_ptr<Ic> opened = std::move(opening_);
  const Failure failure = serverGone_ ? Failure::kGone : opened->failure;
  if (failure != Failure::kNone) {
    CloseIc(std::move(opened));
    Failed(failure);
    return;
  }
  ic_ = std::move(opened);
  reported_ = Failure::kNone;
  silentTries_ = 0;
  // Focused from the start: keys reach it only while an edit has the focus.
  if (Bounded(kCallBoundMs, [this] { XSetICFocus(ic_->ic); })) ApplySpot();
}

void XimClient::CloseIc(std::unique_ptr<Ic> ic) {
  // After the server went, Xlib has freed the context and the method.
  if (!ic || !ic->display || ic->display->Broken() || serverGone_) return;
  ic->display->Run(kCallBoundMs, [&] {
    if (ic->ic) XDestroyIC(ic->ic);
    if (ic->im) XCloseIM(ic->im);
  });
}

void XimClient::Drop(Failure why) {
  if (ic_) {
    if (!preedit_.Empty()) CommitShown(nullptr);
    CloseIc(std::move(ic_));
  }
  serverGone_ = false;
  if (why != Failure::kNone) Failed(why);
}

void XimClient::Failed(Failure why) {
  Report(why);
  serverGone_ = false;
  int waitMs = kRetryMs;
  if (why == Failure::kSilent || why == Failure::kGone)
    waitMs = std::min(kRetryMs << std::min(silentTries_++, 5), kMaxRetryMs);
  if (why == Failure::kNoLocale) waitMs = kMaxRetryMs;
  retryAt_ = Clock::now() + std::chrono::milliseconds(waitMs);
}

void XimClient::Report(Failure why) {
  if (why == reported_) return;
  reported_ = why;
  const std::string method = "XMODIFIERS=@im=" + name_;
  switch (why) {
    case Failure::kNone: return;
    case Failure::kNoLocale:
      WriteLogLine("xim_client: " + method +
                   " needs a UTF-8 locale that X supports, and neither the environment's "
                   "nor C.UTF-8 is one: make one (localedef) and set LANG to it, e.g. ko_KR.UTF-8; keys stay Latin");
      return;
    case Failure::kNoServer:
      WriteLogLine("xim_client: no XIM server answers for " + method +
                   ": start the method's XIM bridge (uim-xim for uim) or set XMODIFIERS=@im=ibus; keys stay Latin");
      return;
    case Failure::kNoStyle:
      WriteLogLine("xim_client: the XIM server of " + method +
                   " offers no input style without a status window; "
                   "keys stay Latin");
      return;
    case Failure::kSilent:
      WriteLogLine("xim_client: the XIM server of " + method +
                   " did not answer in time; keys stay Latin until it does");
      return;
    case Failure::kGone:
      WriteLogLine("xim_client: the XIM server of " + method + " went away; keys stay Latin until it is back");
      return;
  }
}

template <class Call>
bool XimClient::Bounded(int boundMs, Call&& call) {
  if (!Connected()) return false;
  const bool ended = ic_->display->Run(boundMs, std::forward<Call>(call));
  if (ended && !serverGone_) return true;
  Drop(ended ? Failure::kGone : Failure::kSilent);
  return false;
}

int XimClient::TakeQueued() {
  ::Display* x = ic_->X();
  int read = 0;
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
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
    if (status == XBufferOverflow && n > 0) {
      text.resize(static_cast<std::size_t>(n));
      n = Xutf8LookupString(ic_->ic, &key, text.data(), n, &keysym, &status);
      text.resize(n > 0 && status != XBufferOverflow ? n : 0);
    }
    if (status == XLookupChars || status == XLookupBoth) {
      if (!text.empty()) pending_.push_back({ImeEvent::Kind::kCommit, text, {}});
      return;
    }
    if (status != XLookupKeySym) return;
    event.key.keysym = static_cast<std::uint32_t>(keysym);
  } else {
    char latin1[8];
    KeySym keysym = NoSymbol;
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

void XimClient::Drain(Clock::time_point deadline) {
  auto quietFrom = Clock::now();
  while (Connected()) {
    int read = 0;
    if (!Bounded(kKeyBoundMs, [&] { read = TakeQueued(); })) return;
    const auto now = Clock::now();
    if (read > 0) quietFrom = now;
    const auto quietEnd = quietFrom + std::chrono::milliseconds(kQuietMs);
    const auto until = std::min(quietEnd, deadline);
    if (now >= until) return;
    pollfd readable{ConnectionNumber(ic_->X()), POLLIN, 0};
    poll(&readable, 1, std::max(MsUntil(until), 1));
  }
}

void XimClient::PreeditDraw(int first, int length, const void* text) {
  const auto* t = static_cast<const XIMText*>(text);
  if (!t || !t->string.multi_byte)
    preedit_.Change(first, length, std::string_view());
  else if (t->encoding_is_wchar)
    preedit_.Change(first, length, std::u32string(t->string.wide_char, t->string.wide_char + t->length));
  else
    preedit_.Change(first, length, std::string_view(t->string.multi_byte));
  pending_.push_back({ImeEvent::Kind::kPreedit, preedit_.Utf8(), {}});
}

void XimClient::PreeditDone() {
  preedit_.Clear();
  pending_.push_back({ImeEvent::Kind::kPreedit, std::string(), {}});
}

// What a reset returned, else the preedit shown, becomes a commit.
void XimClient::CommitShown(const char* returned) {
  const std::string text = returned && *returned ? std::string(returned) : preedit_.Utf8();
  if (!text.empty()) pending_.push_back({ImeEvent::Kind::kCommit, text, {}});
  preedit_.Clear();
  pending_.push_back({ImeEvent::Kind::kPreedit, std::string(), {}});
}

void XimClient::Hand(std::vector<ImeEvent>* events) {
  if (events) events->insert(events->end(), pending_.begin(), pending_.end());
  pending_.clear();
}

bool XimClient::ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) {
  if (!Connected() || key.keycode == 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kKeyBoundMs);
  Bounded(kCallBoundMs, [this] { TakeQueued(); });  // what came before the key
  XEvent event{};
  XKeyEvent& x = event.xkey;
  x.type = key.press ? KeyPress : KeyRelease;
  x.window = ic_->window;
  x.root = ic_->root;
  x.time = CurrentTime;
  x.state = key.state;
  x.keycode = key.keycode;
  x.same_screen = True;
  x.display = ic_->X();
  bool used = false;
  if (Bounded(kKeyBoundMs, [&] { used = XFilterEvent(&event, ic_->window); }) && used) Drain(deadline);
  Hand(events);
  // A key whose answer did not come in time goes the plain path.
  return used && Connected();
}

void XimClient::Focus(bool in, std::vector<ImeEvent>* events) {
  if (in) {
    Bounded(kCallBoundMs, [this] { XSetICFocus(ic_->ic); });
  } else {
    if (!preedit_.Empty()) {
      char* returned = nullptr;
      if (Bounded(kCallBoundMs, [&] { returned = Xutf8ResetIC(ic_->ic); })) CommitShown(returned);
      if (returned) XFree(returned);
    }
    Bounded(kCallBoundMs, [this] { XUnsetICFocus(ic_->ic); });
  }
  Drain(Clock::now() + std::chrono::milliseconds(kQuietMs));
  Hand(events);
}

void XimClient::Reset(std::vector<ImeEvent>* events) {
  if (!preedit_.Empty()) {
    char* returned = nullptr;
    Bounded(kCallBoundMs, [&] { returned = Xutf8ResetIC(ic_->ic); });
    if (returned) XFree(returned);
    preedit_.Clear();
    pending_.push_back({ImeEvent::Kind::kPreedit, std::string(), {}});
  }
  Hand(events);
}

void XimClient::SetCursorRect(int x, int y, int, int height) {
  spot_ = std::make_pair(x, y + height);
  ApplySpot();
}

// The spot is the caret's baseline in the focus window: the server puts
// its candidates there.
void XimClient::ApplySpot() {
  if (!spot_ || !Connected()) return;
  Bounded(kCallBoundMs, [this] {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(ic_->X(), ic_->root, ic_->window, spot_->first, spot_->second, &x, &y, &child);
    XPoint spot{static_cast<short>(x), static_cast<short>(y)};
    XVaNestedList attributes = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(ic_->ic, XNPreeditAttributes, attributes, nullptr);
    XFree(attributes);
  });
}

void XimClient::Poll(std::vector<ImeEvent>* events) {
  if (opened_) FinishOpening();
  if (Connected())
    Bounded(kCallBoundMs, [this] { TakeQueued(); });
  else if (wanted_ && !opener_.joinable() && Clock::now() >= retryAt_)
    StartOpening();
  Hand(events);
}

}  // namespace plat
