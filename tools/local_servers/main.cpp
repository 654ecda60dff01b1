// local_servers: the login and game servers for playing and testing on one
// machine.
//   local_servers [--login-port N] [--game-port N] [--accounts FILE] [--log FILE]
//                 [--time-limit SECONDS]
// Port 0 (the default) takes a free port. Prints "login_port=N game_port=N"
// once both listen. SIGUSR1 moves every player in the world to another game
// server; SIGTERM and SIGINT end the program, as does the time limit.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "tools/local_servers/local_servers.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_moveServer = 0;

void OnStopSignal(int) { g_stop = 1; }
void OnMoveSignal(int) { g_moveServer = 1; }

class SystemClock : public plat::ClockSource {
 public:
  std::uint32_t NowMs() override { return plat::TimeGetTime(); }
  void SleepMs(std::uint32_t ms) override { plat::Sleep(ms); }
};

constexpr std::uint32_t kDefaultTimeLimitS = 6 * 3600;
constexpr int kPollMs = 100;                // also how soon a signal is seen
constexpr std::uint32_t kHpSwingMs = 1500;  // the HP window's bars keep moving

bool ParseArguments(int argc, char** argv, local_servers::Config& config) {
  config.timeLimitMs = kDefaultTimeLimitS * 1000;
  config.hpSwingMs = kHpSwingMs;
  for (int i = 1; i < argc; i += 2) {
    const std::string key = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[i + 1];
    const unsigned long number = std::strtoul(value.c_str(), nullptr, 10);
    if (key == "--login-port" && number <= 65535)
      config.loginPort = static_cast<std::uint16_t>(number);
    else if (key == "--game-port" && number <= 65535)
      config.gamePort = static_cast<std::uint16_t>(number);
    else if (key == "--accounts")
      config.accountsPath = value;
    else if (key == "--log")
      config.logPath = value;
    else if (key == "--time-limit" && number > 0 && number <= 7 * 24 * 3600)
      config.timeLimitMs = static_cast<std::uint32_t>(number * 1000);
    else
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  local_servers::Config config;
  if (!ParseArguments(argc, argv, config)) {
    std::fprintf(stderr,
                 "usage: local_servers [--login-port N] [--game-port N] [--accounts FILE] [--log FILE] "
                 "[--time-limit SECONDS]\n");
    return 2;
  }
  SystemClock clock;
  local_servers::ServerLog log(config.logPath, clock, config.logPath.empty() ? stderr : nullptr);
  if (!config.logPath.empty() && !log.IsOpen())
    std::fprintf(stderr, "local_servers: cannot write %s\n", config.logPath.c_str());
  const auto warn = [&](const std::string& line) { log.Note("accounts", line); };
  std::optional<local_servers::AccountBook> book;
  if (!config.accountsPath.empty()) book = local_servers::AccountBook::Load(config.accountsPath, warn);
  if (!book) {
    std::fprintf(stderr, "local_servers: cannot read the accounts file \"%s\"\n", config.accountsPath.c_str());
    return 1;
  }

  local_servers::LocalServers servers(config, std::move(*book), log, clock);
  if (!servers.Start()) {
    std::fprintf(stderr, "local_servers: cannot listen\n");
    return 1;
  }
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGUSR1, OnMoveSignal);
  std::printf("login_port=%u game_port=%u\n", servers.LoginPort(), servers.GamePort());
  std::fflush(stdout);

  while (!servers.Finished() && !g_stop) {
    if (g_moveServer) {
      g_moveServer = 0;
      servers.RequestMoveServer();
    }
    servers.Poll(kPollMs);
  }
  log.Note("servers", g_stop ? "stopped by a signal" : "ended");
  servers.Stop();
  return 0;
}
