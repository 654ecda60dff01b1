/*
 * Carries framed, scrambled messages over one non-blocking TCP connection. Connect registers the
 * window for socket events, and OnSocketEvent turns each event into a result code, reading through
 * Receive and writing queued bytes on a write event. Send writes directly while nothing is queued;
 * what the socket does not take waits in a queue that goes out first next time. SetWindow must
 * come before Connect. The receive buffer holds one message, so it must be handled before the next
 * Receive.
 */
#include "client/net/login_socket.h"

#include <cstdio>
#include <cstring>

#include "client/net/scramble.h"
#include "platform/async_socket.h"
#include "platform/message_box.h"

namespace {

constexpr long kEventMask = plat::FD_READ | plat::FD_WRITE | plat::FD_CONNECT | plat::FD_CLOSE;

// Writes as much of `data` as the socket takes: the count written, or -1 on
// an error other than would-block.
long WriteSome(UINT_PTR socket, const std::uint8_t* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const long sent = plat::SendSocket(socket, data + done, n - done);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    // A full socket is no error: the short count tells the caller how much is left to keep.
    if (sent == 0 || plat::LastSocketError() == plat::WSAEWOULDBLOCK) break;
    return -1;
  }
  return static_cast<long>(done);
}

}  // namespace

// Both message buffers hold the largest frame, so the length checks in Send and Receive are what
// keep the copies in bounds.
LoginSocket::LoginSocket()
    : sendBuffer_(new std::uint8_t[gPacketHeader::kMaxMessage]()),
      receiveBuffer_(new std::uint8_t[gPacketHeader::kMaxMessage]()),
      pending_(new std::uint8_t[kPendingCapacity]) {}

LoginSocket::~LoginSocket() {
  delete[] sendBuffer_;
  delete[] receiveBuffer_;
  delete[] pending_;
}

int LoginSocket::Connect(const std::string& address, int port, UINT notifyMessage) {
  Close();
  // Each connection numbers its messages from 1, and half a message from the old connection must
  // not be joined to the new stream.
  nextSequence_ = 1;
  received_ = 0;
  const plat::SOCKET s = plat::CreateStreamSocket();
  if (!s) return 0;
  // Registered before connecting, so the connect event cannot be missed.
  if (!plat::AsyncSelect(s, window_, notifyMessage, kEventMask)) {
    char text[64];
    std::snprintf(text, sizeof text, "WSAAsyncSelect() failed: %d", plat::LastSocketError());
    plat::MessageBox(window_, text, "Error!", MB_OK);
    plat::CloseSocket(s);
    return 0;
  }
  // Stored before the attempt starts, because OnSocketEvent turns away events for a socket other
  // than socket_.
  socket_ = s;
  descriptor_ = plat::SocketDescriptor(s);
  // The outcome arrives as the connect event.
  plat::ConnectSocket(s, address, static_cast<std::uint16_t>(port));
  return 1;
}

int LoginSocket::Send(std::uint16_t id, int length, const void* body) {
  if (!socket_ || length < 0 || static_cast<std::size_t>(length) > gPacketHeader::kMaxPayload) return 0;
  if (length > 0 && !body) return 0;
  gPacketHeader header;
  header.id = id;
  header.sequence = nextSequence_++;  // used up even if the send fails
  if (length > 0) {
    // The payload is scrambled in the copy, so the caller's body stays unchanged. The header's
    // sequence picks the row, and the receiver finds the same row from it.
    std::memcpy(sendBuffer_ + gPacketHeader::kSize, body, static_cast<std::size_t>(length));
    header.checksum =
        ScramblePayload(sendBuffer_ + gPacketHeader::kSize, length, gPacketHeader::RowOf(header.sequence));
  }
  // The length counts the 10 header bytes: a body of 20 gives 30.
  header.length = static_cast<std::uint16_t>(length + gPacketHeader::kSize);
  header.Write(sendBuffer_);
  const std::size_t total = header.length;

  if (!FlushPending()) return 0;
  // Older bytes are still waiting, so the whole frame goes behind them; writing it now would land
  // in the middle of an earlier frame.
  if (PendingBytes() > 0) return Queue(sendBuffer_, total) ? 1 : 0;
  const long sent = WriteSome(socket_, sendBuffer_, total);
  if (sent < 0) return 0;
  if (static_cast<std::size_t>(sent) == total) return 1;
  // The rest goes out with the next write event; the queue is empty, so it fits.
  return Queue(sendBuffer_ + sent, total - static_cast<std::size_t>(sent)) ? 1 : 0;
}

void LoginSocket::Close() {
  // Forgotten before the socket closes, so a crash during the close does not make CloseForCrash
  // use a descriptor that is already gone.
  descriptor_ = -1;
  if (socket_) {
    plat::ShutdownSend(socket_);
    plat::CloseSocket(socket_);
  }
  socket_ = 0;
  // Frames still queued are lost, and the next connection starts with an empty queue.
  DropPending();
}

