#pragma once
// The 10-byte header in front of every message on both server connections,
// and the limits of a message.

#include <cstddef>
#include <cstdint>

struct gPacketHeader {
  static constexpr std::size_t kSize = 10;
  static constexpr std::size_t kMaxMessage = 4144;
  static constexpr std::size_t kMaxPayload = kMaxMessage - kSize;

  std::uint16_t length = 0;  // payload length + 10
  std::uint16_t id = 0;
  std::uint32_t sequence = 0;
  std::uint16_t checksum = 0;  // of the plain payload

  // Reads or writes the little-endian header at `bytes` (10 bytes).
  static gPacketHeader Read(const std::uint8_t* bytes);
  void Write(std::uint8_t* bytes) const;

  // The scramble row of a message with this sequence number.
  static int RowOf(std::uint32_t sequence) { return static_cast<int>(sequence & 0xFF) & 31; }
};
