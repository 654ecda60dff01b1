// The client's command line on any text that holds "-start" (without it
// the client starts the updater, which a fuzz run must not): tokens split
// at ':' and blanks, "-ip" and "-port" with or without their values.

#include <cstring>

#include "client/app/app_shell.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "tests/fuzz/fuzz_support.h"

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "both", std::string("-start -ip:127.0.0.1 -port:4000"));
  WriteSeed(dir, "blanks", std::string("client  -start  -port 70000 -ip"));
  WriteSeed(dir, "long", "-start -ip:" + std::string(1100, '1'));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\0'));
  if (!std::strstr(line.c_str(), "-start")) return 0;
  gServerMsg& hub = gServerMsg::GetInstance();
  hub.SetLoginAddress("");
  hub.SetLoginPort(0);
  if (gAppShell::GetInstance().ParseCommandLine(line.c_str()) != 1) __builtin_trap();
  if (hub.LoginAddress().size() >= 1024) __builtin_trap();  // a token of the 1,023 bytes kept at most
  return 0;
}
