#pragma once
// One entry of the skill table. Home: only the fields that the delayed
// events read; "skill.csc" is not read yet.

#include <cstdint>

// Skill types.
enum : std::int32_t {
  SK_PASSIVE = 0,
  SK_FIREBOLT = 1,
  SK_SLASH = 2,
  SK_INFERNO = 3,
  SK_TELEPORT = 4,
  SK_RANDOMSHOT = 5
};

class gCharSkill {
 public:
  virtual ~gCharSkill() = default;

  std::int32_t m_skillId = 0;
  std::int32_t m_effect1 = -1;  // effect template indices, -1 for none
  std::int32_t m_effect2 = -1;
  std::int32_t m_type = SK_PASSIVE;
};
