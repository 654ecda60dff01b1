/*
 * Appends integers, floats and strings to a growing buffer, low byte first whatever the host's
 * byte order, because the wider writes are built from U8 by shifting. U32 goes through U16 and F32
 * through U32, so 0x12345678 comes out as 78 56 34 12.
 */
#include "tools/data_writers/byte_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace data_writers {

void ByteWriter::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v));
  U8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
  U16(static_cast<std::uint16_t>(v));
  U16(static_cast<std::uint16_t>(v >> 16));
}

void ByteWriter::F32(float v) {
  std::uint32_t bits;
  // Copying the bits avoids the undefined behaviour of reading a float through an integer pointer.
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

void ByteWriter::Raw(const void* data, std::size_t length) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_out.insert(m_out.end(), p, p + length);
}

void ByteWriter::String(const std::string& s) {
  U32(static_cast<std::uint32_t>(s.size()));
  Raw(s.data(), s.size());
}

void PatchU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // at() throws std::out_of_range when the four bytes do not all lie inside the buffer; nothing is
  // appended.
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t PeekU32(const Bytes& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
  return v;
}

bool SaveFile(const std::string& path, const Bytes& bytes) {
  std::error_code ec;
  const std::filesystem::path p(path);
  // With ec given, a folder error does not throw here; it shows when the file cannot be opened.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace data_writers
