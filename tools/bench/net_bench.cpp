// Payload scrambling and whole messages through a loopback socket pair, each
// beside a plain memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "client/net/login_socket.h"
#include "client/net/scramble.h"
#include "platform/message_queue.h"
#include "tools/test_peer/test_peer.h"

namespace {

constexpr UINT kNotify = 1025;

std::vector<std::uint8_t> Payload(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return v;
}

void BM_Memcpy(benchmark::State& state) {
  const auto from = Payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(4134)->Arg(2 * 4144);

void BM_ScramblePayload(benchmark::State& state) {
  auto bytes = Payload(4134);
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScramblePayload(bytes.data(), static_cast<int>(bytes.size()), row++ & 31));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4134);
}
BENCHMARK(BM_ScramblePayload);

void BM_UnscramblePayload(benchmark::State& state) {
  auto bytes = Payload(4134);
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnscramblePayload(bytes.data(), static_cast<int>(bytes.size()), row++ & 31));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4134);
}
BENCHMARK(BM_UnscramblePayload);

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
BENCHMARK(BM_MessageRoundThroughSockets)->Arg(4134)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
