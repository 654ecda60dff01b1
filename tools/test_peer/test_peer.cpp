/*
 * Plays the other end of the client's socket, sending and receiving framed messages over loopback.
 * Listener::Accept and Connect each hand a stream to a Connection, which then owns it. Reads and
 * writes try the socket first and wait only when it has nothing to give or no room, through
 * WaitFor and the polling loop in WaitUntil. WriteFrame and ReadFrame build on the byte calls, and
 * the sequence number picks the scramble row on both sides.
 */
#include "tools/test_peer/test_peer.h"

#include <cstring>

#include "client/net/packet_header.h"
#include "client/net/scramble.h"
#include "platform/clock.h"

namespace test_peer {
namespace {

// Milliseconds left until `deadline` on the monotonic clock (negative once past).
int MsLeft(std::uint32_t deadline) { return static_cast<std::int32_t>(deadline - plat::TimeGetTime()); }

// Waits in short slices until `ready` or the deadline, running idle between
// slices so the client's loop goes on.
template <typename Ready>
bool WaitUntil(Ready ready, int timeoutMs, const Idle& idle) {
  // The sum may wrap past 32 bits; MsLeft still works because it takes the difference as a signed
  // number.
  const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
  for (;;) {
    if (idle) idle();
    // With an idle function the slice is 1 instead of 20, so idle runs often. The test comes
    // before the deadline check, so a timeout of 0 still polls once.
    if (ready(idle ? 1 : 20)) return true;
    if (MsLeft(deadline) <= 0) return false;
  }
}

}  // namespace

std::vector<std::uint8_t> BuildFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length) {
  std::vector<std::uint8_t> frame(gPacketHeader::kSize + length);
  // An empty message may pass a null body, which memcpy must not be given.
  if (length) std::memcpy(frame.data() + gPacketHeader::kSize, body, length);
  gPacketHeader h;
  h.length = static_cast<std::uint16_t>(frame.size());
  h.id = id;
  h.sequence = sequence;
  // The payload is scrambled in place and yields the checksum, so the header can be written only
  // after this.
  h.checksum =
      ScramblePayload(frame.data() + gPacketHeader::kSize, static_cast<int>(length), gPacketHeader::RowOf(sequence));
  h.Write(frame.data());
  return frame;
}

Connection::Connection(std::unique_ptr<plat::TcpStream> stream) : stream_(std::move(stream)) {}

Connection::~Connection() { Close(); }

bool Connection::WaitFor(bool forWrite, int timeoutMs, const Idle& idle) {
  return stream_->IsOpen() &&
         WaitUntil([&](int slice) { return stream_->WaitReady(forWrite, slice); }, timeoutMs, idle);
}

bool Connection::Write(const void* bytes, std::size_t n, int timeoutMs, const Idle& idle) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::size_t done = 0;
  while (done < n) {
    // Send may take only part of the bytes; the loop goes on from done.
    const long sent = stream_->Send(p + done, n - done);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent == plat::TcpStream::kFailed) return false;
    // Neither progress nor failure means the socket is full. Each such wait gets the whole
    // timeoutMs afresh, so a long write can last longer than that in total.
    if (!WaitFor(true, timeoutMs, idle)) return false;
  }
  return true;
}

bool Connection::Write(const std::vector<std::uint8_t>& bytes, int timeoutMs, const Idle& idle) {
  return Write(bytes.data(), bytes.size(), timeoutMs, idle);
}

bool Connection::WriteFrame(std::uint16_t id, std::uint32_t sequence, const void* body, std::size_t length) {
  return Write(BuildFrame(id, sequence, body, length));
}

std::optional<std::vector<std::uint8_t>> Connection::Read(std::size_t n, int timeoutMs, const Idle& idle) {
  std::vector<std::uint8_t> out(n);
  std::size_t done = 0;
  while (done < n) {
    const long got = stream_->Receive(out.data() + done, n - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) {
      // Remembered so that a later WaitForEnd returns true without touching the stream.
      ended_ = true;
      return std::nullopt;
    }
    if (got == plat::TcpStream::kFailed) return std::nullopt;
    if (!WaitFor(false, timeoutMs, idle)) return std::nullopt;
  }
  return out;
}

