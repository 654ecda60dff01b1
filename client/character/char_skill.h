#pragma once
// A skill table entry: what the client shows and plays for a skill id.
// Home: only the fields the character manager's skill table holds; the
// table's reader, the SK_ names and the icon come with the skill script.

#include <cstdint>

class gCharAnimSet;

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

  int skillId = 0;
  int firstEffect = -1;   // effect template index, -1 none
  int secondEffect = -1;
  int skillType = 0;      // SK_ value
  float areaDistance = 0;
  float areaWidth = 0;    // the teleport delay in ms for a teleport
  float areaSpan = 0;
  float fourthNumber = 0;
  gCharAnimSet* anims[4] = {nullptr, nullptr, nullptr, nullptr};  // not owned
};
