#pragma once
// An update server for tests: listens on 127.0.0.1, takes one updater at a
// time, records what it sends and answers its version question with a
// script. Runs on the same event loop as the updater under test.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "platform/tcp_stream.h"
#include "updater/update_protocol.h"

class FakeUpdateServer {
 public:
  using VersionHandler = std::function<void(FakeUpdateServer& server, std::int32_t installed)>;

  explicit FakeUpdateServer(plat::EventLoop& loop);
  ~FakeUpdateServer();

  bool Start(std::uint16_t port = 0);
  std::uint16_t Port() const { return listener_.Port(); }

  void OnVersionAsk(VersionHandler handler) { onVersion_ = std::move(handler); }
  // Sends to the connected updater; Send builds header and body.
  void Send(std::int32_t type, const std::vector<std::uint8_t>& body);
  void SendRaw(const std::vector<std::uint8_t>& bytes);
  void CloseClient();

  bool Connected() const { return client_ != nullptr; }
  const std::vector<update_protocol::Message>& Received() const { return received_; }
  // Every byte received, as it came.
  const std::vector<std::uint8_t>& ReceivedBytes() const { return receivedBytes_; }
  // The types received, in order.
  std::vector<std::int32_t> ReceivedTypes() const;

  // The usual answer to a version question: the latest version, then the
  // file list, the FTP account and the game server.
  struct Script {
    std::int32_t latest = 0;
    std::vector<update_protocol::UPDATE_FILE_ENTRY> files;
    std::string ftpHost = "127.0.0.1";
    std::string ftpUser;
    std::string ftpPassword;
    std::string gameAddress = "127.0.0.1";
    std::int32_t gamePort = 0;
  };
  void Answer(const Script& script);

 private:
  void Accept();
  void OnClientEvents(unsigned events);
  void Flush();

  plat::EventLoop& loop_;
  plat::TcpListener listener_;
  plat::EventLoop::Id listenWatch_ = 0;
  std::unique_ptr<plat::TcpStream> client_;
  plat::EventLoop::Id clientWatch_ = 0;
  std::vector<std::uint8_t> outgoing_;
  update_protocol::UpdateFramer framer_;
  std::vector<update_protocol::Message> received_;
  std::vector<std::uint8_t> receivedBytes_;
  VersionHandler onVersion_;
};
