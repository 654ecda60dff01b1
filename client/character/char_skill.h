#pragma once
// A skill table entry: what the client shows and plays for a skill id (its
// icon, effects, type, area numbers and animations), and the SK_ names of
// the skill types.

#include <cstdint>
#include <string>

#include "client/character/skill_icon.h"

class gCharAnimSet;

// Skill types, the values of the SK_ names.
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
  gCharSkill() = default;
  virtual ~gCharSkill() = default;
  gCharSkill(const gCharSkill&) = delete;
  gCharSkill& operator=(const gCharSkill&) = delete;

  // The value of an SK_ name (exact, case-sensitive); any other name is
  // fatal ("CAN NOT FIND UNIQUE ID").
  static std::int32_t TypeFromName(const std::string& name);

  int skillId = 0;
  int firstEffect = -1;  // effect template index, -1 none
  int secondEffect = -1;
  int skillType = SK_PASSIVE;
  float areaDistance = 0;
  float areaWidth = 0;  // the teleport delay in ms for a teleport
  float areaSpan = 0;
  float fourthNumber = 0;
  gCharAnimSet* anims[4] = {nullptr, nullptr, nullptr, nullptr};  // not owned
  gSkillIcon icon;
};
