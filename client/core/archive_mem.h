#pragma once
// A read cursor over a whole file held in memory. Values are little-endian
// at any alignment. Every read is checked against the length: a read past
// the end returns zero, leaves the position alone and marks the reader
// failed, so a loader can parse on and test Ok() before it trusts a value.

#include <cstddef>
#include <cstdint>
#include <string>

class gArchiveMem {
 public:
  gArchiveMem(const unsigned char* data, std::size_t length, std::size_t position = 0);
  virtual ~gArchiveMem() = default;

  std::uint32_t ReadU32();
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  float ReadFloat();
  // Copies `count` bytes out; fails (copying nothing) when fewer remain.
  bool ReadBytes(void* out, std::size_t count);
  // The next `count` bytes in place, or null when fewer remain.
  const unsigned char* Take(std::size_t count);
  bool Skip(std::size_t count) { return Take(count) != nullptr || count == 0; }

  // A u32 length and that many bytes, handed over in a new buffer of
  // length + 8 zero bytes that the caller frees with delete[]. Returns 0
  // (and a null buffer) when the bytes are not there.
  int ReadString(char** out);
  // The same string up to its first zero byte.
  bool ReadString(std::string* out);

  // True when `count` items of `size` bytes each remain (no overflow).
  bool Holds(std::size_t count, std::size_t size) const;

  std::size_t Position() const { return m_position; }
  std::size_t Remaining() const { return m_length - m_position; }
  const unsigned char* Data() const { return m_data; }
  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

 private:
  const unsigned char* m_data;
  std::size_t m_length;
  std::size_t m_position;
  bool m_ok = true;
};
