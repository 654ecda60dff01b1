#pragma once
// Skill use. Home: the two calls of the mouse's right button and the
// delayed skill hit, which does nothing yet.

#include <cstddef>
#include <cstdint>

class gCharSkillAct {
 public:
  virtual ~gCharSkillAct() = default;
  static gCharSkillAct& GetInstance();

  // Right press in the world: starts the selected skill.
  void UseSkillKey();
  // Right release in the world: casts the selected skill at the target.
  void CastSelectedSkill(int flag);
  // The delayed hit of event 148 with the skill result body; returns 1.
  int OnSkillHit(const std::uint8_t* body, std::size_t length);
};
