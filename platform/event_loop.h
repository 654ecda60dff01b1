#pragma once
// A main loop that watches file descriptors and runs timers and posted
// work, all on the calling thread. The updater's GTK view supplies one on
// the GLib main loop; PollLoop is a plain poll() loop for tests and tools.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace plat {

class EventLoop {
 public:
  using Id = std::uint64_t;
  // Interest and event bits of a watched descriptor.
  static constexpr unsigned kRead = 1;
  static constexpr unsigned kWrite = 2;
  static constexpr unsigned kError = 4;  // error or hang-up (events only)

  using IoCallback = std::function<void(unsigned events)>;

  virtual ~EventLoop() = default;
  virtual Id WatchFd(int fd, unsigned interest, IoCallback callback) = 0;
  virtual void ChangeFd(Id id, unsigned interest) = 0;
  virtual void UnwatchFd(Id id) = 0;
  // A one-shot timer.
  virtual Id AddTimer(unsigned ms, std::function<void()> callback) = 0;
  virtual void CancelTimer(Id id) = 0;
  // Runs `work` soon, after the current callback returned, in posting order.
  virtual void Post(std::function<void()> work) = 0;
};

class PollLoop : public EventLoop {
 public:
  Id WatchFd(int fd, unsigned interest, IoCallback callback) override;
  void ChangeFd(Id id, unsigned interest) override;
  void UnwatchFd(Id id) override;
  Id AddTimer(unsigned ms, std::function<void()> callback) override;
  void CancelTimer(Id id) override;
  void Post(std::function<void()> work) override;

  // Waits at most timeoutMs for a descriptor or a timer and runs what is due.
  void RunOnce(int timeoutMs);
  // Runs until `done` answers true or timeoutMs passed; returns done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);

 private:
  struct Watch {
    int fd;
    unsigned interest;
    IoCallback callback;
  };
  struct Timer {
    std::uint64_t dueMs;
    std::function<void()> callback;
  };
  Id next_ = 1;
  std::map<Id, Watch> watches_;
  std::map<Id, Timer> timers_;
  std::vector<std::function<void()>> posted_;
};

std::uint64_t MonotonicMs();

}  // namespace plat
