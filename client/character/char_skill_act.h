#pragma once
// Skill use. Home: the two calls of the mouse's right button.

class gCharSkillAct {
 public:
  virtual ~gCharSkillAct() = default;
  static gCharSkillAct& GetInstance();

  // Right press in the world: starts the selected skill.
  void UseSkillKey();
  // Right release in the world: casts the selected skill at the target.
  void CastSelectedSkill(int flag);
};
