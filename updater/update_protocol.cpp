/*
 * Turns message bodies into structs and back at fixed byte offsets, and cuts a received byte
 * stream into messages. Feed collects bytes in pending_ and moves each whole message to ready_,
 * from which Next hands them out in order. Feed also checks the body size per type, and the Parse
 * functions rely on that check, since their own asserts vanish when NDEBUG is defined.
 */
#include "updater/update_protocol.h"

#include <algorithm>
#include <cassert>

namespace update_protocol {
namespace {

void PutField(std::vector<std::uint8_t>& out, std::size_t at, std::size_t width, const std::string& text) {
  // With a width of 50, at most 49 bytes are copied. The terminator is not written here: it comes
  // from the zero-filled body the callers pass. A width of 0 would wrap around, so it must be at
  // least 1.
  const std::size_t n = std::min(text.size(), width - 1);  // room for the NUL
  std::copy_n(text.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool BodySizeFits(std::int32_t type, std::size_t size) {
  switch (type) {
    case upd_version_rep: return size >= kVersionSize;
    case upd_fileinfo_rep: return size == kFileEntrySize;
    case upd_ftpinfo_rep: return size == kFtpInfoSize;
    case upd_serverinfo_rep: return size == kServerInfoSize;
    default: return true;
  }
}

std::int32_t ReadI32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more does not
  // land in the sign bit of an int. Bytes 0B 00 00 00 give 11.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

void PutI32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Writes in place without growing the vector, so at + 4 bytes must already exist. 1024 (0x400)
  // becomes 00 04 00 00.
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string ReadField(const std::uint8_t* p, std::size_t width) {
  const std::uint8_t* end = std::find(p, p + width, 0);
  return std::string(p, end);
}

std::optional<std::vector<std::uint8_t>> BuildMessage(std::int32_t type, const std::vector<std::uint8_t>& body) {
  if (body.size() > kMaxBody) return std::nullopt;
  std::vector<std::uint8_t> out(kHeaderSize + body.size());
  // The length field counts the header too: a 4-byte body gives 12.
  PutI32(out, 0, static_cast<std::int32_t>(out.size()));
  PutI32(out, 4, type);
  std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
  return out;
}

std::int32_t ParseVersion(const std::vector<std::uint8_t>& body) {
  assert(BodySizeFits(upd_version_rep, body.size()));
  return ReadI32(body.data());
}

UPDATE_FILE_ENTRY ParseFileEntry(const std::vector<std::uint8_t>& body) {
  assert(BodySizeFits(upd_fileinfo_rep, body.size()));
  UPDATE_FILE_ENTRY e;
  e.folder = ReadField(body.data(), 256);
  e.name = ReadField(body.data() + 256, 256);
  // The size sits after two 256-byte texts, at 512 to 515; the remaining 52 of the 568 bytes are
  // not read. The cast back to unsigned keeps sizes of 2 GiB and more intact.
  e.size = static_cast<std::uint32_t>(ReadI32(body.data() + 512));
  return e;
}

FtpInfo ParseFtpInfo(const std::vector<std::uint8_t>& body) {
  assert(BodySizeFits(upd_ftpinfo_rep, body.size()));
  return FtpInfo{ReadField(body.data(), 100), ReadField(body.data() + 100, 50), ReadField(body.data() + 150, 50)};
}

ServerInfo ParseServerInfo(const std::vector<std::uint8_t>& body) {
  assert(BodySizeFits(upd_serverinfo_rep, body.size()));
  return ServerInfo{ReadField(body.data(), 52), ReadI32(body.data() + 52)};
}

std::vector<std::uint8_t> FileEntryBody(const std::string& folder, const std::string& name, std::uint32_t size) {
  std::vector<std::uint8_t> body(kFileEntrySize);
  PutField(body, 0, 256, folder);
  PutField(body, 256, 256, name);
  PutI32(body, 512, static_cast<std::int32_t>(size));
  return body;
}

std::vector<std::uint8_t> FtpInfoBody(const std::string& host, const std::string& user, const std::string& password) {
  std::vector<std::uint8_t> body(kFtpInfoSize);
  PutField(body, 0, 100, host);
  PutField(body, 100, 50, user);
  PutField(body, 150, 50, password);
  return body;
}

std::vector<std::uint8_t> ServerInfoBody(const std::string& address, std::int32_t port) {
  std::vector<std::uint8_t> body(kServerInfoSize);
  PutField(body, 0, 52, address);
  PutI32(body, 52, port);
  return body;
}

std::vector<std::uint8_t> I32Body(std::int32_t value) {
  std::vector<std::uint8_t> body(4);
  PutI32(body, 0, value);
  return body;
}

bool UpdateFramer::Feed(const std::uint8_t* data, std::size_t size) {
  if (broken_) return false;
  pending_.insert(pending_.end(), data, data + size);
  std::size_t at = 0;
  while (pending_.size() - at >= 4) {
    const std::int32_t total = ReadI32(pending_.data() + at);
    // Checked while still signed, so a negative length counts as too short instead of becoming a
    // huge size_t. The minimum of 8 also ensures that the type field lies inside the message.
    if (total < static_cast<std::int32_t>(kHeaderSize) || total > static_cast<std::int32_t>(kMaxMessage)) {
      broken_ = true;
      break;
    }
    const auto length = static_cast<std::size_t>(total);
    // An incomplete message waits for the next Feed. With 20 bytes pending and two messages of 12,
    // the first is taken, at becomes 12, and the other 8 bytes stay.
    if (pending_.size() - at < length) break;
    Message m;
    m.type = ReadI32(pending_.data() + at + 4);
    m.body.assign(pending_.begin() + static_cast<std::ptrdiff_t>(at + kHeaderSize),
                  pending_.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (!BodySizeFits(m.type, m.body.size())) {
      broken_ = true;
      break;
    }
    ready_.push_back(std::move(m));
    at += length;
  }
  if (broken_) {
    // Only the unread bytes go; messages already in ready_ can still be fetched with Next. Later
    // calls to Feed are refused until Reset.
    pending_.clear();
    return false;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

std::optional<Message> UpdateFramer::Next() {
  // Taken messages leave moved-from slots behind, and the vector is cleared only once readyAt_ has
  // passed the last one, so nothing is shifted per message.
  if (readyAt_ >= ready_.size()) {
    ready_.clear();
    readyAt_ = 0;
    return std::nullopt;
  }
  return std::move(ready_[readyAt_++]);
}

void UpdateFramer::Reset() {
  pending_.clear();
  ready_.clear();
  readyAt_ = 0;
  broken_ = false;
}

}  // namespace update_protocol
