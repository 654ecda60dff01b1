#pragma once
// Little-endian byte building for the data-file writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace data_writers {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  void U8(std::uint8_t v) { m_out.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void Raw(const void* data, std::size_t length);
  void Raw(const Bytes& data) { Raw(data.data(), data.size()); }
  void Zeros(std::size_t count) { m_out.insert(m_out.end(), count, 0); }
  // A u32 byte count and the bytes, without a terminator.
  void String(const std::string& s);

  std::size_t Size() const { return m_out.size(); }
  const Bytes& Data() const { return m_out; }
  Bytes Take() { return std::move(m_out); }

 private:
  Bytes m_out;
};

// Overwrites four bytes at `offset` with a little-endian value.
void PatchU32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t PeekU32(const Bytes& bytes, std::size_t offset);

// Writes the file, making its folders; false on failure.
bool SaveFile(const std::string& path, const Bytes& bytes);

}  // namespace data_writers
