#pragma once
// One of the player's skills: the 156-byte skill record as the server sends
// it: the bytes, the skill handle that the skill hit report reads, and the
// fields that skill use, the skill window, the bottom bar and the tooltip read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct gSkillRecord {
  static constexpr std::size_t kSize = 156;

  // The u32 at 0: the number that the skill requests carry.
  std::uint32_t SkillHandle() const {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }

  // ---- The fields that skill use, the skill window, the bottom bar and the tooltip read ----
  static constexpr std::size_t kSkillId = 4, kLevel = 6, kSlot = 8, kClass = 9, kTab = 10, kName = 11, kNameEnd = 62,
                               kType = 62, kNeedLevel = 66;
  // The skill's stats: the u16s from 68 to 154 but those at 92 and 150.
  static constexpr std::size_t kStatsFirst = 68, kStatUnread1 = 92, kStatUnread2 = 150, kStatCount = 42;
  static constexpr std::uint8_t kNoSlot = 8;  // a slot byte of 8 or more is no slot

  std::uint16_t SkillId() const { return U16(kSkillId); }
  std::uint16_t Level() const { return U16(kLevel); }
  std::uint8_t Slot() const { return bytes[kSlot]; }
  void SetSlot(std::uint8_t slot) { bytes[kSlot] = slot; }
  std::uint8_t Class() const { return bytes[kClass]; }  // the class the skill is for
  std::uint8_t Tab() const { return bytes[kTab]; }
  std::uint16_t NeedLevel() const { return U16(kNeedLevel); }
  // Stat i (below kStatCount) in record order, signed.
  std::int16_t Stat(std::size_t i) const {
    std::size_t at = kStatsFirst + 2 * i;
    if (at >= kStatUnread1) at += 2;
    if (at >= kStatUnread2) at += 2;
    return static_cast<std::int16_t>(U16(at));
  }
  std::uint16_t Type() const { return U16(kType); }  // 0 passive
  // The name within bytes 11 to 61, up to its zero.
  std::string Name() const {
    const char* start = reinterpret_cast<const char*>(bytes.data() + kName);
    const void* end = std::memchr(start, 0, kNameEnd - kName);
    return std::string(start, end ? static_cast<const char*>(end) - start : kNameEnd - kName);
  }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

  std::array<std::uint8_t, kSize> bytes{};
};
