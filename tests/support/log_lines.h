#pragma once
// The log's lines of one test: taken while the object lives, then the log
// goes back to standard error.

#include <string>
#include <vector>

#include "platform/log_output.h"

namespace testing_support {

class LogLines {
 public:
  LogLines() {
    plat::SetLogHandler([this](const std::string& line) { lines_.push_back(line); });
  }
  ~LogLines() { plat::SetLogHandler({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // Forgets what was written so far.
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace testing_support
