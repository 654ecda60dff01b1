/*
 * Runs an input method on its own thread and exchanges work with it through two queues under one
 * lock. The caller's side queues requests, and Server takes them in order, calls the method with
 * the lock released, and queues back answers and events. ProcessKey and AwaitedKey wait briefly
 * for a key's answer; Poll collects what came between keys. A key given up on keeps later keys
 * from the method until TakeAnswers meets its late answer, which also queues a reset.
 */
#include "platform/bounded_input_method.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "platform/log_output.h"

namespace plat {

// Owned by the caller's object and the thread together, so it stays alive for a thread that had to
// be detached. The lock guards the queues and the plain flags.
struct BoundedInputMethod::Shared {
  struct Request {
    enum class Kind { kKey, kFocus, kReset, kCursorRect };
    explicit Request(Kind k) : kind(k) {}
    Kind kind;
    std::uint64_t key = 0;
    RawKey raw;
    bool in = false;
    int rect[4] = {0, 0, 0, 0};
  };
  // What the thread sends back: what the method sent between requests, or
  // a key's answer with what it sent while it took the key.
  struct Answer {
    std::uint64_t key = 0;  // 0: events between keys
    // A key served while the method is not connected goes back with this default.
    KeyAnswer answer = KeyAnswer::kPassed;
    std::vector<ImeEvent> events;
  };

  std::unique_ptr<InputMethod> method;  // the thread's, but for Interrupt
  std::mutex lock;
  std::condition_variable wake;      // the thread: a request, or the end
  std::condition_variable answered;  // the caller: an answer, or the thread's end
  std::deque<Request> requests;
  std::deque<Answer> answers;
  bool connectAsked = false;
  bool stopping = false;
  bool finished = false;
  // Atomic because Connected and NoteConnection read it without the lock.
  std::atomic<bool> connected{false};
};

namespace {

using Shared = BoundedInputMethod::Shared;
using Clock = std::chrono::steady_clock;

constexpr int kIdlePollMs = 5;   // how often the thread looks for signals
constexpr int kGoodbyeMs = 200;  // the thread's own end, before Interrupt
constexpr int kInterruptedMs = 1000;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The thread's side: the requests in their order, the method's signals
// between them, and a new connection (with the focus and the caret as last
// asked) while the method is not connected.
class Server {
 public:
  // The reference stays good for the whole loop: Run moves the pointer out of Shared only after
  // the loop has ended.
  explicit Server(std::shared_ptr<Shared> shared) : shared_(std::move(shared)), method_(*shared_->method) {}

  void Run() {
    std::unique_lock<std::mutex> lock(shared_->lock);
    while (!shared_->stopping) {
      if (shared_->requests.empty()) {
        const bool connectAsked = shared_->connectAsked;
        lock.unlock();
        Shared::Answer between;
        KeepConnected(connectAsked, &between.events);
        lock.lock();
        Send(std::move(between));
        // A request or the stop ends this wait early. Otherwise it runs out after 5 ms and the
        // next pass polls the method again.
        shared_->wake.wait_for(lock, std::chrono::milliseconds(kIdlePollMs),
                               [&] { return shared_->stopping || !shared_->requests.empty(); });
        continue;
      }
      // Taken off the queue before the lock is released, so the caller can add requests while the
      // method works on this one.
      const Shared::Request request = std::move(shared_->requests.front());
      shared_->requests.pop_front();
      lock.unlock();
      Shared::Answer answer = Serve(request);
      lock.lock();
      Send(std::move(answer));
    }
    // The method says goodbye here, where its calls belong.
    std::unique_ptr<InputMethod> method = std::move(shared_->method);
    // The pointer was moved out under the lock, so from here the destructor finds null and cannot
    // call Interrupt on a method that is being destroyed.
    lock.unlock();
    method.reset();
    lock.lock();
    shared_->finished = true;
    shared_->answered.notify_all();
  }

 private:
  void KeepConnected(bool connectAsked, std::vector<ImeEvent>* events) {
    if (method_.Connected()) return method_.Poll(events);
    if (!connectAsked || NowMs() < nextAttemptMs_) return;
    // Set before Connect, so the spacing counts from the start of an attempt: one begun at 10000
    // that takes 1500 ms still allows the next at 12000.
    nextAttemptMs_ = NowMs() + BoundedInputMethod::kRetryMs;
    if (!method_.Connect()) return;
    if (focusIn_) method_.Focus(true);
    if (hasRect_) method_.SetCursorRect(rect_[0], rect_[1], rect_[2], rect_[3]);
  }

