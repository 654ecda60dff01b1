/*
 * Formats a message into a fixed 512-byte buffer, which cuts longer text at 511 characters, and
 * writes it to the log.
 */
#include "client/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/log_output.h"

namespace gLog {

void Failure(const char* where, const char* format, ...) {
  char what[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  plat::WriteLogLine(std::string("[") + where + "] " + what);
}

}  // namespace gLog
