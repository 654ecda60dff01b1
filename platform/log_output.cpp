/*
 * Gives a line to the installed handler if there is one and looks at the environment only
 * otherwise, so a handler still receives lines while ORLUNE_LOG is off.
 */
#include "platform/log_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"

namespace plat {
namespace {

LogHandler& Handler() {
  static LogHandler handler;
  return handler;
}

bool Silenced() {
  const char* mode = std::getenv("ORLUNE_LOG");
  return mode && std::strcmp(mode, "off") == 0;
}

}  // namespace

void WriteLogLine(const std::string& line) {
  if (Handler()) return Handler()(line);
  if (Silenced()) return;
  std::fprintf(stderr, "%s\n", Cp949ToUtf8(line).c_str());
}

void SetLogHandler(LogHandler handler) { Handler() = std::move(handler); }

}  // namespace plat
