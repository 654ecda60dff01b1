#pragma once
// One of the player's skills: the 156-byte skill record as the server sends
// it. Home: only the bytes and the skill handle that the skill hit report reads.

#include <array>
#include <cstddef>
#include <cstdint>

struct gSkillRecord {
  static constexpr std::size_t kSize = 156;

  // The u32 at 0: the number that the skill requests carry.
  std::uint32_t SkillHandle() const {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }

  std::array<std::uint8_t, kSize> bytes{};
};
