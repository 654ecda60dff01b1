#include "client/character/char_act.h"

gCharAct& gCharAct::GetInstance() {
  static gCharAct act;
  return act;
}

int gCharAct::OnMove(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnMoveZone(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnPhysicalAttack(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnNpcPhysicalAttack(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnDead(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnPlayerNew(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnPlayerDelete(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnPlayerUpdate(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnSkillTeleport(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangePlayerBase(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangeLevel(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangeExp(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangeGold(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangeHp(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnChangeMp(const std::uint8_t*, std::size_t) { return 1; }
int gCharAct::OnNpcCreate(const std::uint8_t*, std::size_t) { return 1; }
