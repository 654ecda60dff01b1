#pragma once
// The update server's messages: an 8-byte header (total length, type, both
// little-endian i32) and a body, at most 1,024 bytes in all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace update_protocol {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMaxMessage = 1024;
constexpr std::size_t kMaxBody = kMaxMessage - kHeaderSize;

enum MessageType : std::int32_t {
  UPD_VERSION_ASK = 10,
  upd_version_rep = 11,
  upd_fileinfo_rep = 13,
  upd_ftpinfo_rep = 14,
  UPD_COMPLETE_ASK = 16,
  UPD_READY_ASK = 18,
  upd_serverinfo_rep = 19,
};

constexpr std::size_t kFileEntrySize = 568;
constexpr std::size_t kFtpInfoSize = 200;
constexpr std::size_t kServerInfoSize = 56;
constexpr std::size_t kVersionSize = 4;
// More entries than this in one file list is taken for a broken server.
constexpr std::size_t kMaxFileEntries = 65536;

struct UPDATE_FILE_ENTRY {
  std::string folder;  // below the client folder, '/' separated, may be empty
  std::string name;
  std::uint32_t size = 0;
};

struct FtpInfo {
  std::string host;
  std::string user;
  std::string password;
};

struct ServerInfo {
  std::string address;
  std::int32_t port = 0;
};

struct Message {
  std::int32_t type = 0;
  std::vector<std::uint8_t> body;
};

// Whether a received body fits its type: the file entry, the FTP account
// and the server address have their exact sizes, the version at least its
// field at 0; types the updater does not read fit with any size.
bool BodySizeFits(std::int32_t type, std::size_t size);

// Header and body; nullopt when the body is too long.
std::optional<std::vector<std::uint8_t>> BuildMessage(std::int32_t type, const std::vector<std::uint8_t>& body);

std::int32_t ReadI32(const std::uint8_t* p);
void PutI32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value);
// The text of a fixed field: its bytes up to the first NUL or the field's end.
std::string ReadField(const std::uint8_t* p, std::size_t width);

// Readers of bodies whose size BodySizeFits has checked.
std::int32_t ParseVersion(const std::vector<std::uint8_t>& body);
UPDATE_FILE_ENTRY ParseFileEntry(const std::vector<std::uint8_t>& body);
FtpInfo ParseFtpInfo(const std::vector<std::uint8_t>& body);
ServerInfo ParseServerInfo(const std::vector<std::uint8_t>& body);

// Bodies as the server writes them (texts cut to fit their fields).
std::vector<std::uint8_t> FileEntryBody(const std::string& folder, const std::string& name, std::uint32_t size);
std::vector<std::uint8_t> FtpInfoBody(const std::string& host, const std::string& user, const std::string& password);
std::vector<std::uint8_t> ServerInfoBody(const std::string& address, std::int32_t port);
std::vector<std::uint8_t> I32Body(std::int32_t value);

// Puts a byte stream back into messages. A total length below 8 or above
// 1,024, or a known type with a body that does not fit it, breaks the stream:
// Feed answers false and the connection is to be dropped.
class UpdateFramer {
 public:
  bool Feed(const std::uint8_t* data, std::size_t size);
  // The next complete message, oldest first.
  std::optional<Message> Next();
  bool Broken() const { return broken_; }
  void Reset();

 private:
  std::vector<std::uint8_t> pending_;
  std::vector<Message> ready_;
  std::size_t readyAt_ = 0;
  bool broken_ = false;
};

}  // namespace update_protocol
