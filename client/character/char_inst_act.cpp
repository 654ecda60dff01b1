/*
 * Sorts a character's current animation into classes such as stand, walk, run, attack and skill,
 * and chooses its next one from its type, the weapons among its attachments and the ground it
 * stands on. The queries read animation type, attachments and map tile afresh at each call, so a
 * pose follows whatever is attached at that moment. Setters for standing, gaits and attacks leave
 * a skill, death or spawn animation alone, while those for skills, spawning and dying replace
 * whatever plays. The physical attack request sends the own character's strike to the server, then
 * returns the attacker to a stand and shows the hit on the target.
 */
#include "client/character/char_inst_act.h"

#include <algorithm>
#include <iterator>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"
#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/mouse.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "platform/random.h"

namespace {

// Item kinds of weapon meshes.
enum : int {
  IT_WARRIOR_ONEHAND = 5,
  IT_WARRIOR_TWOHAND = 6,
  IT_WARRIOR_TWOHANDAXE = 7,
  IT_WARRIOR_SPEAR = 8,
  IT_MAGE_WAND = 10,
  IT_MAGE_STAFF = 11,
  IT_ARCHER_BOW = 12,
  IT_ARCHER_CROSSBOW = 13,
  IT_ARCHER_ARROW = 14,
  IT_ARCHER_BOLT = 15,
};

bool InRange(int type, int low, int high) { return type >= low && type <= high; }

// Kind 9 lies between the two ranges and is no weapon. Arrows and bolts (14, 15) are, so a bow
// with arrows counts as two weapons; the pose choices below depend on that.
bool IsWeaponKind(int kind) {
  return InRange(kind, IT_WARRIOR_ONEHAND, IT_WARRIOR_SPEAR) || InRange(kind, IT_MAGE_WAND, IT_ARCHER_BOLT);
}

// The -1 for a missing item or mesh equals no IT_ kind, so callers compare the result without a
// null check.
int KindOf(const gCharItem* item) { return item && item->mesh ? item->mesh->kind : -1; }

bool IsPlayerType(int type) { return type >= CT_PLAYER_WARRIOR && type <= CT_PLAYER_CLERIC; }

// A uniform pick among the types low..high.
int PickIn(int low, int high) { return low + plat::Rand() % (high - low + 1); }

// A random pick among the candidates that the character has; -1 when it
// has none of them (decided once, not by repeated picks).
template <std::size_t N>
int PickAvailable(const gCharInst& c, const int (&candidates)[N]) {
  // The loop below ends only on a type the character has, so without this test a character with
  // none of them would hang it.
  bool any = false;
  for (const int type : candidates) any = any || c.FindAnim(type);
  if (!any) return -1;
  for (;;) {
    // Drawing again after a miss keeps the weights of repeated entries: if only types 1 and 48
    // exist among {1, 1, 1, 1, 1, 48, 49, 50, 51}, type 1 comes up five times in six.
    const int type = candidates[static_cast<std::size_t>(plat::Rand()) % N];
    if (c.FindAnim(type)) return type;
  }
}

constexpr float kFullShake = 10.0f;
constexpr float kTallNpc = 180.0f;

// The shake of a struck character: 10, less for a tall non-player character.
float HitShake(const gCharInst& target) {
  const int h = target.NpcHeight();
  // A height of 360 gives 180 / 360 x 10 = 5. At 180 the formula would give the full 10, so the
  // shake falls off without a jump.
  if (target.m_npcRecord && h > kTallNpc) return kTallNpc / static_cast<float>(h) * kFullShake;
  return kFullShake;
}

}  // namespace

// Types 1 to 12 run in threes of stand, walk and run: 4 is a stand, 5 a walk, 6 a run. 48 to 51
// are the additional stands that SetStand draws for non-player characters.
int gCharInstState::IsStand() const {
  const int t = m_state->m_animType;
  return t == 1 || t == 4 || t == 7 || t == 10 || InRange(t, 48, 51) || t == 60 || t == 61 || t == 70;
}

int gCharInstState::IsWalk() const {
  const int t = m_state->m_animType;
  return t == 2 || t == 5 || t == 8 || t == 11 || t == 62 || t == 63 || t == 71;
}

