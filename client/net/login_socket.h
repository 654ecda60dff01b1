#pragma once
// One TCP connection to a server: frames, scrambles and sends messages, and
// reassembles received messages across socket notifications. The socket's
// events arrive as window messages to `window` under the notify message
// chosen at Connect; the owner hands them to OnSocketEvent.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/packet_header.h"
#include "platform/win_types.h"

// Result codes of LoginSocket::OnSocketEvent and LoginSocket::Receive.
enum : int {
  SOCK_OTHER_SOCKET = 100,    // the notification names another socket
  SOCK_CONNECTED = 101,       // connect event without error
  SOCK_CONNECT_FAILED = 102,  // connect event with an error
  SOCK_MESSAGE = 103,         // one complete message with the right checksum
  SOCK_UNHANDLED = 104,       // out-of-band data, accept
  SOCK_CLOSED = 105,          // the peer closed the connection
  SOCK_ERROR = 106,           // read error; the code is in LastError
  SOCK_BAD_MESSAGE = 107,     // wrong checksum or length outside 10..4,144
  SOCK_WRITABLE = 109,        // write event
  SOCK_INCOMPLETE = 110,      // no complete message yet
};

class LoginSocket {
 public:
  // Frames that could not be written at once wait here, in order.
  static constexpr std::size_t kPendingCapacity = 16 * gPacketHeader::kMaxMessage;

  LoginSocket();
  // Does not close the socket: the owner closes it first.
  virtual ~LoginSocket();
  LoginSocket(const LoginSocket&) = delete;
  LoginSocket& operator=(const LoginSocket&) = delete;

  // Starts connecting; 1 when the attempt is under way, else 0. The outcome
  // arrives as a connect event. An open socket is closed first.
  int Connect(const std::string& address, int port, UINT notifyMessage);
  // Sends one message. 1 when the whole frame was written or queued behind
  // earlier frames to be written when the socket is writable again; 0 with
  // no socket, a body over 4,134 bytes, a full queue or a socket error.
  int Send(std::uint16_t id, int length, const void* body);
  void Close();
  // Closes the open socket's descriptor and nothing else: async-signal-safe,
  // for the crash handler. The process ends right after it.
  void CloseForCrash() const;

  int OnSocketEvent(WPARAM socket, LPARAM event);
  // Reads at most one message.
  int Receive();

  HWND GetWindow() const { return window_; }
  void SetWindow(HWND window) { window_ = window; }
  UINT_PTR GetSocket() const { return socket_; }
  std::uint32_t LastError() const { return lastError_; }
  std::uint32_t LastEvent() const { return lastEvent_; }
  std::uint32_t Received() const { return received_; }
  std::uint32_t NextSequence() const { return nextSequence_; }
  std::size_t PendingBytes() const { return pendingLength_ - pendingStart_; }

  // After SOCK_MESSAGE: the header at the start, the plain payload from byte 10.
  const std::uint8_t* ReceiveBuffer() const { return receiveBuffer_; }
  gPacketHeader ReceivedHeader() const { return gPacketHeader::Read(receiveBuffer_); }
  const std::uint8_t* ReceivedBody() const { return receiveBuffer_ + gPacketHeader::kSize; }
  // Handlers may rewrite fields of the received body in place.
  std::uint8_t* ReceivedBody() { return receiveBuffer_ + gPacketHeader::kSize; }
  std::size_t ReceivedBodyLength() const;

 private:
  // Writes queued bytes until the queue is empty or the socket would block;
  // false on a socket error.
  bool FlushPending();
  bool Queue(const std::uint8_t* bytes, std::size_t n);
  void DropPending() { pendingStart_ = pendingLength_ = 0; }

  HWND window_ = nullptr;
  UINT_PTR socket_ = 0;
  volatile std::sig_atomic_t descriptor_ = -1;  // of socket_, for CloseForCrash
  std::uint32_t lastError_ = 0;
  std::uint32_t received_ = 0;
  std::uint32_t lastEvent_ = 0;
  std::uint32_t nextSequence_ = 1;
  std::uint8_t* sendBuffer_;
  std::uint8_t* receiveBuffer_;
  std::uint8_t* pending_;
  std::size_t pendingStart_ = 0;
  std::size_t pendingLength_ = 0;
};
