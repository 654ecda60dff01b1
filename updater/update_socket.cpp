/*
 * Carries update messages over one non-blocking stream, driven by event loop callbacks. Connect
 * starts an attempt whose outcome arrives in OnEvents; after that, Send queues bytes for Flush,
 * and ReadAll passes received bytes through the framer to the owner. Close resets all state
 * silently, while Drop also tells the owner.
 */
#include "updater/update_socket.h"

#include <algorithm>

CUpdateSocket::CUpdateSocket(plat::EventLoop& loop, CUpdateSocketListener& owner) : loop_(loop), owner_(owner) {}

CUpdateSocket::~CUpdateSocket() { Close(); }

int CUpdateSocket::Connect(const std::string& host, int port, const std::string& fallback) {
  if (host.empty() || port <= 0 || port > 65535) return 0;
  std::string address = plat::ResolveIPv4(host);
  if (address.empty()) address = fallback;
  if (!stream_.Connect(address, static_cast<std::uint16_t>(port))) return 0;
  connecting_ = true;
  Watch();
  return 1;
}

void CUpdateSocket::Watch() {
  // Writability signals the end of a connection attempt, so only that is watched while connecting.
  // Afterwards reading is always watched, and writing only while bytes are queued.
  unsigned interest = connecting_ || !outgoing_.empty() ? plat::EventLoop::kWrite : 0;
  if (!connecting_) interest |= plat::EventLoop::kRead;
  if (watch_)
    loop_.ChangeFd(watch_, interest);
  else
    watch_ = loop_.WatchFd(stream_.Fd(), interest, [this](unsigned events) { OnEvents(events); });
}

int CUpdateSocket::Send(std::int32_t type, int length, const void* body) {
  if (!connected_ || length < 0 || static_cast<std::size_t>(length) > update_protocol::kMaxBody) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(body);
  auto message = update_protocol::BuildMessage(type, std::vector<std::uint8_t>(bytes, bytes + length));
  if (!message) return 0;
  outgoing_.insert(outgoing_.end(), message->begin(), message->end());
  // Success may still leave bytes in outgoing_; they follow when the socket is writable again.
  return Flush() && stream_.IsOpen() ? 1 : 0;
}

void CUpdateSocket::Close() {
  // The watch goes before the stream is closed, while its descriptor is still valid.
  if (watch_) loop_.UnwatchFd(watch_);
  watch_ = 0;
  stream_.Close();
  connecting_ = connected_ = false;
  outgoing_.clear();
  framer_.Reset();
}

void CUpdateSocket::OnEvents(unsigned events) {
  if (connecting_) {
    if (!(events & (plat::EventLoop::kWrite | plat::EventLoop::kError))) return;
    const int error = stream_.ConnectError();
    connecting_ = false;
    if (error != 0) {
      Close();
      owner_.OnSocketConnect(error);
      return;
    }
    connected_ = true;
    // The state and the watch are switched before the callback, because the owner may call Send
    // from inside it.
    Watch();
    owner_.OnSocketConnect(0);
    return;
  }
  if (events & plat::EventLoop::kWrite) Flush();
  // Errors are sent to the reading side too, where a failed Receive ends the connection.
  if (events & (plat::EventLoop::kRead | plat::EventLoop::kError)) ReadAll();
}

bool CUpdateSocket::Flush() {
  bool ok = true;
  while (!outgoing_.empty() && stream_.IsOpen()) {
    const long n = stream_.Send(outgoing_.data(), outgoing_.size());
    if (n == plat::TcpStream::kWouldBlock) break;
    if (n < 0) {
      outgoing_.clear();  // a failed send is not retried
      ok = false;
      break;
    }
    // A send may take only part of the queue; the rest moves to the front and is tried again.
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + n);
  }
  if (stream_.IsOpen()) Watch();
  return ok;
}

void CUpdateSocket::ReadAll() {
  std::uint8_t buffer[update_protocol::kMaxMessage];
  bool ended = false;
  for (;;) {
    const long n = stream_.Receive(buffer, sizeof buffer);
    if (n == plat::TcpStream::kWouldBlock) break;
    // Zero is the end of the stream and other negative values are errors; both end the connection,
    // but only after the queued messages are delivered below.
    if (n <= 0) {
      ended = true;
      break;
    }
    if (!framer_.Feed(buffer, static_cast<std::size_t>(n))) {
      ended = true;
      break;
    }
  }
  // Messages that arrived whole before an end or a broken frame still count.
  while (auto message = framer_.Next()) {
    owner_.OnServerMessage(*message);
    if (!stream_.IsOpen()) return;  // the owner closed us
  }
  if (ended) Drop();
}

void CUpdateSocket::Drop() {
  Close();
  owner_.OnSocketClosed();
}
