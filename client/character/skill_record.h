#pragma once
// One of the player's skills: the 156-byte skill record as the server sends
// it, with the fields that the client reads.

#include <array>
#include <cstddef>
#include <cstdint>

struct gSkillRecord {
  static constexpr std::size_t kSize = 156;

  // The u32 at 0: the number that the skill requests carry.
  std::uint32_t SkillHandle() const {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }

  // ---- The fields skill use and the skill messages read and write ----
  static constexpr std::size_t kSkillId = 4, kSlot = 8, kType = 62;
  static constexpr std::uint8_t kNoSlot = 8;  // 8 or more: in no quick slot
  std::uint16_t SkillId() const { return static_cast<std::uint16_t>(bytes[kSkillId] | (bytes[kSkillId + 1] << 8)); }
  std::uint8_t Slot() const { return bytes[kSlot]; }
  void SetSlot(std::uint8_t slot) { bytes[kSlot] = slot; }
  // 1 attack, 3 instant cast, 5 magic attack (how a press uses it).
  std::uint16_t Type() const { return static_cast<std::uint16_t>(bytes[kType] | (bytes[kType + 1] << 8)); }

  std::array<std::uint8_t, kSize> bytes{};
};
