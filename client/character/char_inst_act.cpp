#include "client/character/char_inst_act.h"

#include <algorithm>
#include <iterator>

#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/util.h"

namespace {

bool InRange(int type, int low, int high) { return type >= low && type <= high; }

}  // namespace

int gCharInstAct::IsStand() const {
  const int t = m_inst->m_animType;
  return t == 1 || t == 4 || t == 7 || t == 10 || InRange(t, 48, 51) || t == 60 || t == 61 || t == 70;
}

int gCharInstAct::IsSkillAnim() const {
  const int t = m_inst->m_animType;
  return InRange(t, 33, 37) || InRange(t, 52, 59) || InRange(t, 66, 69) || InRange(t, 73, 80);
}

int gCharInstAct::IsDie() const { return m_inst->m_animType == AT_DIE1 || m_inst->m_animType == AT_DIE2; }

int gCharInstAct::IsWalk() const {
  const int t = m_inst->m_animType;
  return t == 2 || t == 5 || t == 8 || t == 11 || t == 62 || t == 63 || t == 71;
}

int gCharInstAct::IsRun() const {
  const int t = m_inst->m_animType;
  return t == 3 || t == 6 || t == 9 || t == 12 || t == 64 || t == 65 || t == 72;
}

int gCharInstAct::IsUnarmed() const { return 1; }

void gCharInstAct::SetSpawn() { m_inst->SetAnimType(AT_SPAWN); }
void gCharInstAct::SetWalk() { m_inst->SetAnimType(AT_WALK); }
void gCharInstAct::SetRun() { m_inst->SetAnimType(AT_RUN); }

void gCharInstAct::Die() {
  const bool player = m_inst->m_type >= CT_PLAYER_WARRIOR && m_inst->m_type <= CT_PLAYER_CLERIC;
  if (player && !IsDie() && gCharMainPlayer::GetInstance().GetCharInst() == m_inst) {
    gUtil::SystemMessage(1, "대지의 품으로 쓰러졌습니다.");
    gUtil::SystemMessage(1, "다시 시작하려면 아무키나 누르세요.");
  }
  ClearAnim();
  m_inst->SetAnimType(AT_DIE1);
  m_inst->m_deathTime = frameClockMs;
  m_inst->m_hitShake = -1.0f;
}

void gCharInstAct::ClearAnim() {
  m_inst->m_animType = -1;
  m_inst->m_anim = nullptr;
  m_inst->m_frame = 0;
}

// ---- Town and weapons ----

int gCharInstAct::GetWeapons(const gCharItem** first, const gCharItem** second) const {
  // The weapon kinds of an attachment's mesh: one- and two-handed, spear,
  // wand and staff, bow and crossbow, arrows and bolts (not the shield).
  static constexpr int kWeaponKinds[] = {5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
  if (m_inst->m_type == CT_NPC) return 0;
  const gCharItem* weapons[2] = {nullptr, nullptr};
  int count = 0;
  for (const gCharInst::Attachment& a : m_inst->m_attachments) {
    if (!a.item || !a.item->mesh) continue;
    if (std::find(std::begin(kWeaponKinds), std::end(kWeaponKinds), a.item->mesh->kind) == std::end(kWeaponKinds))
      continue;
    weapons[count == 0 ? 0 : 1] = a.item;
    ++count;
  }
  if (first) *first = weapons[0];
  if (second) *second = weapons[1];
  if (count >= 3) {
    gUtil::SystemMessage(3, "[E1187] 무기장착창에 아이템 중복");
    return 2;
  }
  return count;
}
