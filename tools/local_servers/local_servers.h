#pragma once
// The local login and game servers: two listening ports on 127.0.0.1 and
// every connection on them, served by one thread that calls Poll. Timing
// (the server move's pause, silence and stall limits, the time limit) reads
// the clock given, so tests run the servers in process on a fake clock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/tcp_stream.h"
#include "tools/local_servers/connection.h"
#include "tools/local_servers/session.h"

namespace local_servers {

class LocalServers {
 public:
  LocalServers(Config config, AccountBook book, ServerLog& log, plat::ClockSource& clock);
  ~LocalServers();
  LocalServers(const LocalServers&) = delete;
  LocalServers& operator=(const LocalServers&) = delete;

  // Listens on both ports; false when either cannot be had.
  bool Start();
  std::uint16_t LoginPort() const { return loginListener_.Port(); }
  std::uint16_t GamePort() const { return gameListener_.Port(); }

  // One pass: waits at most timeoutMs for the sockets, then accepts, reads,
  // answers, writes and runs the timers.
  void Poll(int timeoutMs);
  // Every player in the world is sent to another game server (187) at the
  // next pass.
  void RequestMoveServer() { moveServer_ = true; }
  // Closes every connection and both ports.
  void Stop();
  // True once stopped or past the time limit.
  bool Finished() const { return stopped_; }

  std::size_t ConnectionCount() const { return connections_.size(); }
  Shared& State() { return shared_; }

 private:
  void Accept(plat::TcpListener& listener, bool login);
  void Watch(Connection& c);
  void RemoveClosed();

  Shared shared_;
  std::uint32_t startMs_;
  plat::TcpListener loginListener_;
  plat::TcpListener gameListener_;
  plat::PollLoop loop_;
  struct Entry {
    std::unique_ptr<Connection> connection;
    plat::EventLoop::Id watch = 0;
  };
  std::vector<Entry> connections_;
  std::vector<plat::EventLoop::Id> listenWatches_;
  unsigned loginCount_ = 0;
  unsigned gameCount_ = 0;
  bool moveServer_ = false;
  bool stopped_ = false;
};

}  // namespace local_servers
