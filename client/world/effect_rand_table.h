#pragma once
// The effect engine's random numbers: 10,000 values of the process-wide
// generator drawn at once and handed out in turn to every layer, element and
// resource, so they repeat every 10,000 draws.

#include <array>
#include <cstdint>

class CEffectRandTable {
 public:
  static constexpr int kSize = 10000;

  // Records itself as the process-wide table when none is recorded.
  CEffectRandTable();
  virtual ~CEffectRandTable();
  // The recorded table, or null.
  static CEffectRandTable* GetInstance();

  // Draws every value in index order; the cursor starts again at 0.
  void Fill();
  // The value under the cursor (0 to 32,767); the cursor moves on, wrapping.
  int Next();
  // The cursor moved on as `count` calls of Next would move it.
  void Skip(long long count);
  void Reset() { m_cursor = 0; }

 private:
  std::array<std::int32_t, kSize> m_values{};
  int m_cursor = 0;
};