std::optional<Frame> Connection::ReadFrame(int timeoutMs, const Idle& idle) {
  auto head = Read(gPacketHeader::kSize, timeoutMs, idle);
  if (!head) return std::nullopt;
  const gPacketHeader h = gPacketHeader::Read(head->data());
  // The length counts the header too. Checking it first keeps the subtraction below from wrapping
  // and limits how much is read.
  if (h.length < gPacketHeader::kSize || h.length > gPacketHeader::kMaxMessage) return std::nullopt;
  Frame f;
  f.length = h.length;
  f.id = h.id;
  f.sequence = h.sequence;
  f.checksum = h.checksum;
  f.raw = *head;
  if (h.length > gPacketHeader::kSize) {
    auto rest = Read(h.length - gPacketHeader::kSize, timeoutMs, idle);
    if (!rest) return std::nullopt;
    f.raw.insert(f.raw.end(), rest->begin(), rest->end());
  }
  // The payload is a copy because unscrambling works in place, and raw must keep the bytes as they
  // came.
  f.payload.assign(f.raw.begin() + gPacketHeader::kSize, f.raw.end());
  const std::uint16_t sum =
      UnscramblePayload(f.payload.data(), static_cast<int>(f.payload.size()), gPacketHeader::RowOf(h.sequence));
  f.checksumOk = sum == h.checksum;
  return f;
}

bool Connection::WaitForEnd(int timeoutMs, const Idle& idle) {
  const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
  while (!ended_) {
    std::uint8_t sink[256];
    const long got = stream_->Receive(sink, sizeof sink);
    if (got == 0) {
      ended_ = true;
      break;
    }
    // Data still queued before the end is thrown away.
    if (got > 0) continue;
    if (got == plat::TcpStream::kFailed) return true;  // a reset ends it too
    // Each wait gets only what is left of one deadline, unlike Read, where every wait starts with
    // the full timeout.
    const int left = MsLeft(deadline);
    if (left <= 0 || !WaitFor(false, left, idle)) return false;
  }
  return true;
}

void Connection::Close(bool reset) {
  if (reset)
    stream_->Reset();
  else
    stream_->Close();
}

Listener::Listener(std::uint16_t port) { listener_.Listen("127.0.0.1", port); }

Listener::~Listener() { Close(); }

std::unique_ptr<Connection> Listener::Accept(int timeoutMs, const Idle& idle) {
  if (listener_.Fd() < 0) return nullptr;
  if (!WaitUntil([&](int slice) { return listener_.WaitForConnection(slice); }, timeoutMs, idle)) return nullptr;
  auto stream = listener_.Accept();
  if (!stream) return nullptr;
  return std::make_unique<Connection>(std::move(stream));
}

std::unique_ptr<Connection> Connect(std::uint16_t port, int timeoutMs, const Idle& idle) {
  auto stream = std::make_unique<plat::TcpStream>();
  if (!stream->Connect("127.0.0.1", port)) return nullptr;
  // The lambda borrows the stream through a plain pointer; ownership moves to the Connection only
  // once the connection is made.
  plat::TcpStream* s = stream.get();
  // A socket also turns writable when connecting has failed, so the error must be asked for
  // separately.
  if (!WaitUntil([&](int slice) { return s->WaitReady(true, slice); }, timeoutMs, idle) || s->ConnectError() != 0)
    return nullptr;
  return std::make_unique<Connection>(std::move(stream));
}

std::uint16_t UnusedPort() {
  // Port 0 makes the system choose a free port, which is read before the destructor closes the
  // listener.
  Listener probe;
  return probe.Port();  // closed again when probe goes
}

}  // namespace test_peer
