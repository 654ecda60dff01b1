/*
 * Wraps IPv4 sockets in non-blocking mode, leaving the waiting to poll with a timeout the caller
 * gives. Connecting and listening share one path: the dotted text is checked and turned into an
 * address, a socket is made with one option set, and its descriptor is stored, -1 meaning closed.
 * A client calls Connect, waits for writability, then asks ConnectError before it sends; a host
 * name must go through ResolveIPv4 first, since Connect takes dotted text only. Each object owns
 * its descriptor and closes it when destroyed or opened again.
 */
#include "platform/tcp_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

bool MakeAddress(const std::string& dotted, std::uint16_t port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  return IsDottedIPv4(dotted) && inet_pton(AF_INET, dotted.c_str(), &out.sin_addr) == 1;
}

// A new non-blocking socket with one option set, for the address; -1 when
// the address is not dotted IPv4 or no socket can be had.
int NewSocketFor(const std::string& dotted, std::uint16_t port, int level, int option, sockaddr_in& addr) {
  if (!MakeAddress(dotted, port, addr)) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  if (fd >= 0) setsockopt(fd, level, option, &one, sizeof one);
  return fd;
}

bool PollOne(int fd, short events, int timeoutMs) {
  if (fd < 0) return false;
  pollfd p{fd, events, 0};
  // poll reports errors and hang-ups even when not asked for, so a failed socket also counts as
  // ready.
  return poll(&p, 1, timeoutMs) > 0 && p.revents != 0;
}

}  // namespace

bool IsDottedIPv4(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  // Running once more at i == size makes a trailing dot fail: "1.2.3." comes back with no digits.
  while (i <= text.size()) {
    size_t digits = 0;
    unsigned value = 0;
    // A fourth digit is read only so that the check below can refuse it: "1234" stops with digits
    // at 4, and value cannot overflow.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (i == text.size()) return parts == 4;
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
  return false;
}

bool IsPlainHostName(const std::string& host) {
  if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
  for (unsigned char c : host) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string ResolveIPv4(const std::string& host) {
  if (IsDottedIPv4(host)) return host;
  if (host.empty()) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return "";
  char text[INET_ADDRSTRLEN] = {};
  const auto* addr = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
  inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text);
  freeaddrinfo(list);
  return text;
}

TcpStream::~TcpStream() { Close(); }

bool TcpStream::Connect(const std::string& dottedAddress, std::uint16_t port) {
  Close();
  sockaddr_in addr;
  fd_ = NewSocketFor(dottedAddress, port, IPPROTO_TCP, TCP_NODELAY, addr);
  if (fd_ < 0) return false;
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
    Close();
    return false;
  }
  return true;
}

int TcpStream::ConnectError() const {
  if (fd_ < 0) return EBADF;
  int error = 0;
  socklen_t len = sizeof error;
  // Reading SO_ERROR also clears it, and it is 0 while the connect is still under way, so ask
  // once, after the socket turns writable.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno;
  return error;
}

long TcpStream::Send(const void* data, std::size_t size) {
  if (fd_ < 0) return kFailed;
  const ssize_t n = send(fd_, data, size, MSG_NOSIGNAL);
  if (n >= 0) return n;
  // An interrupted call moved no bytes, so it is reported like a full buffer and the caller can
  // retry.
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kWouldBlock : kFailed;
}

long TcpStream::Receive(void* data, std::size_t size) {
  if (fd_ < 0) return kFailed;
  const ssize_t n = recv(fd_, data, size, 0);
  if (n >= 0) return n;
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kWouldBlock : kFailed;
}

bool TcpStream::WaitReady(bool forWrite, int timeoutMs) const {
  return PollOne(fd_, forWrite ? POLLOUT : POLLIN, timeoutMs);
}

void TcpStream::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void TcpStream::Reset() {
  if (fd_ < 0) return;
  // Lingering switched on with a zero timeout makes close drop unsent data and send a reset
  // instead of the normal shutdown.
  const linger hard{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  Close();
}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Listen(const std::string& dottedAddress, std::uint16_t port) {
  Close();
  sockaddr_in addr;
  fd_ = NewSocketFor(dottedAddress, port, SOL_SOCKET, SO_REUSEADDR, addr);
  if (fd_ < 0) return false;
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0) {
    Close();
    return false;
  }
  // For port 0, bind has picked a free port; reading the address back gives Port the real number.
  socklen_t len = sizeof addr;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  return true;
}

std::unique_ptr<TcpStream> TcpListener::Accept() {
  if (fd_ < 0) return nullptr;
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is asked
  // for here.
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return std::make_unique<TcpStream>(fd);
}

bool TcpListener::WaitForConnection(int timeoutMs) const { return PollOne(fd_, POLLIN, timeoutMs); }

void TcpListener::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  port_ = 0;
}

}  // namespace plat
