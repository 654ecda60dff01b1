/*
 * Turns typed text into a 32-bit amount.
 */
#include "client/ui/ui_amount.h"

#include <algorithm>
#include <limits>

namespace gUIAmount {

std::uint32_t Read(const std::string& text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Cutting back at each digit keeps the 64-bit product from overflowing: 42949672950 becomes
    // 4294967295.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), kMax);
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t Clamped(const std::string& text, std::uint32_t limit) { return std::min(Read(text), limit); }

}  // namespace gUIAmount
