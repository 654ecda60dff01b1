/*
 * Runs both servers on one thread: the listeners accept clients, each client becomes a Connection
 * with a login or game session, and Poll drives them all. The sessions meet only through shared_,
 * which is declared before the connections and so outlives them. Start comes first, then repeated
 * Poll calls; after Stop, Poll does nothing.
 */
#include "tools/local_servers/local_servers.h"

#include "tools/local_servers/game_session.h"
#include "tools/local_servers/login_session.h"

namespace local_servers {

namespace {
const char* const kLoopback = "127.0.0.1";
}

LocalServers::LocalServers(Config config, AccountBook book, ServerLog& log, plat::ClockSource& clock)
    : shared_(std::move(config), std::move(book), log, clock), startMs_(clock.NowMs()) {}

LocalServers::~LocalServers() { Stop(); }

bool LocalServers::Start() {
  if (!loginListener_.Listen(kLoopback, shared_.config.loginPort) ||
      !gameListener_.Listen(kLoopback, shared_.config.gamePort)) {
    // One port without the other is of no use, so a half-finished start is undone. Stop also sets
    // stopped_, which makes Finished true.
    Stop();
    return false;
  }
  // The ports really bound are written back before any client is accepted, because login sessions
  // send config.gamePort to their clients.
  shared_.config.loginPort = loginListener_.Port();
  shared_.config.gamePort = gameListener_.Port();
  listenWatches_.push_back(
      loop_.WatchFd(loginListener_.Fd(), plat::EventLoop::kRead, [this](unsigned) { Accept(loginListener_, true); }));
  listenWatches_.push_back(
      loop_.WatchFd(gameListener_.Fd(), plat::EventLoop::kRead, [this](unsigned) { Accept(gameListener_, false); }));
  shared_.log.Note("servers",
                   "login port " + std::to_string(LoginPort()) + ", game port " + std::to_string(GamePort()));
  return true;
}

void LocalServers::Accept(plat::TcpListener& listener, bool login) {
  // One wake-up may stand for several waiting clients, so the loop accepts until none is left.
  while (std::unique_ptr<plat::TcpStream> stream = listener.Accept()) {
    const std::string name = login ? "login-" + std::to_string(++loginCount_) : "game-" + std::to_string(++gameCount_);
    auto c = std::make_unique<Connection>(std::move(stream), name, login, shared_);
    if (login)
      c->SetSession(std::make_unique<LoginSession>(shared_, *c));
    else
      c->SetSession(std::make_unique<GameSession>(shared_, *c));
    connections_.push_back(Entry{std::move(c), 0});
    Watch(*connections_.back().connection);
  }
}

// Must follow directly on the push_back of `c`, as it stores the watch in the last entry. The
// callback holds the Connection itself, which stays in place when the vector grows; an Entry would
// not.
void LocalServers::Watch(Connection& c) {
  Entry& e = connections_.back();
  e.watch = loop_.WatchFd(c.Fd(), plat::EventLoop::kRead, [&c](unsigned events) {
    if (events & (plat::EventLoop::kRead | plat::EventLoop::kError)) c.OnReadable();
    if (events & plat::EventLoop::kWrite) c.Flush();
  });
}

void LocalServers::Poll(int timeoutMs) {
  if (stopped_) return;
  // Writing is watched only while output waits. A socket is nearly always writable, so a constant
  // watch would end every wait at once.
  for (Entry& e : connections_)
    loop_.ChangeFd(e.watch, plat::EventLoop::kRead | (e.connection->WantsWrite() ? plat::EventLoop::kWrite : 0));
  loop_.RunOnce(timeoutMs);

  if (moveServer_) {
    moveServer_ = false;
    shared_.log.Note("servers", "server move requested");
    for (GameSession* g : shared_.games) g->MoveServer();
  }
  const std::uint32_t now = shared_.clock.NowMs();
  for (Entry& e : connections_) e.connection->Tick(now);
  // Closed connections go only after the callbacks and ticks, so none is destroyed while its own
  // code runs or a loop still visits it.
  RemoveClosed();
  const std::uint32_t limit = shared_.config.timeLimitMs;
  // A limit of 0 means none. The unsigned difference stays right when the clock wraps: a start at
  // 4294967000 and a now of 704 give 1000 ms.
  if (limit && now - startMs_ >= limit) {
    shared_.log.Note("servers", "time limit reached");
    Stop();
  }
}

void LocalServers::RemoveClosed() {
  std::erase_if(connections_, [this](Entry& e) {
    if (!e.connection->IsClosed()) return false;
    // The watch ends before the entry is erased, since its callback refers to the connection.
    loop_.UnwatchFd(e.watch);
    shared_.log.Note(e.connection->Name(), "closed");
    return true;
  });
}

// Safe to repeat: the destructor calls it again after an explicit stop, and stopped_ ends that
// second call.
void LocalServers::Stop() {
  if (stopped_) return;
  stopped_ = true;
  for (Entry& e : connections_) loop_.UnwatchFd(e.watch);
  connections_.clear();
  for (plat::EventLoop::Id id : listenWatches_) loop_.UnwatchFd(id);
  listenWatches_.clear();
  loginListener_.Close();
  gameListener_.Close();
}

}  // namespace local_servers