int gCharInstState::IsRun() const {
  const int t = m_state->m_animType;
  return t == 3 || t == 6 || t == 9 || t == 12 || t == 64 || t == 65 || t == 72;
}

// 44 to 47 are the attacks SetAttack draws for non-player characters.
int gCharInstState::IsAttackAnim() const {
  const int t = m_state->m_animType;
  return InRange(t, 13, 32) || InRange(t, 44, 47);
}

int gCharInstState::IsSkillAnim() const {
  const int t = m_state->m_animType;
  return InRange(t, 33, 37) || InRange(t, 52, 59) || InRange(t, 66, 69) || InRange(t, 73, 80);
}

int gCharInstState::IsDie() const { return m_state->m_animType == AT_DIE1 || m_state->m_animType == AT_DIE2; }

// The range test relies on the order of the AT_ values: whatever lies from AT_DIE1 to AT_SPAWN
// counts as busy.
int gCharInstState::IsBusy() const { return IsSkillAnim() || InRange(m_state->m_animType, AT_DIE1, AT_SPAWN); }

// A position without a map tile counts as town, so bare poses are used there and SetAttack only
// walks.
int gCharInstState::IsInTown() const {
  const gMapTile* tile = gMapTileProp::GetInstance().GetTile(m_state->m_pos.x, m_state->m_pos.z);
  if (!tile) return 1;
  return (tile->flags & TILE_TOWN) ? 1 : 0;
}

// Returns 0 to 2. For a non-player character the pointers are not written, so callers must set
// them to null first. From three weapons on, the second is the last one in the attachment list.
int gCharInstState::GetWeapons(const gCharItem** first, const gCharItem** second) const {
  if (m_state->m_type == CT_NPC) return 0;
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  int count = 0;
  for (const gCharInst::Attachment& a : m_state->Attachments()) {
    if (!IsWeaponKind(KindOf(a.item))) continue;
    if (count == 0) {
      if (first) *first = a.item;
    } else if (second) {
      *second = a.item;
    }
    ++count;
  }
  if (count < 3) return count;
  OnExtraWeapons();
  return 2;
}

void gCharInstAct::OnExtraWeapons() const {
  // Weapons are counted anew at each pose choice, so without the flag the message would come up
  // again and again.
  if (!m_inst->m_weaponWarned) gUtil::SystemMessage(3, "[E1187] 무기장착창에 아이템 중복");
  m_inst->m_weaponWarned = true;
}

int gCharInstState::WeaponKind(const gCharItem* weapon) { return KindOf(weapon); }

int gCharInstState::FirstWeaponKind() const {
  const gCharItem* first = nullptr;
  GetWeapons(&first, nullptr);
  return KindOf(first);
}

int gCharInstState::HasWeaponKind(int kind) const {
  const gCharItem *first = nullptr, *second = nullptr;
  const int n = GetWeapons(&first, &second);
  return (n >= 1 && KindOf(first) == kind) || (n >= 2 && KindOf(second) == kind);
}

// Needs exactly one weapon: a two-handed one held together with anything else of a weapon kind
// does not count.
int gCharInstState::IsTwoHandStyle() const {
  if (WeaponCount() != 1) return 0;
  const int k = FirstWeaponKind();
  return k == IT_WARRIOR_TWOHAND || k == IT_WARRIOR_TWOHANDAXE || k == IT_WARRIOR_SPEAR || k == IT_MAGE_STAFF;
}

int gCharInstState::IsDualOneHand() const {
  const gCharItem *first = nullptr, *second = nullptr;
  return GetWeapons(&first, &second) == 2 && first && second && KindOf(first) == IT_WARRIOR_ONEHAND;
}

// Arrows or bolts alone still count as unarmed: with n = 1 and k = 14 neither test below matches.
// A non-player character has no weapons here and gives 1.
int gCharInstState::IsUnarmed() const {
  if (IsTwoHandStyle() || IsDualOneHand()) return 0;
  const gCharItem *first = nullptr, *second = nullptr;
  const int n = GetWeapons(&first, &second);
  const int k = KindOf(first);
  if (n >= 1 && (k == IT_WARRIOR_ONEHAND || k == IT_MAGE_WAND || k == IT_ARCHER_BOW || k == IT_ARCHER_CROSSBOW))
    return 0;
  if (n >= 2 && KindOf(second) == IT_WARRIOR_ONEHAND) return 0;
  return 1;
}

