#pragma once
// A loopback peer for the client's connections: a listening socket on
// 127.0.0.1 that accepts connections, reads and writes raw bytes and whole
// frames (header, scrambled payload, checksum) with the client's table.
// Waiting calls take an `idle` function that runs between short polls, so a
// test on one thread keeps the client's message loop going while it waits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/tcp_stream.h"

namespace test_peer {

using Idle = std::function<void()>;

struct Frame {
  std::uint16_t length = 0;
  std::uint16_t id = 0;
  std::uint32_t sequence = 0;
  std::uint16_t checksum = 0;
  std::vector<std::uint8_t> raw;      // the frame as it came, payload scrambled
  std::vector<std::uint8_t> payload;  // the plain payload
  bool checksumOk = false;
};

// The bytes of one message: header, then the payload scrambled with the row
// of `sequence`.
std::vector<std::uint8_t> BuildFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length);

class Connection {
 public:
  explicit Connection(std::unique_ptr<plat::TcpStream> stream);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return stream_->IsOpen(); }

  // Writes every byte (waiting while the socket is full); false on error.
  bool Write(const void* bytes, std::size_t n, int timeoutMs = 5000, const Idle& idle = {});
  bool Write(const std::vector<std::uint8_t>& bytes, int timeoutMs = 5000, const Idle& idle = {});
  bool WriteFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length);

  // Exactly n bytes, or none when the time runs out or the stream ends.
  std::optional<std::vector<std::uint8_t>> Read(std::size_t n, int timeoutMs = 5000, const Idle& idle = {});
  // One whole frame (the length field must be 10 to 4,144).
  std::optional<Frame> ReadFrame(int timeoutMs = 5000, const Idle& idle = {});
  // True once the client has closed its side (after reading what was left).
  bool WaitForEnd(int timeoutMs = 5000, const Idle& idle = {});

  // An orderly close, or an abortive one (reset) when `reset` is set.
  void Close(bool reset = false);

 private:
  bool WaitFor(bool forWrite, int timeoutMs, const Idle& idle);

  std::unique_ptr<plat::TcpStream> stream_;
  bool ended_ = false;
};

class Listener {
 public:
  // Listens on 127.0.0.1 at `port`, or at a free port when 0.
  explicit Listener(std::uint16_t port = 0);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool IsOpen() const { return listener_.Fd() >= 0; }
  std::uint16_t Port() const { return listener_.Port(); }
  std::unique_ptr<Connection> Accept(int timeoutMs = 5000, const Idle& idle = {});
  void Close() { listener_.Close(); }

 private:
  plat::TcpListener listener_;
};

// A connection to a listener on 127.0.0.1 at `port` (the peer as the
// client), or null when it cannot be made in time.
std::unique_ptr<Connection> Connect(std::uint16_t port, int timeoutMs = 5000, const Idle& idle = {});

// A loopback port where nothing listens (connections to it are refused).
std::uint16_t UnusedPort();

}  // namespace test_peer
