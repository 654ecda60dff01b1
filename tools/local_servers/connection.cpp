/*
 * Moves messages between a socket and its session. OnReadable feeds received bytes to the
 * FrameReader and passes whole frames to the session; Send frames a reply into out_, and Flush
 * writes it. Close lets the queue drain first, whereas Drop closes the stream at once. Tick ends
 * connections that exceed a time limit, using timestamps that the read and write paths keep up to
 * date.
 */
#include "tools/local_servers/connection.h"

#include "client/net/packet_header.h"
#include "client/net/scramble.h"
#include "tools/test_peer/test_peer.h"

namespace local_servers {

FrameReader::Status FrameReader::Next(Frame& out) {
  if (buffer_.size() < 2) return Status::Incomplete;
  // Low byte first, and the header is included: bytes 42 and 0 mean a 10-byte header and a 32-byte
  // body.
  const std::size_t length = buffer_[0] | (buffer_[1] << 8);
  // Tested before waiting for the rest, so a wrong length is refused at once and the body size
  // below cannot become negative.
  if (length < gPacketHeader::kSize || length > gPacketHeader::kMaxMessage) return Status::Bad;
  if (buffer_.size() < length) return Status::Incomplete;
  const gPacketHeader h = gPacketHeader::Read(buffer_.data());
  out.id = h.id;
  out.sequence = h.sequence;
  out.body.assign(buffer_.begin() + gPacketHeader::kSize, buffer_.begin() + static_cast<std::ptrdiff_t>(length));
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
  // Unscrambles the body in place; the sequence number selects the row, and the returned sum
  // covers the plain bytes.
  const std::uint16_t sum =
      UnscramblePayload(out.body.data(), static_cast<int>(out.body.size()), gPacketHeader::RowOf(h.sequence));
  return sum == h.checksum ? Status::Ready : Status::Bad;
}

Connection::Connection(std::unique_ptr<plat::TcpStream> stream, std::string name, bool login, Shared& shared)
    : stream_(std::move(stream)), name_(std::move(name)), login_(login), shared_(shared) {
  heardMs_ = partialSinceMs_ = stuckSinceMs_ = shared_.clock.NowMs();
  shared_.log.Note(name_, "connected");
}

// The session goes first: it unregisters itself while the connection exists.
Connection::~Connection() { session_.reset(); }

void Connection::Send(std::uint16_t id, const void* body, std::size_t length) {
  if (IsClosed() || closing_) return;
  // Refused before sequence_ advances, so the numbers the client sees have no gap.
  if (length > gPacketHeader::kMaxPayload) return shared_.log.Note(name_, "not sent: message too long");
  // Must come before the append: only an empty queue starts the stall clock, and bytes already
  // waiting keep their earlier time.
  if (!WantsWrite()) stuckSinceMs_ = shared_.clock.NowMs();
  const std::vector<std::uint8_t> frame = test_peer::BuildFrame(id, sequence_++, body, length);
  out_.insert(out_.end(), frame.begin(), frame.end());
  shared_.log.Message(name_, true, login_, id, length);
  Flush();
}

void Connection::Close(const std::string& why) {
  if (IsClosed() || closing_) return;
  shared_.log.Note(name_, "closing: " + why);
  closing_ = true;
  Flush();
}

void Connection::Drop(const std::string& why) {
  if (IsClosed()) return;
  shared_.log.Note(name_, "dropped: " + why);
  stream_->Close();
}

void Connection::OnReadable() {
  std::uint8_t chunk[4096];
  while (!IsClosed() && !closing_) {
    const long got = stream_->Receive(chunk, sizeof chunk);
    if (got == plat::TcpStream::kWouldBlock) return;
    if (got <= 0) return Drop(got == 0 ? "the client closed" : "read error");
    const std::uint32_t now = shared_.clock.NowMs();
    // Asked before Append, while an empty buffer still shows that these bytes begin a new frame.
    if (!reader_.HasPartial()) partialSinceMs_ = now;
    heardMs_ = now;
    reader_.Append(chunk, static_cast<std::size_t>(got));
    FrameReader::Frame frame;
    for (;;) {
      const FrameReader::Status status = reader_.Next(frame);
      if (status == FrameReader::Status::Incomplete) break;
      if (status == FrameReader::Status::Bad) return Drop("bad frame (length or checksum)");
      shared_.log.Message(name_, false, login_, frame.id, frame.body.size());
      if (session_) session_->OnMessage(frame.id, gBodyReader(frame.body.data(), frame.body.size()));
      // The session may have closed the connection while handling the message; frames still
      // buffered are then left unhandled.
      if (closing_ || IsClosed()) return;
      // Any bytes left over belong to a later frame, so its time starts now.
      partialSinceMs_ = now;
    }
  }
}

void Connection::Flush() {
  while (WantsWrite() && !IsClosed()) {
    const long n = stream_->Send(out_.data() + sent_, out_.size() - sent_);
    if (n == plat::TcpStream::kWouldBlock) break;
    if (n < 0) return Drop("write error");
    sent_ += static_cast<std::size_t>(n);
    // Any progress restarts the stall clock, so a slow reader is kept and only a stuck one is
    // dropped.
    stuckSinceMs_ = shared_.clock.NowMs();
  }
  if (!WantsWrite()) {
    out_.clear();
    sent_ = 0;
    if (closing_ && !IsClosed()) stream_->Close();
  }
}

bool Connection::Overdue(std::uint32_t since, std::uint32_t now, std::uint32_t limit) const {
  // Unsigned subtraction survives the clock's wrap: from 4294967000 to 200 gives 496. `since` must
  // not be later than `now`, or the difference becomes huge.
  return now - since >= limit;
}

void Connection::Tick(std::uint32_t nowMs) {
  if (IsClosed()) return;
  const Config& c = shared_.config;
  if (WantsWrite() && Overdue(stuckSinceMs_, nowMs, c.stallLimitMs)) return Drop("the client reads nothing");
  if (reader_.HasPartial() && Overdue(partialSinceMs_, nowMs, c.stallLimitMs)) return Drop("a frame half sent");
  // Without a session the silence limit applies; with one, the session decides.
  const bool silenceEnds = !session_ || session_->DroppedWhenSilent();
  if (silenceEnds && Overdue(heardMs_, nowMs, c.silenceLimitMs)) return Drop("silent");
  if (session_ && !closing_) session_->Tick(nowMs);
  Flush();
}

}  // namespace local_servers
