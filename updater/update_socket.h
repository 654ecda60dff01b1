#pragma once
// The connection to the update server: a non-blocking TCP stream watched
// by the main loop, put together into messages by the framer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/tcp_stream.h"
#include "updater/update_protocol.h"

class CUpdateSocketListener {
 public:
  virtual ~CUpdateSocketListener() = default;
  // error 0: connected.
  virtual void OnSocketConnect(int error) = 0;
  virtual void OnServerMessage(const update_protocol::Message& message) = 0;
  // The server closed the connection, or broke the framing and was dropped.
  virtual void OnSocketClosed() = 0;
};

class CUpdateSocket {
 public:
  CUpdateSocket(plat::EventLoop& loop, CUpdateSocketListener& owner);
  ~CUpdateSocket();
  CUpdateSocket(const CUpdateSocket&) = delete;
  CUpdateSocket& operator=(const CUpdateSocket&) = delete;

  // Starts the connection; 1 when an attempt was started. A host that is
  // neither a dotted address nor resolvable is replaced by `fallback`.
  int Connect(const std::string& host, int port, const std::string& fallback);
  // 1 when the message was taken for sending, 0 on a socket error.
  int Send(std::int32_t type, int length, const void* body);
  void Close();
  bool IsConnected() const { return connected_; }

 private:
  void OnEvents(unsigned events);
  void ReadAll();
  // Writes what the socket takes; false after a socket error.
  bool Flush();
  void Drop();
  void Watch();

  plat::EventLoop& loop_;
  CUpdateSocketListener& owner_;
  plat::TcpStream stream_;
  plat::EventLoop::Id watch_ = 0;
  bool connecting_ = false;
  bool connected_ = false;
  update_protocol::UpdateFramer framer_;
  std::vector<std::uint8_t> outgoing_;
};
