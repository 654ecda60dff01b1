#pragma once
// The local servers' log: one line a message (time, connection, direction,
// id, the name from the message table, length) and one line a notable event.
// Texts from the network are written with control bytes escaped. Passwords
// are never written; the login line says only whether one matched.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/clock.h"

namespace local_servers {

class ServerLog {
 public:
  // Writes to `path` (appending), or nowhere when the path is empty or the
  // file cannot be opened; every line also goes to `echo` when given.
  ServerLog(const std::string& path, plat::ClockSource& clock, std::FILE* echo = nullptr);
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // "login-3 recv 10 VP_PLAYERIN_ASK 68"; login says which table names it.
  void Message(const std::string& connection, bool sent, bool login, std::uint16_t id, std::size_t length);
  void Note(const std::string& connection, const std::string& text);

  // A code page 949 text from the network as UTF-8, made safe for one log
  // line.
  static std::string Printable(const std::string& text);
  // The text's bytes as they came, in hex ("c7d1b1db" for 한글 in code
  // page 949), to show which code page a text came in.
  static std::string Bytes(const std::string& text);

 private:
  void Line(const std::string& text);

  std::FILE* file_ = nullptr;
  std::FILE* echo_ = nullptr;
  plat::ClockSource& clock_;
  std::uint32_t startMs_;
};

}  // namespace local_servers