// Sets fixedFrame only for the crossbow in town and otherwise leaves it untouched, so the caller
// must start it at false.
int gCharInstAct::PlayerStandType(bool* fixedFrame) const {
  const int n = WeaponCount();
  const int k = FirstWeaponKind();
  if (IsInTown()) {
    if (n >= 1 && k == IT_ARCHER_CROSSBOW) {
      *fixedFrame = true;
      return AT_ARCHER_STAND_CT;
    }
    return AT_STAND;
  }
  if (n == 0) return AT_STAND;
  // Tested before the number of weapons, because a bow attached ahead of its arrows gives n = 2
  // and must still get the bow stand.
  if (k == IT_ARCHER_BOW) return AT_ARCHER_BOW_STAND;
  if (k == IT_ARCHER_CROSSBOW) return AT_ARCHER_CROSSBOW_STAND;
  if (n == 1 && IsTwoHandStyle())
    return k == IT_WARRIOR_TWOHAND || k == IT_WARRIOR_TWOHANDAXE ? AT_WARRIOR_STAND_TWO : AT_STAND_SPEAR;
  if (n == 1 && (k == IT_ARCHER_ARROW || k == IT_ARCHER_BOLT)) return AT_STAND;
  return AT_STAND_ONE;
}

void gCharInstAct::SetStand(int randomStart) {
  if (IsBusy()) return;
  bool fixedFrame = false;
  const int type = m_inst->m_type;
  if (type >= CT_PLAYER_WARRIOR && type <= CT_PLAYER_ARCHER) {
    m_inst->SetAnimType(PlayerStandType(&fixedFrame));
  } else if (type == CT_NPC) {
    if (m_inst->Animations().empty()) return;  // unanimated
    // Repeats act as weights: with all five types present, type 1 is drawn five times in nine.
    static const int kStands[] = {1, 1, 1, 1, 1, 48, 49, 50, 51};
    const int pick = PickAvailable(*m_inst, kStands);
    // The server chose the items, and so the animations: without a stand
    // the character keeps the pose it has.
    if (pick < 0) {
      gLog::Failure("gCharInstAct::SetStand", "NPC %i has no stand animation: its pose is kept", m_inst->m_handle);
      return;
    }
    m_inst->SetAnimType(pick);
  } else {
    return;
  }
  // Starts at a random key, 0 to keyCount - 1, even when the same stand was already playing. The
  // keyCount test also prevents a modulo by zero.
  if (randomStart && !fixedFrame && m_inst->m_anim && m_inst->m_anim->keyCount > 0)
    m_inst->m_frame = static_cast<float>(plat::Rand() % m_inst->m_anim->keyCount);
}

// One animation type for each way of holding weapons, so that walking and running share the choice
// in GaitPose. The two tables below fill it by position: a reordered field must be moved in both.
struct GaitPoses {
  int bare, townCrossbow, bow, crossbow, oneHand, twoHand, spear;
};

namespace {

constexpr GaitPoses kWalkPoses{AT_WALK,     AT_ARCHER_WALK_CT,   AT_ARCHER_BOW_WALK, AT_ARCHER_CROSSBOW_WALK,
                               AT_WALK_ONE, AT_WARRIOR_WALK_TWO, AT_WALK_SPEAR};
constexpr GaitPoses kRunPoses{AT_RUN,     AT_ARCHER_RUN_CT,   AT_ARCHER_BOW_RUN, AT_ARCHER_CROSSBOW_RUN,
                              AT_RUN_ONE, AT_WARRIOR_RUN_TWO, AT_RUN_SPEAR};

}  // namespace

void gCharInstAct::SetWalk() { SetGait(kWalkPoses); }
void gCharInstAct::SetRun() { SetGait(kRunPoses); }

void gCharInstAct::SetGait(const GaitPoses& poses) {
  if (IsBusy()) return;
  m_inst->SetAnimType(GaitPose(poses));
}

