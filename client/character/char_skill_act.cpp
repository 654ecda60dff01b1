#include "client/character/char_skill_act.h"

#include "client/net/protocol_game.h"
#include "client/net/server_post.h"

gCharSkillAct& gCharSkillAct::GetInstance() {
  static gCharSkillAct act;
  return act;
}

void gCharSkillAct::UseSkillKey() {}

void gCharSkillAct::CastSelectedSkill(int) {}

void gCharSkillAct::AutoReloadArrow() {}

int gCharSkillAct::OnSkillHit(const std::uint8_t*, std::size_t) { return 1; }

int gCharSkillAct::OnPlayerSkillRep(const std::uint8_t*, std::size_t) { return 1; }
int gCharSkillAct::OnSkillSlotInsertRep(const std::uint8_t*, std::size_t) { return 1; }
int gCharSkillAct::OnSkillSlotDeleteRep(const std::uint8_t*, std::size_t) { return 1; }
int gCharSkillAct::OnSkillEffectRep(const std::uint8_t*, std::size_t) { return 1; }
int gCharSkillAct::OnSkillReactPointRep(const std::uint8_t*, std::size_t) { return 1; }

int gCharSkillAct::OnSkillAttackRep(const std::uint8_t* body, std::size_t length) {
  gServerPost& queue = gServerPost::GetInstance();
  queue.Post(gGameMsg::vp_skillresult_rep, body, length, 0);
  queue.Post(gServerPost::kAttackResult, body, length, 0);
  return 1;
}
