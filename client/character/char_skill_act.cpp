#include "client/character/char_skill_act.h"

gCharSkillAct& gCharSkillAct::GetInstance() {
  static gCharSkillAct act;
  return act;
}

void gCharSkillAct::UseSkillKey() {}

void gCharSkillAct::CastSelectedSkill(int) {}
