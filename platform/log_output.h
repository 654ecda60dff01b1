#pragma once
// The debug output stream: one line of code page 949 text written to
// standard error as UTF-8. ORLUNE_LOG=off silences it. Tests may install a
// handler that takes the lines instead.

#include <functional>
#include <string>

namespace plat {

void WriteLogLine(const std::string& line);

using LogHandler = std::function<void(const std::string& line)>;
// An empty handler restores standard error.
void SetLogHandler(LogHandler handler);

}  // namespace plat
