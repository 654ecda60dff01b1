#pragma once
// The event loop of the updater's window: descriptors, timers and posted
// work as sources of the GLib main loop that GTK runs.

#include <map>
#include <memory>

#include "platform/event_loop.h"

class GLibLoop : public plat::EventLoop {
 public:
  GLibLoop();
  ~GLibLoop() override;

  Id WatchFd(int fd, unsigned interest, IoCallback callback) override;
  void ChangeFd(Id id, unsigned interest) override;
  void UnwatchFd(Id id) override;
  Id AddTimer(unsigned ms, std::function<void()> callback) override;
  void CancelTimer(Id id) override;
  void Post(std::function<void()> work) override;

  // Runs the GLib main context until `done` or timeoutMs passed (tests).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);

  struct Source;

 private:
  void Attach(Id id);

  Id next_ = 1;
  std::map<Id, std::unique_ptr<Source>> sources_;
};
