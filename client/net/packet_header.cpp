/*
 * Converts the message header between its struct and its little-endian bytes one byte at a time,
 * so neither the host's byte order nor the buffer's alignment matters.
 */
#include "client/net/packet_header.h"

namespace {

std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

gPacketHeader gPacketHeader::Read(const std::uint8_t* bytes) {
  gPacketHeader h;
  h.length = GetU16(bytes);
  h.id = GetU16(bytes + 2);
  // The low half comes first: bytes 34 12 78 56 read as 0x56781234.
  h.sequence = GetU16(bytes + 4) | (static_cast<std::uint32_t>(GetU16(bytes + 6)) << 16);
  h.checksum = GetU16(bytes + 8);
  return h;
}

void gPacketHeader::Write(std::uint8_t* bytes) const {
  PutU16(bytes, length);
  PutU16(bytes + 2, id);
  PutU16(bytes + 4, static_cast<std::uint16_t>(sequence));
  PutU16(bytes + 6, static_cast<std::uint16_t>(sequence >> 16));
  PutU16(bytes + 8, checksum);
}
