// A stand-alone update server on 127.0.0.1 for by-hand runs of the updater:
//   fake_update_server [--port N] [--latest V] [--file FOLDER|NAME|SIZE]...
//                      [--ftp HOST] [--ftp-user U] [--ftp-password P] [--game ADDRESS:PORT]
// Prints the port it listens on, then answers every updater that connects.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/fake_update_server/fake_update_server.h"

int main(int argc, char** argv) {
  plat::PollLoop loop;
  FakeUpdateServer server(loop);
  FakeUpdateServer::Script script;
  unsigned port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--port") {
      port = static_cast<unsigned>(std::atoi(value.c_str()));
    } else if (key == "--latest") {
      script.latest = std::atoi(value.c_str());
    } else if (key == "--file") {
      const auto a = value.find('|');
      const auto b = value.find('|', a == std::string::npos ? a : a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      script.files.push_back({value.substr(0, a), value.substr(a + 1, b - a - 1),
                              static_cast<std::uint32_t>(std::strtoul(value.c_str() + b + 1, nullptr, 10))});
    } else if (key == "--ftp") {
      script.ftpHost = value;
    } else if (key == "--ftp-user") {
      script.ftpUser = value;
    } else if (key == "--ftp-password") {
      script.ftpPassword = value;
    } else if (key == "--game") {
      const auto colon = value.rfind(':');
      script.gameAddress = value.substr(0, colon);
      if (colon != std::string::npos) script.gamePort = std::atoi(value.c_str() + colon + 1);
    }
  }
  if (!server.Start(static_cast<std::uint16_t>(port))) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  server.OnVersionAsk([&](FakeUpdateServer& s, std::int32_t) { s.Answer(script); });
  std::printf("%u\n", server.Port());
  std::fflush(stdout);
  for (;;) loop.RunOnce(1000);
}
