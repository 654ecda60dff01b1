/*
 * Serves a single client connection from event loop callbacks. Start watches the listening socket,
 * Accept replaces the current client, and OnClientEvents drains the socket into the framer before
 * it runs the complete messages. Replies pass from Send through SendRaw into outgoing_, which
 * Flush writes as far as the socket takes it. What was received stays recorded across connections,
 * while framer and queue start afresh with each client.
 */
#include "tools/fake_update_server/fake_update_server.h"

namespace up = update_protocol;

FakeUpdateServer::FakeUpdateServer(plat::EventLoop& loop) : loop_(loop) {}

FakeUpdateServer::~FakeUpdateServer() {
  // Both watch callbacks capture `this`, so the two watches have to go before the members do.
  CloseClient();
  if (listenWatch_) loop_.UnwatchFd(listenWatch_);
}

bool FakeUpdateServer::Start(std::uint16_t port) {
  if (!listener_.Listen("127.0.0.1", port)) return false;
  listenWatch_ = loop_.WatchFd(listener_.Fd(), plat::EventLoop::kRead, [this](unsigned) { Accept(); });
  return true;
}

void FakeUpdateServer::Accept() {
  auto stream = listener_.Accept();
  if (!stream) return;
  CloseClient();
  client_ = std::move(stream);
  // Half a message left from the previous connection would otherwise be joined to the first bytes
  // of this one.
  framer_.Reset();
  clientWatch_ = loop_.WatchFd(client_->Fd(), plat::EventLoop::kRead, [this](unsigned e) { OnClientEvents(e); });
}

void FakeUpdateServer::OnClientEvents(unsigned events) {
  if (!client_) return;
  if (events & plat::EventLoop::kWrite) Flush();
  if (!(events & (plat::EventLoop::kRead | plat::EventLoop::kError))) return;
  std::uint8_t buffer[4096];
  for (;;) {
    const long n = client_->Receive(buffer, sizeof buffer);
    if (n == plat::TcpStream::kWouldBlock) break;
    // Recorded before the framer judges them, so ReceivedBytes also shows input that the framer
    // rejects.
    if (n > 0) receivedBytes_.insert(receivedBytes_.end(), buffer, buffer + n);
    if (n <= 0 || !framer_.Feed(buffer, static_cast<std::size_t>(n))) {
      CloseClient();
      return;
    }
  }
  while (auto m = framer_.Next()) {
    received_.push_back(*m);
    // ReadI32 needs four bytes; a shorter question is recorded but gets no answer.
    if (m->type == up::UPD_VERSION_ASK && m->body.size() >= 4 && onVersion_)
      onVersion_(*this, up::ReadI32(m->body.data()));
    // The handler may have called CloseClient, which ends the work on this connection.
    if (!client_) return;
  }
}

void FakeUpdateServer::Send(std::int32_t type, const std::vector<std::uint8_t>& body) {
  if (auto m = up::BuildMessage(type, body)) SendRaw(*m);
}

void FakeUpdateServer::SendRaw(const std::vector<std::uint8_t>& bytes) {
  // Bytes queued while nobody is connected never reach the next client, because Accept clears the
  // queue through CloseClient.
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
  Flush();
}

void FakeUpdateServer::Flush() {
  std::size_t sent = 0;
  while (client_ && sent < outgoing_.size()) {
    const long n = client_->Send(outgoing_.data() + sent, outgoing_.size() - sent);
    if (n == plat::TcpStream::kWouldBlock) break;
    if (n < 0) {
      sent = outgoing_.size();
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
  // Write events are asked for only while bytes wait, since an idle socket is nearly always
  // writable and would keep waking the loop. If 6 of 10 bytes are taken, 4 stay queued and kWrite
  // is on.
  if (client_) loop_.ChangeFd(clientWatch_, plat::EventLoop::kRead | (outgoing_.empty() ? 0 : plat::EventLoop::kWrite));
}

void FakeUpdateServer::CloseClient() {
  if (clientWatch_) loop_.UnwatchFd(clientWatch_);
  clientWatch_ = 0;
  client_.reset();
  outgoing_.clear();
}

std::vector<std::int32_t> FakeUpdateServer::ReceivedTypes() const {
  std::vector<std::int32_t> types;
  for (const auto& m : received_) types.push_back(m.type);
  return types;
}

void FakeUpdateServer::Answer(const Script& s) {
  Send(up::upd_version_rep, up::I32Body(s.latest));
  for (const auto& f : s.files) Send(up::upd_fileinfo_rep, up::FileEntryBody(f.folder, f.name, f.size));
  Send(up::upd_ftpinfo_rep, up::FtpInfoBody(s.ftpHost, s.ftpUser, s.ftpPassword));
  Send(up::upd_serverinfo_rep, up::ServerInfoBody(s.gameAddress, s.gamePort));
}
