// Throughput of the script cipher over a whole 64 KiB script and over one
// 1,600-byte piece, in bytes per second of plain data.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/core/crypt.h"

namespace {

std::vector<unsigned char> Plain(std::size_t length) {
  std::vector<unsigned char> data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
  return data;
}

void BM_Encrypt(benchmark::State& state) {
  const std::vector<unsigned char> plain = Plain(static_cast<std::size_t>(state.range(0)));
  const std::string key = gCrypt::ScriptPassPhrase();
  gCrypt crypt;
  for (auto _ : state) {
    unsigned char* out = nullptr;
    std::size_t length = 0;
    crypt.Encrypt(key, plain.data(), plain.size(), &out, &length);
    benchmark::DoNotOptimize(out);
    delete[] out;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Decrypt(benchmark::State& state) {
  const std::vector<unsigned char> plain = Plain(static_cast<std::size_t>(state.range(0)));
  const std::string key = gCrypt::ScriptPassPhrase();
  gCrypt crypt;
  unsigned char* cipher = nullptr;
  std::size_t cipherLength = 0;
  crypt.Encrypt(key, plain.data(), plain.size(), &cipher, &cipherLength);
  for (auto _ : state) {
    unsigned char* out = nullptr;
    std::size_t length = 0;
    crypt.Decrypt(key, cipher, cipherLength, &out, &length);
    benchmark::DoNotOptimize(out);
    delete[] out;
  }
  delete[] cipher;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Encrypt)->Arg(64 * 1024)->Arg(1600);
BENCHMARK(BM_Decrypt)->Arg(64 * 1024)->Arg(1600);

}  // namespace

BENCHMARK_MAIN();