void LoginSocket::CloseForCrash() const { plat::CloseDescriptorSignalSafe(descriptor_); }

int LoginSocket::OnSocketEvent(WPARAM socket, LPARAM event) {
  // Notifications travel as window messages, so one for a socket closed meanwhile can still arrive
  // after a reconnect.
  if (!socket_ || socket != socket_) return SOCK_OTHER_SOCKET;
  const WORD code = LOWORD(static_cast<std::uintptr_t>(event));
  const WORD error = HIWORD(static_cast<std::uintptr_t>(event));
  lastEvent_ = code;
  switch (code) {
    case plat::FD_READ:
      if (error) {
        lastError_ = error;
        return SOCK_ERROR;
      }
      return Receive();
    case plat::FD_WRITE: FlushPending(); return SOCK_WRITABLE;
    case plat::FD_CONNECT: return error ? SOCK_CONNECT_FAILED : SOCK_CONNECTED;
    case plat::FD_CLOSE: return SOCK_CLOSED;
    default: return SOCK_UNHANDLED;
  }
}

// Asks for the two length bytes first, then for exactly the rest, so bytes of the next message
// stay in the socket. received_ keeps the progress between calls: for a message of 30 it wants 2,
// then 28, and if 10 of those come, the next read wants 18.
int LoginSocket::Receive() {
  if (!socket_) return SOCK_INCOMPLETE;
  for (;;) {
    std::size_t want;
    if (received_ < 2) {
      want = 2 - received_;
    } else {
      const std::uint16_t length = static_cast<std::uint16_t>(receiveBuffer_[0] | (receiveBuffer_[1] << 8));
      // The lower bound keeps the payload length from going negative, the upper one keeps the
      // reads inside the buffer.
      if (length < gPacketHeader::kSize || length > gPacketHeader::kMaxMessage) {
        received_ = 0;
        return SOCK_BAD_MESSAGE;
      }
      if (received_ == length) break;
      want = length - received_;
    }
    const long got = plat::RecvSocket(socket_, receiveBuffer_ + received_, want);
    if (got == 0) return SOCK_INCOMPLETE;  // the peer closed; the close event reports it
    if (got < 0) {
      const int error = plat::LastSocketError();
      if (error == plat::WSAEWOULDBLOCK) return SOCK_INCOMPLETE;
      lastError_ = static_cast<std::uint32_t>(error);
      return SOCK_ERROR;
    }
    received_ += static_cast<std::uint32_t>(got);
  }
  // Reset before the checksum test, so the next call starts a new message whether this one is good
  // or bad. The bytes stay readable until then.
  received_ = 0;
  const gPacketHeader header = gPacketHeader::Read(receiveBuffer_);
  const std::uint16_t sum =
      UnscramblePayload(receiveBuffer_ + gPacketHeader::kSize, header.length - static_cast<int>(gPacketHeader::kSize),
                        gPacketHeader::RowOf(header.sequence));
  return sum == header.checksum ? SOCK_MESSAGE : SOCK_BAD_MESSAGE;
}

std::size_t LoginSocket::ReceivedBodyLength() const {
  // Before the first message the zeroed buffer reads as length 0, and the result is 0 rather than
  // a wrapped subtraction.
  const std::size_t length = ReceivedHeader().length;
  return length > gPacketHeader::kSize ? length - gPacketHeader::kSize : 0;
}

bool LoginSocket::FlushPending() {
  if (!socket_) {
    DropPending();
    return false;
  }
  if (PendingBytes() == 0) return true;
  const long sent = WriteSome(socket_, pending_ + pendingStart_, PendingBytes());
  if (sent < 0) {
    // After an error the queued bytes are dropped, but the socket stays open until the owner calls
    // Close.
    DropPending();
    return false;
  }
  // A partial write only moves the start forward; the bytes themselves stay where they are until
  // Queue needs the room.
  pendingStart_ += static_cast<std::size_t>(sent);
  if (pendingStart_ == pendingLength_) DropPending();
  return true;
}

bool LoginSocket::Queue(const std::uint8_t* bytes, std::size_t n) {
  // The waiting bytes move to the front only when the tail is too short. With start 4,000 and end
  // 66,000, another 1,000 would pass the capacity of 66,304; after the move the end is 62,000 and
  // they fit.
  if (pendingLength_ + n > kPendingCapacity && pendingStart_ > 0) {
    std::memmove(pending_, pending_ + pendingStart_, PendingBytes());
    pendingLength_ -= pendingStart_;
    pendingStart_ = 0;
  }
  // Refused as a whole, so the queue does not end in a cut frame.
  if (pendingLength_ + n > kPendingCapacity) return false;
  std::memcpy(pending_ + pendingLength_, bytes, n);
  pendingLength_ += n;
  return true;
}