// The order of the tests matters: town overrides the weapon styles except the crossbow's, and bows
// come before the n == 2 test. A bow followed by arrows (n = 2, k = 12) thus gets the bow pose,
// not the one-hand pose.
int gCharInstAct::GaitPose(const GaitPoses& poses) const {
  const int n = WeaponCount();
  const int k = FirstWeaponKind();
  if (IsInTown()) return n >= 1 && k == IT_ARCHER_CROSSBOW ? poses.townCrossbow : poses.bare;
  if (n == 0) return poses.bare;
  if (k == IT_ARCHER_BOW) return poses.bow;
  if (k == IT_ARCHER_CROSSBOW) return poses.crossbow;
  if (n == 2) return poses.oneHand;
  // From here on n is 1, since 0 and 2 have returned above.
  if (k == IT_WARRIOR_TWOHAND || k == IT_WARRIOR_TWOHANDAXE) return poses.twoHand;
  if (k == IT_WARRIOR_SPEAR || k == IT_MAGE_STAFF) return poses.spear;
  if (k == IT_ARCHER_ARROW || k == IT_ARCHER_BOLT) return poses.bare;
  return poses.oneHand;
}

void gCharInstAct::SetAttack() {
  if (IsBusy()) return;
  if (IsInTown()) {
    SetWalk();
    return;
  }
  const int n = WeaponCount();
  const int k = FirstWeaponKind();
  // Stays -1 where no case picks a swing, for example an archer whose first weapon is a bow; the
  // current animation then goes on.
  int t = -1;
  switch (m_inst->m_type) {
    // Two weapons draw from 13 to 21, which includes the 13 to 17 of a single one-hand weapon: 13
    // + Rand() % 9 adds 0 to 8. A spear draws from 27 to 30, the other two-handed weapons from 22
    // to 26.
    case CT_PLAYER_WARRIOR:
      if (n == 0)
        t = PickIn(AT_ATTACK1_HAND, AT_ATTACK2_HAND);
      else if (n == 2)
        t = PickIn(13, 21);
      else if (!IsTwoHandStyle())
        t = PickIn(13, 17);
      else if (k == IT_WARRIOR_SPEAR)
        t = PickIn(27, 30);
      else
        t = PickIn(22, 26);
      break;
    case CT_PLAYER_MAGE:
      if (n == 0)
        t = PickIn(AT_ATTACK1_HAND, AT_ATTACK2_HAND);
      else if (n == 1)
        t = IsTwoHandStyle() ? PickIn(AT_ATTACK1_SPEAR, AT_ATTACK2_SPEAR) : PickIn(AT_ATTACK1_RIGHT, AT_ATTACK2_RIGHT);
      break;
    case CT_PLAYER_ARCHER:
      if (n == 0 || (n == 1 && (k == IT_ARCHER_ARROW || k == IT_ARCHER_BOLT)))
        t = PickIn(AT_ATTACK1_HAND, AT_ATTACK2_HAND);
      break;
    case CT_NPC: {
      if (m_inst->Animations().empty()) break;  // unanimated
      static const int kAttacks[] = {44, 45, 46, 47};
      t = PickAvailable(*m_inst, kAttacks);
      if (t < 0)
        gLog::Failure("gCharInstAct::SetAttack", "NPC %i has no attack animation: its pose is kept", m_inst->m_handle);
      break;
    }
    default: break;
  }
  if (t >= 0) m_inst->SetAnimType(t);
}

void gCharInstAct::SetSpawn() { m_inst->SetAnimType(AT_SPAWN); }

void gCharInstAct::SetSkillAnim(const gCharSkill* skill) {
  if (!skill) return;
  // The index into the skill's animations, whose meaning depends on the class: for a warrior 0 is
  // the default, 1 two weapons, 2 two-handed, 3 spear; for a mage 1 is the staff; for an archer 0
  // is the bow and 1 the crossbow.
  int which = -1;
  switch (m_inst->m_type) {
    case CT_PLAYER_WARRIOR:
      if (IsTwoHandStyle())
        which = m_inst->HasPart(IT_WARRIOR_SPEAR) ? 3 : 2;
      else
        which = IsDualOneHand() ? 1 : 0;
      break;
    case CT_PLAYER_MAGE: which = m_inst->HasPart(IT_MAGE_STAFF) ? 1 : 0; break;
    case CT_PLAYER_ARCHER:
      if (m_inst->HasPart(IT_ARCHER_BOW))
        which = 0;
      else if (m_inst->HasPart(IT_ARCHER_CROSSBOW))
        which = 1;
      break;
    default: break;
  }
  // An archer without bow or crossbow, or a skill with no animation in that place, leaves the
  // current animation running.
  if (which >= 0 && skill->anims[which]) m_inst->SetAnimType(skill->anims[which]->type);
}

