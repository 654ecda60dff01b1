#pragma once
// One client connection of either local server: the frames that arrive are
// reassembled, checked (length 10 to 4,144, checksum of the unscrambled
// payload) and handed to the session; what the session sends is framed with
// the connection's own sequence numbers and written as the socket takes it.
// Every message in either direction gets its log line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tcp_stream.h"
#include "tools/local_servers/session.h"

namespace local_servers {

// Cuts frames out of the bytes of one stream.
class FrameReader {
 public:
  struct Frame {
    std::uint16_t id = 0;
    std::uint32_t sequence = 0;
    std::vector<std::uint8_t> body;  // unscrambled
  };
  enum class Status { Incomplete, Ready, Bad };

  void Append(const std::uint8_t* bytes, std::size_t n) { buffer_.insert(buffer_.end(), bytes, bytes + n); }
  // The next whole frame; Bad for a length outside 10 to 4,144 or a wrong
  // checksum (the stream cannot be trusted after that).
  Status Next(Frame& out);
  bool HasPartial() const { return !buffer_.empty(); }

 private:
  std::vector<std::uint8_t> buffer_;
};

class Connection : public Outbox {
 public:
  Connection(std::unique_ptr<plat::TcpStream> stream, std::string name, bool login, Shared& shared);
  ~Connection() override;

  void SetSession(std::unique_ptr<Session> session) { session_ = std::move(session); }
  Session* GetSession() const { return session_.get(); }

  void Send(std::uint16_t id, const void* body, std::size_t length) override;
  using Outbox::Send;
  void Close(const std::string& why) override;
  const std::string& Name() const override { return name_; }

  // Reads what the socket holds and runs the whole frames.
  void OnReadable();
  // Writes what is queued, as far as the socket takes it.
  void Flush();
  // Drops a silent or stalled client and runs the session's timers.
  void Tick(std::uint32_t nowMs);

  bool IsClosed() const { return !stream_->IsOpen(); }
  bool WantsWrite() const { return sent_ < out_.size(); }
  int Fd() const { return stream_->Fd(); }

 private:
  void Drop(const std::string& why);
  bool Overdue(std::uint32_t since, std::uint32_t now, std::uint32_t limit) const;

  std::unique_ptr<plat::TcpStream> stream_;
  std::string name_;
  bool login_;
  Shared& shared_;
  std::unique_ptr<Session> session_;
  FrameReader reader_;
  std::vector<std::uint8_t> out_;
  std::size_t sent_ = 0;
  std::uint32_t sequence_ = 1;
  std::uint32_t heardMs_;         // last bytes from the client
  std::uint32_t partialSinceMs_;  // first bytes of the frame being received
  std::uint32_t stuckSinceMs_;    // since when queued bytes wait
  bool closing_ = false;          // close once the queue is written
};

}  // namespace local_servers
