/*
 * Formats the servers' events as text lines that all pass through Line, which stamps each with the
 * time since the log was built and writes it to the file and the echo stream. Message names an id
 * from the table of its direction. Message and Note write their text as given, so callers run
 * network text through Printable or Bytes first.
 */
#include "tools/local_servers/server_log.h"

#include "client/net/protocol.h"
#include "platform/codepage.h"

namespace local_servers {

ServerLog::ServerLog(const std::string& path, plat::ClockSource& clock, std::FILE* echo)
    : echo_(echo), clock_(clock), startMs_(clock.NowMs()) {
  if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
}

ServerLog::~ServerLog() {
  // The echo stream is not closed here: it belongs to the caller.
  if (file_) std::fclose(file_);
}

void ServerLog::Message(const std::string& connection, bool sent, bool login, std::uint16_t id, std::size_t length) {
  gMsgDir dir;
  if (login)
    dir = sent ? gMsgDir::LoginToClient : gMsgDir::ClientToLogin;
  else
    dir = sent ? gMsgDir::GameToClient : gMsgDir::ClientToGame;
  const gMsgInfo* info = FindMessage(id, dir);
  Line(connection + (sent ? " send " : " recv ") + std::to_string(id) + " " + (info ? info->name : "unknown") + " " +
       std::to_string(length));
}

void ServerLog::Note(const std::string& connection, const std::string& text) { Line(connection + " " + text); }

std::string ServerLog::Printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : plat::Cp949ToUtf8(text)) {
    // Bytes from 0x80 up pass, which keeps UTF-8 letters whole. The backslash is escaped too, so a
    // real newline (\x0a) differs from those four characters typed by a client.
    if (c >= 0x20 && c != 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ServerLog::Bytes(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

void ServerLog::Line(const std::string& text) {
  // Unsigned subtraction stays right across a wrap of the counter; 12034 ms prints as 12.034.
  const std::uint32_t ms = clock_.NowMs() - startMs_;
  for (std::FILE* f : {file_, echo_}) {
    if (!f) continue;
    std::fprintf(f, "%u.%03u %s\n", ms / 1000, ms % 1000, text.c_str());
    std::fflush(f);
  }
}

}  // namespace local_servers
