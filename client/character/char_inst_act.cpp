#include "client/character/char_inst_act.h"

#include "client/character/char_anim_set.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"
#include "client/core/frame_time.h"
#include "client/core/util.h"
#include "client/world/map_tile_prop.h"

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

// ---- Tests and poses used by skill use and the message handlers ----

namespace {

enum : int { IT_BOW = 12, IT_CROSSBOW = 13 };

bool IsWeaponKind(int kind) { return (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 15); }

}  // namespace

int gCharInstAct::IsAttackAnim() const {
  const int t = m_inst->m_animType;
  return InRange(t, 13, 32) || InRange(t, 44, 47);
}

int gCharInstAct::IsBusy() const { return IsSkillAnim() || InRange(m_inst->m_animType, AT_DIE1, AT_SPAWN); }

int gCharInstAct::IsInTown() const {
  const gMapTile* tile = gMapTileProp::GetInstance().GetTile(m_inst->m_pos.x, m_inst->m_pos.z);
  return !tile || (tile->flags & TILE_TOWN) ? 1 : 0;
}

int gCharInstAct::WeaponKind(const gCharItem* weapon) { return weapon && weapon->mesh ? weapon->mesh->kind : 0; }

int gCharInstAct::GetWeapons(const gCharItem** first, const gCharItem** second) const {
  if (m_inst->m_type == CT_NPC) return 0;
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  int count = 0;
  for (const gCharInst::Attachment& a : m_inst->m_attachments) {
    if (!IsWeaponKind(WeaponKind(a.item))) continue;
    const gCharItem** out = count == 0 ? first : second;
    if (out) *out = a.item;
    ++count;
  }
  if (count < 3) return count;
  gUtil::SystemMessage(3, "[E1187] 무기장착창에 아이템 중복");
  return 2;
}

void gCharInstAct::SetStand(int) {
  if (!IsBusy()) m_inst->SetAnimType(AT_STAND);
}

void gCharInstAct::SetAttack() {
  if (IsBusy()) return;
  if (IsInTown()) return SetWalk();
  m_inst->SetAnimType(m_inst->m_type == CT_NPC ? AT_NPC_ATTACK1 : AT_ATTACK1_RIGHT);
}

void gCharInstAct::SetSkillAnim(const gCharSkill* skill) {
  if (!skill) return;
  int which = -1;
  switch (m_inst->m_type) {
    case CT_PLAYER_WARRIOR:
    case CT_PLAYER_MAGE:
      which = 0;
      break;
    case CT_PLAYER_ARCHER: {
      const gCharItem* first = nullptr;
      GetWeapons(&first, nullptr);
      const int kind = WeaponKind(first);
      which = kind == IT_BOW ? 0 : kind == IT_CROSSBOW ? 1 : -1;
      break;
    }
    default:
      break;
  }
  if (which < 0 || !skill->anims[which]) return;
  m_inst->m_anim = skill->anims[which];
  m_inst->SetAnimType(skill->anims[which]->type);
}

void gCharInstAct::RefreshPose() {
  if (IsBusy()) return;
  if (IsWalk())
    SetWalk();
  else if (IsRun())
    SetRun();
  else if (IsStand())
    SetStand(0);
  else if (IsAttackAnim())
    SetAttack();
}

int gCharInstAct::IsUnarmed() const {
  const gCharItem* first = nullptr;
  const gCharItem* second = nullptr;
  const int count = GetWeapons(&first, &second);
  const int kind = WeaponKind(first);
  const bool twoHandStyle = count == 1 && (kind == 6 || kind == 7 || kind == 8 || kind == 11);
  const bool dualOneHand = count == 2 && first && second && kind == 5;
  if (twoHandStyle || dualOneHand) return 0;
  if (kind == 5 || kind == 10 || kind == IT_BOW || kind == IT_CROSSBOW) return 0;
  return count == 2 && WeaponKind(second) == 5 ? 0 : 1;
}
