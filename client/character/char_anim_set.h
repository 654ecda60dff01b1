#pragma once
// One animation of a character. Home: only the type and the hit count that
// the skill hit report reads; nothing is read from ".cax" files yet.

#include <cstdint>

class gCharAnimSet {
 public:
  std::int32_t m_type = 0;      // AT_ value
  std::int32_t m_hitCount = 0;  // hits of an attack animation, from the script
};
