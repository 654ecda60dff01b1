#pragma once
// The 188-byte client item record that the windows and tooltips keep for
// every item the player owns, built from the game protocol's 80-byte wire
// item record. Home: only the record's bytes and a FromWire that zeroes it
// and copies the handle; the fields, the options, the name and the size
// from the template are not built yet.

#include <array>
#include <cstddef>
#include <cstdint>

struct gPlayerItem {
  static constexpr std::size_t kSize = 188;

  // Fills `item` from the first `length` bytes (at most 80) of a wire item
  // record, the rest read as zero. Returns 1.
  static int FromWire(gPlayerItem& item, const void* wire, std::size_t length);

  std::array<std::uint8_t, kSize> bytes{};
};