void gCharInstAct::Die() {
  // IsDie must be asked before ClearAnim resets the type; it keeps the messages from repeating
  // when a character already dying is told to die again.
  if (IsPlayerType(m_inst->m_type) && !IsDie() && gCharMainPlayer::GetInstance().IsMainPlayer(m_inst)) {
    gUtil::SystemMessage(1, "대지의 품으로 쓰러졌습니다.");
    gUtil::SystemMessage(1, "다시 시작하려면 아무키나 누르세요.");
  }
  // SetAnimType keeps the frame of a type already playing, so clearing first makes the death start
  // from frame 0.
  ClearAnim();
  m_inst->SetAnimType(AT_DIE1);
  m_inst->m_deathTime = frameClockMs;
  m_inst->m_hitShake = -1.0f;
}

void gCharInstAct::ClearAnim() {
  // -1 belongs to none of the animation classes, so this also ends a busy state.
  m_inst->m_animType = -1;
  m_inst->m_anim = nullptr;
  m_inst->m_frame = 0;
  m_inst->m_voice.Replay();
  m_inst->m_voice.Release();
}

// Chooses again within the present class, so that changed weapons or a step into or out of town
// show in the pose. An attack pose draws a new swing, or becomes a walk in town.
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

void gCharInstAct::RequestPhysicalAttack() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  gCharInst* target = nullptr;
  if (gCharMainPlayer::GetInstance().IsMainPlayer(m_inst)) {
    target = chars.FindChar(gCharMainPlayer::GetInstance().m_targetHandle);
    if (target && !IsDie()) {
      // Striking another player needs Ctrl held down (the high bit of the key state); otherwise
      // the swing ends in a stand and nothing is sent.
      if (target->m_playerRecord && !(plat::GetKeyState(VK_CONTROL) & 0x8000)) {
        SetStand(1);
        return;
      }
      const auto self = static_cast<std::uint32_t>(m_inst->m_handle);
      const auto attack = gGameMsg::BuildPhysicalAttackAsk(self, static_cast<std::uint32_t>(target->m_handle));
      // Coordinates lose their fraction and are sent as 16 bits: 1234.7 goes out as 1234. The step
      // through a 32-bit integer matters, as converting a float outside the 16-bit range directly
      // is undefined.
      const auto position =
          gGameMsg::BuildPlayerPosAsk(self, static_cast<std::uint16_t>(static_cast<std::int32_t>(m_inst->m_pos.x)),
                                      static_cast<std::uint16_t>(static_cast<std::int32_t>(m_inst->m_pos.z)));
      gServerMsg& server = gServerMsg::GetInstance();
      server.SendGame(gGameMsg::vp_physical_attack_ask, attack.size(), attack.data());
      server.SendGame(gGameMsg::vp_playerpos_ask, position.size(), position.data());
    }
  } else {
    // Other characters send nothing; their opponent is the handle stored earlier in
    // m_attackTarget.
    target = chars.FindChar(static_cast<std::uint32_t>(m_inst->m_attackTarget));
  }
  // Cleared after the lookup, so one stored handle serves one swing.
  m_inst->m_attackTarget = 0;
  SetStand(1);
  if (!target) return;
  // HitEffectKind gives -1 without a record; such an attacker uses kind 0.
  const int kind = std::max(m_inst->HitEffectKind(), 0);
  target->PlayHitEffect(1, nullptr, kind);
  target->m_hitShake = HitShake(*target);
  // Only a standing target turns to its attacker, and at once; one that walks, attacks or is busy
  // keeps its facing.
  if (gCharInstAct(target).IsStand()) target->FaceTarget(*m_inst, 0);
  target->m_attackTarget = m_inst->m_handle;
  gServerPost::GetInstance().FlushPair(m_inst, target);
}
