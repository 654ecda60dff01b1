#pragma once
// What the two server protocols have in common: the message table records,
// and the bounded body reader and writer that the message layouts of
// protocol_login.h and protocol_game.h are built on. Bodies are
// little-endian without padding; texts are code page 949 bytes,
// NUL-terminated inside their fixed-size fields.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A built body of a message the client sends.
template <std::size_t N>
using gBody = std::array<std::uint8_t, N>;

enum class gMsgDir : std::uint8_t { ClientToLogin, LoginToClient, ClientToGame, GameToClient };

enum class gMsgSize : std::uint8_t {
  Exact,    // exactly `size` bytes
  AtLeast,  // the client reads the first `size` bytes
  Records,  // `size` bytes, then a count of `recordSize`-byte records
  Text,     // a text that runs to its NUL
  Unread,   // the client reads no field of the body
};

struct gMsgInfo {
  std::uint16_t id;
  gMsgDir dir;
  const char* name;
  gMsgSize sizeKind;
  std::uint16_t size;
  std::uint16_t recordSize;
  // "Characters" or "User interface" when that side builds or reads the
  // fields; null when the layout is given here.
  const char* owner;
};

std::span<const gMsgInfo> LoginMessageTable();
std::span<const gMsgInfo> GameMessageTable();
// The entry of `id` in `dir`, or null for an id that is neither sent nor
// handled that way.
const gMsgInfo* FindMessage(std::uint16_t id, gMsgDir dir);

// Reads fields of a received body without ever leaving it: a number that is
// not wholly inside the body reads as 0, a text stops at its NUL, at the end
// of its field and at the end of the body.
class gBodyReader {
 public:
  static constexpr std::size_t kToEnd = static_cast<std::size_t>(-1);

  gBodyReader() = default;
  gBodyReader(const void* body, std::size_t length)
      : data_(static_cast<const std::uint8_t*>(body)), length_(body ? length : 0) {}

  const std::uint8_t* Data() const { return data_; }
  std::size_t Length() const { return length_; }
  bool Has(std::size_t offset, std::size_t width) const { return offset <= length_ && width <= length_ - offset; }

  std::uint8_t U8(std::size_t offset) const;
  std::uint16_t U16(std::size_t offset) const;
  std::uint32_t U32(std::size_t offset) const;
  std::string Text(std::size_t offset, std::size_t fieldSize = kToEnd) const;

  // The `size` bytes from `offset`, cut to what is there.
  gBodyReader Slice(std::size_t offset, std::size_t size) const;
  // Copies `size` bytes from `offset`; what the body lacks is zero-filled.
  void CopyTo(std::size_t offset, void* out, std::size_t size) const;
  // `declared` records of `recordSize` bytes from `offset`, clamped to the
  // records wholly inside the body.
  std::size_t RecordCount(std::size_t offset, std::size_t recordSize, std::size_t declared) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
};

// Writes fields into a body that it zero-fills first. Fields that would
// overrun the body are not written; a text is cut to its field less one
// byte so that it stays NUL-terminated.
class gBodyWriter {
 public:
  gBodyWriter(void* body, std::size_t size);

  void U8(std::size_t offset, std::uint8_t value);
  void U16(std::size_t offset, std::uint16_t value);
  void U32(std::size_t offset, std::uint32_t value);
  void Text(std::size_t offset, std::size_t fieldSize, const std::string& text);
  // At most `maxBytes` bytes of the text, cut on a character boundary of
  // code page 949; no terminator is added beyond the zero fill.
  void Chars(std::size_t offset, std::size_t maxBytes, const std::string& text);
  void Bytes(std::size_t offset, const void* bytes, std::size_t n);

 private:
  bool Fits(std::size_t offset, std::size_t width) const { return offset <= size_ && width <= size_ - offset; }

  std::uint8_t* data_;
  std::size_t size_;
};
