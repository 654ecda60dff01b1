/*
 * Implements the platform event loop on GLib's default main context. Descriptor watches, timers
 * and posted work share one id sequence and one map of Source objects, and GLib's callbacks
 * receive raw pointers into that map. A Source must therefore not be freed while GLib can still
 * call with it, which decides the order of steps in the removal paths.
 */
#include "updater/gtk/glib_loop.h"

#include <glib-unix.h>
#include <glib.h>

struct GLibLoop::Source {
  enum Kind { Fd, Timer, Posted } kind;
  GLibLoop* loop = nullptr;
  Id id = 0;
  int fd = -1;
  unsigned interest = 0;
  // GLib's number for the attached source; 0 means none, and then g_source_remove is skipped.
  guint tag = 0;
  IoCallback io;
  std::function<void()> work;
};

namespace {

gboolean OnFd(gint, GIOCondition condition, gpointer data) {
  auto* s = static_cast<GLibLoop::Source*>(data);
  unsigned events = 0;
  if (condition & G_IO_IN) events |= plat::EventLoop::kRead;
  if (condition & G_IO_OUT) events |= plat::EventLoop::kWrite;
  if (condition & (G_IO_ERR | G_IO_HUP | G_IO_NVAL)) events |= plat::EventLoop::kError;
  auto callback = s->io;  // the source may be removed inside
  callback(events);
  return G_SOURCE_CONTINUE;
}

GIOCondition Condition(unsigned interest) {
  // Errors and hang-ups are watched whatever the interest, so even an interest of 0 can lead to a
  // kError callback.
  unsigned c = G_IO_ERR | G_IO_HUP;
  if (interest & plat::EventLoop::kRead) c |= G_IO_IN;
  if (interest & plat::EventLoop::kWrite) c |= G_IO_OUT;
  return static_cast<GIOCondition>(c);
}

}  // namespace

GLibLoop::GLibLoop() = default;

GLibLoop::~GLibLoop() {
  for (auto& [id, s] : sources_)
    if (s->tag) g_source_remove(s->tag);
}

void GLibLoop::Attach(Id id) {
  Source* s = sources_.at(id).get();
  s->tag = g_unix_fd_add(s->fd, Condition(s->interest), &OnFd, s);
}

plat::EventLoop::Id GLibLoop::WatchFd(int fd, unsigned interest, IoCallback callback) {
  auto s = std::make_unique<Source>();
  s->kind = Source::Fd;
  s->loop = this;
  s->id = next_++;
  s->fd = fd;
  s->interest = interest;
  s->io = std::move(callback);
  const Id id = s->id;
  sources_[id] = std::move(s);
  // Attach looks the entry up with at(), which throws for an unknown id, so the map must be filled
  // first.
  Attach(id);
  return id;
}

void GLibLoop::ChangeFd(Id id, unsigned interest) {
  auto it = sources_.find(id);
  if (it == sources_.end() || it->second->interest == interest) return;
  // The watch is replaced by a new one with the new condition; the caller's id stays the same.
  if (it->second->tag) g_source_remove(it->second->tag);
  it->second->interest = interest;
  Attach(id);
}

void GLibLoop::UnwatchFd(Id id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  if (it->second->tag) g_source_remove(it->second->tag);
  // Freed later: a callback of this very source may still be running.
  Source* s = it->second.release();
  sources_.erase(it);
  g_idle_add(
      [](gpointer p) -> gboolean {
        delete static_cast<Source*>(p);
        return G_SOURCE_REMOVE;
      },
      s);
}

plat::EventLoop::Id GLibLoop::AddTimer(unsigned ms, std::function<void()> callback) {
  auto s = std::make_unique<Source>();
  s->kind = Source::Timer;
  s->loop = this;
  s->id = next_++;
  s->work = std::move(callback);
  Source* raw = s.get();
  const Id id = s->id;
  sources_[id] = std::move(s);
  auto fire = [](gpointer p) -> gboolean {
    auto* src = static_cast<Source*>(p);
    GLibLoop* loop = src->loop;
    auto it = loop->sources_.find(src->id);
    if (it == loop->sources_.end()) return G_SOURCE_REMOVE;
    // Taken out of the map before the work runs: the work may cancel its own id or add timers
    // without harm, and own keeps the running function alive until it returns.
    std::unique_ptr<Source> own = std::move(it->second);
    loop->sources_.erase(it);
    own->tag = 0;
    own->work();
    return G_SOURCE_REMOVE;
  };
  // Posted work runs at the priority of the descriptors, so a busy socket
  // cannot starve it.
  raw->tag = ms == 0 ? g_idle_add_full(G_PRIORITY_DEFAULT, fire, raw, nullptr) : g_timeout_add(ms, fire, raw);
  return id;
}

void GLibLoop::CancelTimer(Id id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  // GLib has to drop the raw pointer before erase frees the Source.
  if (it->second->tag) g_source_remove(it->second->tag);
  sources_.erase(it);
}

void GLibLoop::Post(std::function<void()> work) { AddTimer(0, std::move(work)); }

bool GLibLoop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  // GLib's monotonic clock counts microseconds, so 50 ms become 50000; the cast comes first so
  // that the product cannot overflow an int.
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
  // The iteration does not block, so the deadline is checked even when no event arrives; an idle
  // round sleeps 2 ms.
  while (!done() && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  return done();
}
