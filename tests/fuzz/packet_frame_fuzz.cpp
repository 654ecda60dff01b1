// The receive path of a server connection over a stand-in socket: frames
// put together from pieces of any size, their length and checksum checks,
// and every message reader over each body that came. The first byte picks
// the mode: odd, the rest is plain messages (u16 id, u16 length, body) that
// the target frames and scrambles as a server would, so the checksums hold
// and the readers see what the fuzzer wrote; even, the rest goes to the
// socket as it is. The next bytes give the receive piece sizes.

#include <string>

#include "client/net/login_socket.h"
#include "client/net/packet_header.h"
#include "client/net/scramble.h"
#include "platform/async_socket.h"
#include "platform/win_types.h"
#include "tests/fuzz/fake_socket.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/protocol_readers.h"

namespace {

constexpr UINT kNotify = WM_USER + 1;

// One message framed and scrambled as the servers send it.
fuzz::Bytes Frame(std::uint16_t id, std::uint32_t sequence, const fuzz::Bytes& body) {
  fuzz::Bytes frame(gPacketHeader::kSize + body.size());
  std::copy(body.begin(), body.end(), frame.begin() + gPacketHeader::kSize);
  gPacketHeader header;
  header.id = id;
  header.sequence = sequence;
  header.length = static_cast<std::uint16_t>(frame.size());
  header.checksum = ScramblePayload(frame.data() + gPacketHeader::kSize, static_cast<int>(body.size()),
                                    gPacketHeader::RowOf(sequence));
  header.Write(frame.data());
  return frame;
}

fuzz::Bytes FramePlainMessages(fuzz::InputSplitter& in) {
  fuzz::Bytes stream;
  for (std::uint32_t sequence = 1; !in.Empty(); ++sequence) {
    const std::uint16_t id = in.U16();
    const fuzz::Bytes body = in.Take(in.U16() % (gPacketHeader::kMaxPayload + 1));
    const fuzz::Bytes frame = Frame(id, sequence, body);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

void ReadWithEveryReader(const std::uint8_t* body, std::size_t length) {
  static std::string sink;
  static const auto readers = testing_support::ProtocolReaders(sink);
  // A heap block of exactly the body's length, so a read past it is caught.
  const fuzz::Bytes copy(body, body + length);
  for (const auto& reader : readers) reader.second(copy.empty() ? nullptr : copy.data(), copy.size());
  sink.clear();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  Bytes plain = {1, 0};
  auto add = [&](std::uint16_t id, const Bytes& body) {
    plain.insert(plain.end(),
                 {std::uint8_t(id), std::uint8_t(id >> 8), std::uint8_t(body.size()), std::uint8_t(body.size() >> 8)});
    plain.insert(plain.end(), body.begin(), body.end());
  };
  Bytes player(84, 'P');
  player[24] = 1;
  add(106, player);
  add(107, Bytes(68, 'N'));
  add(126, Bytes{2, 0});
  add(148, Bytes{1, 0, 0, 0, 7, 0, 2, 0});
  add(100, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 'e', 'h', 'i', 0});
  add(19, Bytes{1, 0, 3, 0, 'g', 0});
  WriteSeed(dir, "plain_messages", plain);

  Bytes raw = {0, 3, 1, 0};
  for (std::uint32_t s = 1; s <= 3; ++s) {
    const Bytes frame = Frame(static_cast<std::uint16_t>(120 + s), s, Bytes(s * 7, std::uint8_t(s)));
    raw.insert(raw.end(), frame.begin(), frame.end());
  }
  WriteSeed(dir, "framed_stream", raw);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputSplitter in(data, size);
  const bool plain = in.Byte() & 1;
  std::vector<std::size_t> pieces;
  for (std::uint8_t n = in.Byte() % 8; n > 0; --n) pieces.push_back(in.U16() % 5000);
  fuzz::SetSocketInput(plain ? FramePlainMessages(in) : in.Rest(), pieces);

  LoginSocket socket;
  if (!socket.Connect("127.0.0.1", 4000, kNotify)) return 0;
  const LPARAM read = MAKELPARAM(plat::FD_READ, 0);
  for (int events = 0; events < 10000; ++events) {
    const int result = socket.OnSocketEvent(socket.GetSocket(), read);
    if (result == SOCK_MESSAGE) ReadWithEveryReader(socket.ReceivedBody(), socket.ReceivedBodyLength());
    if (result == SOCK_INCOMPLETE || result == SOCK_ERROR) break;
  }
  socket.Close();
  return 0;
}
