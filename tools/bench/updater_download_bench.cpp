// A 64 MiB file from a loopback FTP server through the updater's downloader
// (a session that logs in, then fetches the file into a part file that
// replaces the target) against libcurl's easy interface fetching the same
// file in the same process, from a new handle that logs in, with the
// downloader's buffer size, into a part file renamed over the target as
// the downloader's is. Each side downloads to a fresh target (removed
// before the round) and over an existing one; one download a round, the
// rounds interleaved.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/event_loop.h"
#include "platform/ftp_download.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/fake_update_server/ftp_test_server.h"

namespace {

constexpr std::uint64_t kSize = 64ull << 20;
constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench";
constexpr long kBufferSize = 128L * 1024L;  // as the downloader asks for

struct Setup {
  testing_support::TempDir dir;
  FtpTestServer server;
  bool ok = false;

  Setup() {
    std::filesystem::create_directories(dir / "ftp");
    std::ofstream out(dir / "ftp/big.bin", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::uint64_t i = 0; i < kSize / block.size(); ++i) {
      for (std::size_t j = 0; j < block.size(); ++j) block[j] = static_cast<char>(j * 131 + i * 7);
      out << block;
    }
    out.close();
    ok = FtpTestServer::Available() && server.Start(dir / "ftp", kUser, kPassword);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// The target of a round: removed first for a fresh one, else left as the
// previous round wrote it (a first round makes it).
std::string Target(benchmark::State& state, const char* name) {
  const std::string path = Shared().dir / name;
  const bool fresh = state.range(0) == 0;
  if (fresh || !std::filesystem::exists(path)) {
    std::filesystem::remove(path);
    if (!fresh) std::ofstream(path, std::ios::binary) << std::string(kSize, 'x');
  }
  return path;
}

bool OwnDownload(const std::string& target) {
  Setup& s = Shared();
  plat::PollLoop loop;
  plat::FtpSession session(loop);
  if (!session.Open()) return false;
  plat::FtpAccount account;
  account.host = "127.0.0.1";
  account.port = s.server.Port();
  account.user = kUser;
  account.password = kPassword;
  account.passive = true;
  bool connected = false, done = false, stored = false;
  session.Connect(account, [&](bool ok, int) {
    connected = ok;
    done = !ok;
  });
  loop.RunUntil([&] { return connected || done; }, 30000);
  if (!connected) return false;
  session.GetFile("big.bin", target, kSize, [&](const plat::FtpStatus& st) {
    if (st.code != plat::kFtpRequestComplete) return;
    done = true;
    stored = st.outcome == plat::FtpOutcome::Stored;
  });
  loop.RunUntil([&] { return done; }, 120000);
  return stored;
}

bool CurlEasyDownload(const std::string& target) {
  Setup& s = Shared();
  const std::string part = target + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return false;
  CURL* easy = curl_easy_init();
  const std::string url = "ftp://127.0.0.1:" + std::to_string(s.server.Port()) + "/big.bin";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_USERNAME, kUser);
  curl_easy_setopt(easy, CURLOPT_PASSWORD, kPassword);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);  // the library's own fwrite
  const CURLcode rc = curl_easy_perform(easy);
  curl_off_t bytes = 0;
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  curl_easy_cleanup(easy);
  const bool closed = std::fclose(file) == 0;
  return rc == CURLE_OK && closed && static_cast<std::uint64_t>(bytes) == kSize &&
         std::rename(part.c_str(), target.c_str()) == 0;
}

void Run(benchmark::State& state, const char* name, bool (*download)(const std::string&)) {
  if (!Shared().ok) {
    state.SkipWithError("no FTP server (python3-pyftpdlib)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = Target(state, name);
    state.ResumeTiming();
    if (!download(target)) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Downloader(benchmark::State& state) { Run(state, "own.bin", OwnDownload); }
void BM_CurlEasy(benchmark::State& state) { Run(state, "curl.bin", CurlEasyDownload); }

}  // namespace

int main(int argc, char** argv) {
  for (auto* b : {benchmark::RegisterBenchmark("BM_Downloader", BM_Downloader),
                  benchmark::RegisterBenchmark("BM_CurlEasy", BM_CurlEasy)})
    b->ArgName("overwrite")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  for (int overwrite : {0, 1}) {
    const std::string arg = overwrite ? "overwrite:1" : "overwrite:0";
    bench::AddRatio(
        {std::string("download 64 MiB, ") + (overwrite ? "overwritten" : "fresh") + " target / libcurl easy",
         "BM_Downloader/" + arg, "BM_CurlEasy/" + arg, true, 0.95});
  }
  Shared();
  return bench::Main(argc, argv, 9);
}
