// Downloads a 64 MiB file from a loopback FTP server through the updater's
// downloader and through the curl command line, and prints both times and
// their ratio.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <time.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/event_loop.h"
#include "platform/ftp_download.h"
#include "tests/support/temp_dir.h"
#include "tools/fake_update_server/ftp_test_server.h"

namespace {

constexpr std::uint64_t kSize = 64ull << 20;
constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench";

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Setup {
  testing_support::TempDir dir;
  FtpTestServer server;
  bool ok = false;
  double ownSeconds = 0, curlSeconds = 0;
  int ownRuns = 0, curlRuns = 0;

  Setup() {
    std::filesystem::create_directories(dir / "ftp");
    std::ofstream out(dir / "ftp/big.bin", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    for (std::uint64_t i = 0; i < kSize / block.size(); ++i) out << block;
    out.close();
    std::ofstream(dir / "netrc") << "machine 127.0.0.1 login " << kUser << " password " << kPassword << "\n";
    ok = FtpTestServer::Available() && server.Start(dir / "ftp", kUser, kPassword);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void OwnDownloader(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.ok) {
    state.SkipWithError("no FTP server (python3-pyftpdlib)");
    return;
  }
  for (auto _ : state) {
    const double start = Seconds();
    plat::PollLoop loop;
    plat::FtpSession session(loop);
    session.Open();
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
    if (connected) {
      session.GetFile("big.bin", s.dir / "own.bin", kSize, [&](const plat::FtpStatus& st) {
        if (st.code == plat::kFtpRequestComplete) {
          done = true;
          stored = st.outcome == plat::FtpOutcome::Stored;
          if (!stored) std::fprintf(stderr, "outcome %d error %d bytes %llu\n", static_cast<int>(st.outcome), st.error, static_cast<unsigned long long>(st.bytes));
        }
      });
      loop.RunUntil([&] { return done; }, 120000);
    }
    if (!stored) state.SkipWithError("download failed");
    s.ownSeconds += Seconds() - start;
    ++s.ownRuns;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void CurlCommandLine(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.ok || access("/usr/bin/curl", X_OK) != 0) {
    state.SkipWithError("no FTP server or no curl program");
    return;
  }
  const std::string url = "ftp://127.0.0.1:" + std::to_string(s.server.Port()) + "/big.bin";
  for (auto _ : state) {
    const double start = Seconds();
    std::vector<std::string> args{"/usr/bin/curl", "-s", "--netrc-file", s.dir / "netrc", "-o", s.dir / "curl.bin",
                                  url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    if (status != 0) state.SkipWithError("curl failed");
    s.curlSeconds += Seconds() - start;
    ++s.curlRuns;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

BENCHMARK(OwnDownloader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Setup& s = Shared();
  if (s.ownRuns && s.curlRuns) {
    const double own = s.ownSeconds / s.ownRuns;
    const double curl = s.curlSeconds / s.curlRuns;
    std::printf("64 MiB over loopback FTP: updater downloader %.3f s, curl command line %.3f s, ratio %.2f\n", own,
                curl, own / curl);
  }
  return 0;
}