  // Focus and caret are remembered even while not connected, because KeepConnected replays them on
  // the next connection. A reset has nothing to act on then and is let go.
  Shared::Answer Serve(const Shared::Request& request) {
    Shared::Answer answer;
    const bool connected = method_.Connected();
    switch (request.kind) {
      case Shared::Request::Kind::kKey:
        answer.key = request.key;
        if (connected) answer.answer = method_.ProcessKey(request.raw, &answer.events);
        break;
      case Shared::Request::Kind::kFocus:
        focusIn_ = request.in;
        if (connected) method_.Focus(request.in);
        break;
      case Shared::Request::Kind::kReset:
        if (connected) method_.Reset();
        break;
      case Shared::Request::Kind::kCursorRect:
        std::copy(std::begin(request.rect), std::end(request.rect), rect_);
        hasRect_ = true;
        if (connected) method_.SetCursorRect(rect_[0], rect_[1], rect_[2], rect_[3]);
        break;
    }
    return answer;
  }

  // Under the lock.
  void Send(Shared::Answer answer) {
    // Refreshed with every pass, even one that queues nothing, so the caller's view of the
    // connection follows the thread's.
    shared_->connected = method_.Connected();
    if (answer.key != 0 || !answer.events.empty()) shared_->answers.push_back(std::move(answer));
    shared_->answered.notify_all();
  }

  std::shared_ptr<Shared> shared_;
  InputMethod& method_;
  std::int64_t nextAttemptMs_ = 0;
  bool focusIn_ = false;
  bool hasRect_ = false;
  int rect_[4] = {0, 0, 0, 0};
};

void Ask(Shared& shared, Shared::Request request) {
  const std::lock_guard<std::mutex> lock(shared.lock);
  shared.requests.push_back(std::move(request));
  shared.wake.notify_all();
}

}  // namespace

BoundedInputMethod::BoundedInputMethod(std::unique_ptr<InputMethod> method) : shared_(std::make_shared<Shared>()) {
  shared_->method = std::move(method);
  // The lambda holds its own shared_ptr, not `this`, so the thread never touches the caller's
  // object.
  thread_ = std::thread([shared = shared_] { Server(shared).Run(); });
}

// Waits at most about 1.2 s: 200 ms for a free thread to finish, then 1000 ms more after
// Interrupt. Interrupt is called under the lock, so the thread cannot move the method out
// meanwhile; the waits release the lock so that it can finish.
BoundedInputMethod::~BoundedInputMethod() {
  std::unique_lock<std::mutex> lock(shared_->lock);
  shared_->stopping = true;
  shared_->wake.notify_all();
  const auto finished = [&] { return shared_->finished; };
  if (!shared_->answered.wait_for(lock, std::chrono::milliseconds(kGoodbyeMs), finished)) {
    if (shared_->method) shared_->method->Interrupt();
    shared_->answered.wait_for(lock, std::chrono::milliseconds(kInterruptedMs), finished);
  }
  const bool ended = shared_->finished;
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    WriteLogLine("input method: its thread does not end; it is left to end with the program");
    thread_.detach();
  }
}

// Only leaves the wish for the thread and returns the state known now, so a first call normally
// gives false and the connection shows later.
bool BoundedInputMethod::Connect() {
  {
    const std::lock_guard<std::mutex> lock(shared_->lock);
    shared_->connectAsked = true;
    shared_->wake.notify_all();
  }
  return Connected();
}

// An outstanding late answer counts as not connected, which is what makes ProcessKey pass keys by.
bool BoundedInputMethod::Connected() const { return shared_->connected && unanswered_ == 0; }

// A window opens at the first call after the last one ran out. With 5 ms waited, a second key 6 ms
// into the window gets 3 ms; from 16 ms on it gets the full 8. An overslept wait can make the
// result negative, so the caller tests for more than zero.
int BoundedInputMethod::WaitAllowanceMs() {
  const std::int64_t now = NowMs();
  if (now - windowStartMs_ >= kWindowMs) {
    windowStartMs_ = now;
    waitedMs_ = 0;
  }
  return kWaitMs - waitedMs_;
}

void BoundedInputMethod::NoteConnection() {
  // Reads the thread's flag rather than Connected, so a late key is not logged as a lost
  // connection.
  const bool connected = shared_->connected;
  if (connected != wasConnected_)
    WriteLogLine(connected ? "input method: connected" : "input method: not connected; keys go on without it");
  wasConnected_ = connected;
}

void BoundedInputMethod::PassOn(const std::vector<ImeEvent>& from, std::vector<ImeEvent>* to) {
  for (const ImeEvent& event : from) {
    // Matched by text and dropped once; the same text committed again goes through.
    if (event.kind == ImeEvent::Kind::kCommit && !dropCommitOf_.empty() && event.utf8 == dropCommitOf_) {
      dropCommitOf_.clear();
      continue;
    }
    if (event.kind != ImeEvent::Kind::kForward) methodShows_ = event.kind == ImeEvent::Kind::kPreedit ? event.utf8 : "";
    // A new composition has begun, so a later commit of equal text would belong to it and must not
    // be swallowed.
    if (event.kind == ImeEvent::Kind::kPreedit && !event.utf8.empty()) dropCommitOf_.clear();
    to->push_back(event);
  }
}

