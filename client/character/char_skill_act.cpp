#include "client/character/char_skill_act.h"

gCharSkillAct& gCharSkillAct::GetInstance() {
  static gCharSkillAct act;
  return act;
}

void gCharSkillAct::UseSkillKey() {}

void gCharSkillAct::CastSelectedSkill(int) {}

int gCharSkillAct::OnSkillHit(const std::uint8_t*, std::size_t) { return 1; }
