// The script cipher over one 1,600-byte piece and over a 64 KiB script
// against OpenSSL's SEED-ECB on the same bytes with the same key (the legacy
// provider, as `openssl enc -seed-ecb -provider legacy` loads it). Both
// sides set up the key on every call; the project's side also builds its
// container.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/crypt.h"
#include "client/core/seed_cipher.h"
#include "tools/bench/bench_ratio.h"

namespace {

// Times gCrypt and OpenSSL encrypting and decrypting the same generated bytes, and pairs the runs
// into ratios. Before any timing, main fetches the OpenSSL cipher and encrypts one buffer both
// ways, stopping if the results differ. The cipher and the key block are built on first use and
// then shared by the check and the timed loops. Both sizes are whole numbers of 16-byte blocks,
// 100 and 4,096, as the unpadded OpenSSL side needs.
constexpr long kSizes[] = {1600, 64 * 1024};

// The same length gives the same bytes: 7, 38, 69 and so on, wrapping at 256 (index 9 gives 286,
// stored as 30). As 31 is odd, the pattern repeats only after 256 bytes.
std::vector<unsigned char> Plain(std::size_t length) {
  std::vector<unsigned char> data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
  return data;
}

// gCrypt's calls take the pass phrase, while OpenSSL needs the raw 16 bytes, so they are derived
// here by gCrypt's own routine.
struct KeyBlock {
  unsigned char bytes[16];
  KeyBlock() { gCrypt::BuildKeyBlock(gCrypt::ScriptPassPhrase(), bytes); }
};

const KeyBlock& Key() {
  static const KeyBlock key;
  return key;
}

EVP_CIPHER* OpenSslSeed() {
  static EVP_CIPHER* cipher = [] {
    // Loading a provider by name turns off OpenSSL's automatic loading of the default one, so both
    // are loaded. A failed fetch leaves a null that stays for the whole run; main tests for it.
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    return EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr);
  }();
  return cipher;
}

// OpenSSL's ECB over `in` (a whole number of blocks) into `out`.
bool OpenSslCrypt(EVP_CIPHER_CTX* ctx, bool encrypt, const unsigned char* in, std::size_t length, unsigned char* out) {
  int n = 0, last = 0;
  // The chain stops at the first failing step. With padding left on, 1,600 bytes would encrypt to
  // 1,616, past the end of an output buffer sized like the input.
  return EVP_CipherInit_ex2(ctx, OpenSslSeed(), Key().bytes, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
         EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_CipherUpdate(ctx, out, &n, in, static_cast<int>(length)) == 1 &&
         EVP_CipherFinal_ex(ctx, out + n, &last) == 1 && static_cast<std::size_t>(n + last) == length;
}

// Both ciphers must give the same blocks, or the comparison means nothing.
bool SameBlocksAsOpenSsl() {
  const std::vector<unsigned char> plain = Plain(1600);
  std::vector<unsigned char> ours = plain, theirs(plain.size());
  // Encrypts the copy in place with the block cipher alone, 1600 / 16 = 100 blocks, so no
  // container bytes enter the comparison.
  SeedEncryptBlocks(ours.data(), ours.size() / 16, SeedExpandKey(Key().bytes));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const bool ok = OpenSslCrypt(ctx, true, plain.data(), plain.size(), theirs.data()) && ours == theirs;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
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
    // The caller owns the returned buffer; freeing it each round keeps memory flat and counts
    // towards the time.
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
  // Made once, outside the timed loop. The throughput below still counts plain bytes, not
  // cipherLength.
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

// The context is reused, but each round initialises it again with the key. Decryption is fed the
// plain pattern too: unpadded ECB accepts any whole blocks.
void OpenSsl(benchmark::State& state, bool encrypt) {
  const std::vector<unsigned char> in = Plain(static_cast<std::size_t>(state.range(0)));
  std::vector<unsigned char> out(in.size());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    if (!OpenSslCrypt(ctx, encrypt, in.data(), in.size(), out.data())) {
      state.SkipWithError("OpenSSL SEED-ECB failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_OpenSslEncrypt(benchmark::State& state) { OpenSsl(state, true); }
void BM_OpenSslDecrypt(benchmark::State& state) { OpenSsl(state, false); }

}  // namespace

int main(int argc, char** argv) {
  // The order matters, since the comparison uses the fetched cipher.
  if (!OpenSslSeed() || !SameBlocksAsOpenSsl()) {
    std::fprintf(stderr, "OpenSSL's SEED-ECB is missing or disagrees with ours\n");
    return 1;
  }
  for (auto* b : {benchmark::RegisterBenchmark("BM_Encrypt", BM_Encrypt),
                  benchmark::RegisterBenchmark("BM_OpenSslEncrypt", BM_OpenSslEncrypt),
                  benchmark::RegisterBenchmark("BM_Decrypt", BM_Decrypt),
                  benchmark::RegisterBenchmark("BM_OpenSslDecrypt", BM_OpenSslDecrypt)})
    for (long size : kSizes) b->Arg(size);
  for (long size : kSizes) {
    const std::string label = size == 1600 ? "1,600 B" : "64 KiB";
    // The names built here must match those registered above: "Encrypt" pairs BM_Encrypt with
    // BM_OpenSslEncrypt at the same size.
    for (const char* way : {"Encrypt", "Decrypt"})
      bench::AddRatio({std::string("cipher ") + way + " " + label + " / OpenSSL SEED-ECB",
                       bench::Named(std::string("BM_") + way, size),
                       bench::Named(std::string("BM_OpenSsl") + way, size), true, 1.0});
  }
  return bench::Main(argc, argv);
}
