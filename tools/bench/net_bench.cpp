// Payload scrambling and unscrambling against a plain scramble of the same
// bytes (written here, and checked to give the project's bytes) and
// against a memcpy, which leaves the scrambling out; a frame built and
// parsed against the copy and the plain scramble passes that it makes; and
// one message each way through a loopback connection against a raw
// loopback round trip of the same sizes on plain blocking sockets.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/net/login_socket.h"
#include "client/net/packet_header.h"
#include "client/net/scramble.h"
#include "platform/message_queue.h"
#include "tools/bench/bench_ratio.h"
#include "tools/test_peer/test_peer.h"

namespace {

constexpr UINT kNotify = 1025;
constexpr long kSizes[] = {64, 1024, 4134};
constexpr long kPlainSize = 4134;  // the largest message: the plain scrambler's rows

std::vector<std::uint8_t> Payload(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return v;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Memcpy(benchmark::State& state) {
  const auto from = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// The scrambler written plainly: byte i of n is keyed by column i mod 32
// of the row xor the length byte and by the position term (n - i) mod 256;
// the checksum sums the plain bytes as signed values. The default table:
// the benchmark's settings name no other. The bytes go in runs of the 32
// columns, the row's keys copied first (the compiler then knows that the
// bytes written are not the table's), so that each run vectorises.
template <bool kScramble>
std::uint16_t PlainTransform(std::uint8_t* bytes, int n, int row) {
  std::array<std::uint8_t, 32> keys{};
  for (std::size_t c = 0; c < keys.size(); ++c)
    keys[c] = static_cast<std::uint8_t>(kDefaultScrambleTable[static_cast<std::size_t>(row & 31)][c] ^ n);
  const auto count = static_cast<std::size_t>(n);
  std::uint16_t sum = 0;
  for (std::size_t from = 0; from < count; from += keys.size()) {
    std::uint8_t* run = bytes + from;
    const auto start = static_cast<std::uint8_t>(n - static_cast<int>(from));
    const std::size_t size = std::min(keys.size(), count - from);
    for (std::size_t c = 0; c < size; ++c) {
      const auto position = static_cast<std::uint8_t>(start - c);
      const auto plain = kScramble ? run[c] : static_cast<std::uint8_t>((run[c] ^ position) - keys[c]);
      sum = static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(static_cast<std::int8_t>(plain)));
      run[c] = kScramble ? static_cast<std::uint8_t>((keys[c] + plain) ^ position) : plain;
    }
  }
  return sum;
}

// True when the plain scrambler gives the project's bytes and checksums
// both ways at every size measured.
bool PlainMatchesProject() {
  for (long size : kSizes) {
    auto own = Payload(static_cast<std::size_t>(size));
    auto plain = own;
    const int n = static_cast<int>(size);
    if (ScramblePayload(own.data(), n, 5) != PlainTransform<true>(plain.data(), n, 5) || own != plain) return false;
    if (UnscramblePayload(own.data(), n, 5) != PlainTransform<false>(plain.data(), n, 5) || own != plain) return false;
  }
  return true;
}

template <std::uint16_t (*kTransform)(std::uint8_t*, int, int)>
void BM_Transform(benchmark::State& state) {
  auto bytes = Payload(static_cast<std::size_t>(state.range(0)));
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kTransform(bytes.data(), static_cast<int>(bytes.size()), row++ & 31));
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// What a connection does to a message on its way out (header and
// scrambled copy of the body) and on its way in (header, unscrambled
// payload, checksum compared).
void BM_FrameBuildAndParse(benchmark::State& state) {
  const auto body = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> frame(gPacketHeader::kSize + body.size());
  std::uint32_t sequence = 1;
  for (auto _ : state) {
    gPacketHeader out;
    out.id = 158;
    out.sequence = sequence++;
    std::memcpy(frame.data() + gPacketHeader::kSize, body.data(), body.size());
    out.checksum = ScramblePayload(frame.data() + gPacketHeader::kSize, static_cast<int>(body.size()),
                                   gPacketHeader::RowOf(out.sequence));
    out.length = static_cast<std::uint16_t>(frame.size());
    out.Write(frame.data());

    const gPacketHeader in = gPacketHeader::Read(frame.data());
    const std::uint16_t sum =
        UnscramblePayload(frame.data() + gPacketHeader::kSize, in.length - static_cast<int>(gPacketHeader::kSize),
                          gPacketHeader::RowOf(in.sequence));
    if (sum != in.checksum) state.SkipWithError("checksum");
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// The floor of a frame's build and parse: the body copied, then scrambled
// and unscrambled in place, with nothing around them.
void BM_MemcpyAndScramblePasses(benchmark::State& state) {
  const auto body = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> frame(body.size());
  int row = 0;
  for (auto _ : state) {
    std::memcpy(frame.data(), body.data(), body.size());
    const std::uint16_t out = PlainTransform<true>(frame.data(), static_cast<int>(frame.size()), row & 31);
    const std::uint16_t in = PlainTransform<false>(frame.data(), static_cast<int>(frame.size()), row++ & 31);
    if (in != out) state.SkipWithError("checksum");
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// One connection and its peer on 127.0.0.1; the window procedure hands the
// notifications to the connection and counts complete messages.
struct Pair {
  static inline Pair* current = nullptr;
  LoginSocket sock;
  test_peer::Listener listener;
  std::unique_ptr<test_peer::Connection> peer;
  int messages = 0;
  bool failed = false;

  static LRESULT Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kNotify || !current) return 0;
    const int r = current->sock.OnSocketEvent(wParam, lParam);
    if (r == SOCK_MESSAGE) ++current->messages;
    if (r == SOCK_BAD_MESSAGE || r == SOCK_ERROR || r == SOCK_CLOSED) current->failed = true;
    return 0;
  }
  void Pump() {
    MSG m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  }
  bool Open() {
    current = this;
    sock.SetWindow(plat::CreateWindowHandle(&Pair::Proc));
    if (!sock.Connect("127.0.0.1", listener.Port(), kNotify)) return false;
    peer = listener.Accept(5000, [this] { Pump(); });
    for (int i = 0; i < 100; ++i) Pump();
    return peer != nullptr;
  }
  ~Pair() {
    sock.Close();
    current = nullptr;
  }
};

// Per iteration the client frames and sends one message that the peer reads,
// and receives, checks and unscrambles one that the peer wrote.
void BM_MessageRoundThroughSockets(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto body = Payload(n);
  Pair pair;
  if (!pair.Open()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const auto frame = test_peer::BuildFrame(159, 1, body.data(), body.size());
  for (auto _ : state) {
    if (pair.sock.Send(158, static_cast<int>(n), body.data()) != 1 || !pair.peer->Read(n + 10) ||
        !pair.peer->Write(frame)) {
      state.SkipWithError("send failed");
      break;
    }
    const int want = pair.messages + 1;
    while (pair.messages < want && !pair.failed) pair.Pump();
    if (pair.failed) {
      state.SkipWithError("receive failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(n + 10));
}

// Two blocking sockets joined on 127.0.0.1.
struct RawPair {
  int client = -1, server = -1;
  RawPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (listener >= 0) close(listener);
      return;
    }
    client = socket(AF_INET, SOCK_STREAM, 0);
    if (client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
      server = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~RawPair() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
  bool Ok() const { return client >= 0 && server >= 0; }
  static bool SendAll(int fd, const std::uint8_t* p, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t k = send(fd, p + done, n - done, MSG_NOSIGNAL);
      if (k <= 0) return false;
      done += static_cast<std::size_t>(k);
    }
    return true;
  }
  static bool ReceiveAll(int fd, std::uint8_t* p, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t k = recv(fd, p + done, n - done, 0);
      if (k <= 0) return false;
      done += static_cast<std::size_t>(k);
    }
    return true;
  }
};

// The same bytes each way as a message round, on plain blocking sockets.
void BM_RawRoundThroughSockets(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0)) + gPacketHeader::kSize;
  const auto bytes = Payload(n);
  std::vector<std::uint8_t> in(n);
  RawPair pair;
  if (!pair.Ok()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  for (auto _ : state) {
    if (!RawPair::SendAll(pair.client, bytes.data(), n) || !RawPair::ReceiveAll(pair.server, in.data(), n) ||
        !RawPair::SendAll(pair.server, bytes.data(), n) || !RawPair::ReceiveAll(pair.client, in.data(), n)) {
      state.SkipWithError("loopback failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(n));
}

void Register(const char* name, void (*function)(benchmark::State&), const std::vector<long>& sizes) {
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
  for (long size : sizes) b->Arg(size);
}

}  // namespace

int main(int argc, char** argv) {
  if (!PlainMatchesProject()) {
    std::fprintf(stderr, "the plain scrambler does not give the project's bytes\n");
    return 1;
  }
  const std::vector<long> sizes(std::begin(kSizes), std::end(kSizes));
  Register("BM_Memcpy", BM_Memcpy, sizes);
  Register("BM_ScramblePayload", BM_Transform<ScramblePayload>, sizes);
  Register("BM_UnscramblePayload", BM_Transform<UnscramblePayload>, sizes);
  Register("BM_PlainScramble", BM_Transform<PlainTransform<true>>, {kPlainSize});
  Register("BM_PlainUnscramble", BM_Transform<PlainTransform<false>>, {kPlainSize});
  Register("BM_FrameBuildAndParse", BM_FrameBuildAndParse, sizes);
  Register("BM_MemcpyAndScramblePasses", BM_MemcpyAndScramblePasses, sizes);
  Register("BM_MessageRoundThroughSockets", BM_MessageRoundThroughSockets, {64, 4134});
  Register("BM_RawRoundThroughSockets", BM_RawRoundThroughSockets, {64, 4134});
  for (long size : kSizes) {
    const std::string bytes = std::to_string(size) + " B";
    for (const char* way : {"scramble", "unscramble"}) {
      const bool scramble = std::string(way) == "scramble";
      const std::string own = bench::Named(scramble ? "BM_ScramblePayload" : "BM_UnscramblePayload", size);
      if (size == kPlainSize)
        bench::AddRatio({way + (" " + bytes) + " / a plain " + way + " of the same bytes", own,
                         bench::Named(scramble ? "BM_PlainScramble" : "BM_PlainUnscramble", size), false, 1.2});
      bench::AddRatio({way + (" " + bytes) + " / memcpy, a copy without the scrambling", own,
                       bench::Named("BM_Memcpy", size), false, 0});
    }
    bench::AddRatio({"frame build + parse " + bytes + " / memcpy + plain scramble + plain unscramble",
                     bench::Named("BM_FrameBuildAndParse", size), bench::Named("BM_MemcpyAndScramblePasses", size),
                     false, 0});
  }
  for (long size : {64L, 4134L}) {
    bench::AddRatio({"socket message round " + std::to_string(size) + " B / raw loopback round",
                     bench::Named("BM_MessageRoundThroughSockets", size),
                     bench::Named("BM_RawRoundThroughSockets", size), false, 0});
  }
  return bench::Main(argc, argv);
}
