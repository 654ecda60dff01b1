/*
 * Reads values from a memory block by moving one position forward, with Take as the single bounds
 * check behind the reads. The failure flag never returns to true, so one Ok() after a run of reads
 * covers them all.
 */
#include "client/core/archive_mem.h"

#include <cstring>

gArchiveMem::gArchiveMem(const unsigned char* data, std::size_t length, std::size_t position)
    : m_data(data), m_length(length), m_position(position) {
  // Clamping keeps Remaining() from wrapping below zero.
  if (position > length) {
    m_position = length;
    m_ok = false;
  }
}

const unsigned char* gArchiveMem::Take(std::size_t count) {
  if (count > Remaining()) {
    m_ok = false;
    return nullptr;
  }
  const unsigned char* p = m_data + m_position;
  m_position += count;
  return p;
}

bool gArchiveMem::ReadBytes(void* out, std::size_t count) {
  const unsigned char* p = Take(count);
  if (!p) return false;
  if (count) std::memcpy(out, p, count);
  return true;
}

std::uint32_t gArchiveMem::ReadU32() {
  const unsigned char* p = Take(4);
  if (!p) return 0;
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

float gArchiveMem::ReadFloat() {
  const std::uint32_t bits = ReadU32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int gArchiveMem::ReadString(char** out) {
  *out = nullptr;
  const std::size_t start = m_position;
  if (Remaining() < 4) {
    m_ok = false;
    return 0;
  }
  const std::uint32_t length = ReadU32();
  const unsigned char* bytes = Take(length);
  if (!bytes) {
    // Undoes the length read as well: a length of 100 with 10 bytes left moves back 4.
    m_position = start;
    return 0;
  }
  // The zeroed extra bytes end the text, which the std::string overload relies on.
  char* buffer = new char[std::size_t(length) + 8]();
  std::memcpy(buffer, bytes, length);
  *out = buffer;
  return 1;
}

bool gArchiveMem::ReadString(std::string* out) {
  char* buffer = nullptr;
  if (!ReadString(&buffer)) {
    out->clear();
    return false;
  }
  out->assign(buffer);
  delete[] buffer;
  return true;
}

bool gArchiveMem::Holds(std::size_t count, std::size_t size) const {
  if (size == 0) return true;
  // Dividing avoids an overflowing product; 10 bytes hold 2 items of 4.
  return count <= Remaining() / size;
}