void BoundedInputMethod::DropLateAnswer(const std::vector<ImeEvent>& lateEvents) {
  unanswered_ = 0;
  std::vector<ImeEvent> dropped;
  // The late events go to a list that is thrown away; the pass is made for its effect on
  // methodShows_, which is needed just below.
  PassOn(lateEvents, &dropped);
  // What the method shows now was committed already or came of a key that
  // acted without it; it commits that on the reset (ibus-hangul does so
  // after its answer to the reset).
  dropCommitOf_ = std::exchange(methodShows_, "");
  // Pushed directly because the caller already holds the lock, which Ask would try to take a
  // second time.
  shared_->requests.emplace_back(Shared::Request::Kind::kReset);
  shared_->wake.notify_all();
  WriteLogLine("input method: answering again");
}

// Call with the lock held. The awaited answer stays at the front for AwaitedKey to take, so Poll
// can run this without losing it.
bool BoundedInputMethod::TakeAnswers(std::vector<ImeEvent>* events) {
  auto& answers = shared_->answers;
  while (!answers.empty()) {
    Shared::Answer& next = answers.front();
    // Without the zero test, events between keys would pass for an answer whenever no key is
    // awaited.
    if (next.key != 0 && next.key == awaited_) return true;
    if (next.key == 0)
      PassOn(next.events, events);
    else if (next.key == unanswered_)
      DropLateAnswer(next.events);
    answers.pop_front();
  }
  return false;
}

KeyAnswer BoundedInputMethod::ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) {
  if (!Connected()) return KeyAnswer::kPassed;
  // Numbers start at 1, since 0 stands for no key.
  awaited_ = ++lastKey_;
  awaitedSinceMs_ = NowMs();
  Shared::Request request(Shared::Request::Kind::kKey);
  request.key = awaited_;
  request.raw = key;
  Ask(*shared_, std::move(request));
  return AwaitedKey(events);
}

// Collects what is already queued before it waits, so an answer that has come is taken even with
// the allowance spent. While it returns kAwaited the key stays noted, and a later call goes on
// from there.
KeyAnswer BoundedInputMethod::AwaitedKey(std::vector<ImeEvent>* events) {
  if (awaited_ == 0) return KeyAnswer::kPassed;
  std::unique_lock<std::mutex> lock(shared_->lock);
  bool came = TakeAnswers(events);
  if (const int allowance = WaitAllowanceMs(); !came && allowance > 0) {
    const std::int64_t start = NowMs();
    // The predicate runs at each wake and also hands over the events that precede the answer.
    came = shared_->answered.wait_for(lock, std::chrono::milliseconds(allowance), [&] { return TakeAnswers(events); });
    waitedMs_ += static_cast<int>(NowMs() - start);
  }
  if (came) {
    Shared::Answer answer = std::move(shared_->answers.front());
    shared_->answers.pop_front();
    awaited_ = 0;
    PassOn(answer.events, events);
    // The method took the reset before this key: its commit of it came already, if it commits one.
    dropCommitOf_.clear();
    return answer.answer;
  }
  if (NowMs() - awaitedSinceMs_ < kAnswerBoundMs) return KeyAnswer::kAwaited;
  // From here Connected is false, until TakeAnswers finds this number in the queue.
  unanswered_ = std::exchange(awaited_, 0);
  WriteLogLine("input method: no answer to a key within " + std::to_string(kAnswerBoundMs) +
               " ms; keys go on without it until it answers");
  return KeyAnswer::kUnanswered;
}

void BoundedInputMethod::Focus(bool in) {
  Shared::Request request(Shared::Request::Kind::kFocus);
  request.in = in;
  Ask(*shared_, std::move(request));
}

void BoundedInputMethod::Reset() { Ask(*shared_, Shared::Request(Shared::Request::Kind::kReset)); }

void BoundedInputMethod::SetCursorRect(int x, int y, int width, int height) {
  Shared::Request request(Shared::Request::Kind::kCursorRect);
  request.rect[0] = x;
  request.rect[1] = y;
  request.rect[2] = width;
  request.rect[3] = height;
  Ask(*shared_, std::move(request));
}

void BoundedInputMethod::Poll(std::vector<ImeEvent>* events) {
  {
    const std::lock_guard<std::mutex> lock(shared_->lock);
    // Also the way a late answer is found while keys pass by, as ProcessKey then returns before
    // looking at the queue.
    TakeAnswers(events);
  }
  NoteConnection();
}

}  // namespace plat
