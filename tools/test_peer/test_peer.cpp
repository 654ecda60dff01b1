#include "tools/test_peer/test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "client/net/packet_header.h"
#include "client/net/scramble.h"
#include "platform/clock.h"

namespace test_peer {
namespace {

// Milliseconds left until `deadline` on the monotonic clock (negative once past).
int MsLeft(std::uint32_t deadline) { return static_cast<std::int32_t>(deadline - plat::TimeGetTime()); }

// Polls `fd` in short slices until `events` or the deadline, running idle
// between slices.
bool PollUntil(int fd, short events, int timeoutMs, const Idle& idle) {
  const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
  for (;;) {
    if (idle) idle();
    pollfd p{fd, events, 0};
    const int slice = idle ? 1 : 20;
    if (poll(&p, 1, slice) > 0 && p.revents) return true;
    if (MsLeft(deadline) <= 0) return false;
  }
}

}  // namespace

std::vector<std::uint8_t> BuildFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length) {
  std::vector<std::uint8_t> frame(gPacketHeader::kSize + length);
  if (length) std::memcpy(frame.data() + gPacketHeader::kSize, body, length);
  gPacketHeader h;
  h.length = static_cast<std::uint16_t>(frame.size());
  h.id = id;
  h.sequence = sequence;
  h.checksum = ScramblePayload(frame.data() + gPacketHeader::kSize, static_cast<int>(length), gPacketHeader::RowOf(sequence));
  h.Write(frame.data());
  return frame;
}

Connection::Connection(int fd) : fd_(fd) {
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Connection::~Connection() { Close(); }

bool Connection::WaitFor(short events, int timeoutMs, const Idle& idle) {
  return fd_ >= 0 && PollUntil(fd_, events, timeoutMs, idle);
}

bool Connection::Write(const void* bytes, std::size_t n, int timeoutMs, const Idle& idle) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t sent = send(fd_, p + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (!WaitFor(POLLOUT, timeoutMs, idle)) return false;
  }
  return true;
}

bool Connection::Write(const std::vector<std::uint8_t>& bytes, int timeoutMs, const Idle& idle) {
  return Write(bytes.data(), bytes.size(), timeoutMs, idle);
}

bool Connection::WriteFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length) {
  return Write(BuildFrame(id, sequence, body, length));
}

std::optional<std::vector<std::uint8_t>> Connection::Read(std::size_t n, int timeoutMs, const Idle& idle) {
  std::vector<std::uint8_t> out(n);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = recv(fd_, out.data() + done, n - done, MSG_DONTWAIT);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) {
      ended_ = true;
      return std::nullopt;
    }
    if (errno != EAGAIN && errno != EINTR) return std::nullopt;
    if (!WaitFor(POLLIN, timeoutMs, idle)) return std::nullopt;
  }
  return out;
}

std::optional<Frame> Connection::ReadFrame(int timeoutMs, const Idle& idle) {
  auto head = Read(gPacketHeader::kSize, timeoutMs, idle);
  if (!head) return std::nullopt;
  const gPacketHeader h = gPacketHeader::Read(head->data());
  if (h.length < gPacketHeader::kSize || h.length > gPacketHeader::kMaxMessage) return std::nullopt;
  Frame f;
  f.length = h.length;
  f.id = h.id;
  f.sequence = h.sequence;
  f.checksum = h.checksum;
  f.raw = *head;
  if (h.length > gPacketHeader::kSize) {
    auto rest = Read(h.length - gPacketHeader::kSize, timeoutMs, idle);
    if (!rest) return std::nullopt;
    f.raw.insert(f.raw.end(), rest->begin(), rest->end());
  }
  f.payload.assign(f.raw.begin() + gPacketHeader::kSize, f.raw.end());
  const std::uint16_t sum =
      UnscramblePayload(f.payload.data(), static_cast<int>(f.payload.size()), gPacketHeader::RowOf(h.sequence));
  f.checksumOk = sum == h.checksum;
  return f;
}

bool Connection::WaitForEnd(int timeoutMs, const Idle& idle) {
  const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
  while (!ended_) {
    std::uint8_t sink[256];
    const ssize_t got = recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
    if (got == 0) {
      ended_ = true;
      break;
    }
    if (got > 0) continue;
    if (errno != EAGAIN && errno != EINTR) return true;  // a reset ends it too
    const int left = MsLeft(deadline);
    if (left <= 0 || !WaitFor(POLLIN, left, idle)) return false;
  }
  return true;
}

void Connection::Close(bool reset) {
  if (fd_ < 0) return;
  if (reset) {
    const linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  close(fd_);
  fd_ = -1;
}

Listener::Listener(std::uint16_t port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  const int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 8) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
    Close();
    return;
  }
  port_ = ntohs(at.sin_port);
}

Listener::~Listener() { Close(); }

std::unique_ptr<Connection> Listener::Accept(int timeoutMs, const Idle& idle) {
  if (fd_ < 0 || !PollUntil(fd_, POLLIN, timeoutMs, idle)) return nullptr;
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<Connection>(fd);
}

void Listener::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::uint16_t UnusedPort() {
  Listener probe;
  return probe.Port();  // closed again when probe goes
}

}  // namespace test_peer
