/*
 * Drives descriptors, one-shot timers and posted work from a single thread. RunOnce sleeps in
 * poll() until the nearest timer or the caller's timeout, then runs descriptor callbacks, due
 * timers and posted work, in that order. Callbacks may add or remove watches and timers while they
 * run, so each phase works from a snapshot or a moved-out copy.
 */
#include "platform/event_loop.h"

#include <poll.h>
#include <time.h>

#include <algorithm>

namespace plat {

std::uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

EventLoop::Id PollLoop::WatchFd(int fd, unsigned interest, IoCallback callback) {
  // Watches and timers draw on one counter that starts at 1, which leaves 0 free for callers to
  // mean "none".
  const Id id = next_++;
  watches_[id] = Watch{fd, interest, std::move(callback)};
  return id;
}

void PollLoop::ChangeFd(Id id, unsigned interest) {
  auto it = watches_.find(id);
  if (it != watches_.end()) it->second.interest = interest;
}

void PollLoop::UnwatchFd(Id id) { watches_.erase(id); }

EventLoop::Id PollLoop::AddTimer(unsigned ms, std::function<void()> callback) {
  const Id id = next_++;
  timers_[id] = Timer{MonotonicMs() + ms, std::move(callback)};
  return id;
}

void PollLoop::CancelTimer(Id id) { timers_.erase(id); }

void PollLoop::Post(std::function<void()> work) { posted_.push_back(std::move(work)); }

void PollLoop::RunOnce(int timeoutMs) {
  if (!posted_.empty()) timeoutMs = 0;
  const std::uint64_t now = MonotonicMs();
  for (const auto& [id, t] : timers_) {
    // The wait is capped at 2^30 ms so that it fits poll's int.
    const int wait = t.dueMs <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(t.dueMs - now, 1u << 30));
    // A negative timeout means no limit, so the first timer replaces it; later ones can only
    // shorten it.
    timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
  }

  std::vector<pollfd> fds;
  std::vector<Id> ids;
  for (const auto& [id, w] : watches_) {
    short events = 0;
    if (w.interest & kRead) events |= POLLIN;
    if (w.interest & kWrite) events |= POLLOUT;
    fds.push_back(pollfd{w.fd, events, 0});
    ids.push_back(id);
  }
  poll(fds.data(), fds.size(), timeoutMs);

  for (size_t i = 0; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    auto it = watches_.find(ids[i]);
    if (it == watches_.end()) continue;  // removed by an earlier callback
    unsigned events = 0;
    if (fds[i].revents & POLLIN) events |= kRead;
    if (fds[i].revents & POLLOUT) events |= kWrite;
    if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) events |= kError;
    IoCallback callback = it->second.callback;  // the watch may go away inside
    callback(events);
  }

  // The clock is read again so that timers which ran out during the wait or the callbacks above
  // count as due.
  const std::uint64_t after = MonotonicMs();
  std::vector<Id> due;
  for (const auto& [id, t] : timers_)
    if (t.dueMs <= after) due.push_back(id);
  for (Id id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    auto callback = std::move(it->second.callback);
    // Erased before the call, so the timer fires once and its callback may freely change timers_.
    timers_.erase(it);
    callback();
  }

  std::vector<std::function<void()>> work;
  // Work posted by these callbacks lands in the emptied posted_ and waits for the next round, so
  // the loop below never sees its vector change.
  work.swap(posted_);
  for (auto& w : work) w();
}

bool PollLoop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::uint64_t end = MonotonicMs() + static_cast<std::uint64_t>(timeoutMs);
  while (!done()) {
    const std::uint64_t now = MonotonicMs();
    if (now >= end) return done();
    // Slices of at most 50 ms make sure done() is asked again even when nothing happens.
    RunOnce(static_cast<int>(std::min<std::uint64_t>(end - now, 50)));
  }
  return true;
}

}  // namespace plat
