#pragma once
// A character the player deals with (the trade's partner, the banker, the
// vendor) or points at (the world pick's), kept by handle: it may leave the
// world at any time, so it is found in the character manager each time.

#include <cstdint>

class gCharInst;

class gKeptCharacter {
 public:
  // Keeps the character's handle; null forgets it.
  void Set(const gCharInst* character);
  bool Has() const { return m_has; }
  std::uint32_t Handle() const { return m_handle; }
  // The character, or null when none is kept or it is gone.
  gCharInst* Get() const;

 private:
  bool m_has = false;
  std::uint32_t m_handle = 0;
};
