#pragma once
// A small non-blocking IPv4 TCP stream and listener for the updater's
// update-server connection (and the local test servers). Sends never raise
// SIGPIPE.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// True when `text` is a dotted IPv4 address of four decimal parts 0..255.
bool IsDottedIPv4(const std::string& text);
// A host name that can stand in an address or an argument as it is:
// letters, digits, '-' and '.', not starting with '-' or '.'.
bool IsPlainHostName(const std::string& host);
// A dotted address as it is, else the first IPv4 address of the host name;
// empty when the name cannot be resolved.
std::string ResolveIPv4(const std::string& host);

class TcpStream {
 public:
  static constexpr long kWouldBlock = -1;
  static constexpr long kFailed = -2;

  TcpStream() = default;
  explicit TcpStream(int connectedFd) : fd_(connectedFd) {}
  ~TcpStream();
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Starts a non-blocking connect to a dotted IPv4 address. Completion shows
  // as the socket turning writable; ConnectError then tells the outcome.
  bool Connect(const std::string& dottedAddress, std::uint16_t port);
  // 0 when the connection is made, else the error number.
  int ConnectError() const;

  // Bytes taken (possibly fewer than asked), kWouldBlock or kFailed.
  long Send(const void* data, std::size_t size);
  // Bytes read, 0 at the end of the stream, kWouldBlock or kFailed.
  long Receive(void* data, std::size_t size);

  // Waits up to timeoutMs for the stream to be readable (or writable);
  // true when it is, or when it has failed or ended.
  bool WaitReady(bool forWrite, int timeoutMs) const;

  void Close();
  // An abortive close: the peer sees a reset.
  void Reset();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on a dotted address; port 0 picks a free one (see Port).
  bool Listen(const std::string& dottedAddress, std::uint16_t port);
  std::uint16_t Port() const { return port_; }
  int Fd() const { return fd_; }
  // A waiting connection, non-blocking, or null.
  std::unique_ptr<TcpStream> Accept();
  // Waits up to timeoutMs for a connection to accept.
  bool WaitForConnection(int timeoutMs) const;
  void Close();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace plat
