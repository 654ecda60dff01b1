#pragma once
// The pose rules of one character, built on the stack around it: which
// stand, walk, run, attack, skill, die and spawn animation fits its class,
// its weapons and the ground it stands on, the groups of animation types,
// and the end of a melee swing. gCharInstState holds the rules' questions,
// which change nothing, so the views ask them of a character they only read;
// gCharInstAct adds the verbs.

#include "client/character/char_inst.h"

class gCharItem;
class gCharSkill;

// Animation types named outside the group tables.
enum : int { AT_NOTUSE = 0, AT_STAND = 1, AT_DIE1 = 41, AT_DIE2 = 42, AT_SPAWN = 43 };
enum : int { AT_WALK = 2, AT_RUN = 3 };
enum : int {
  AT_STAND_ONE = 4,
  AT_WALK_ONE = 5,
  AT_RUN_ONE = 6,
  AT_WARRIOR_STAND_TWO = 7,
  AT_WARRIOR_WALK_TWO = 8,
  AT_WARRIOR_RUN_TWO = 9,
  AT_STAND_SPEAR = 10,
  AT_WALK_SPEAR = 11,
  AT_RUN_SPEAR = 12,
  AT_ATTACK1_RIGHT = 13,
  AT_ATTACK2_RIGHT = 14,
  AT_ATTACK1_SPEAR = 27,
  AT_ATTACK2_SPEAR = 28,
  AT_ATTACK1_HAND = 31,
  AT_ATTACK2_HAND = 32,
  AT_NPC_ATTACK1 = 44,
  AT_NPC_ATTACK4 = 47,
  AT_STAND_SP1 = 48,
  AT_STAND_SP4 = 51,
  AT_ARCHER_BOW_STAND = 60,
  AT_ARCHER_CROSSBOW_STAND = 61,
  AT_ARCHER_BOW_WALK = 62,
  AT_ARCHER_CROSSBOW_WALK = 63,
  AT_ARCHER_BOW_RUN = 64,
  AT_ARCHER_CROSSBOW_RUN = 65,
  AT_ARCHER_ATKS_BOW = 66,
  AT_ARCHER_ATKH_BOW = 67,
  AT_ARCHER_ATKS_CROSSBOW = 68,
  AT_ARCHER_ATKH_CROSSBOW = 69,
  AT_ARCHER_STAND_CT = 70,
  AT_ARCHER_WALK_CT = 71,
  AT_ARCHER_RUN_CT = 72,
};

// The poses of one gait by what the character carries.
struct GaitPoses;

class gCharInstState {
 public:
  explicit gCharInstState(const gCharInst* inst) : m_state(inst) {}
  virtual ~gCharInstState() = default;

  // Tests of the current animation type.
  int IsStand() const;
  int IsWalk() const;
  int IsRun() const;
  int IsAttackAnim() const;
  int IsSkillAnim() const;
  int IsDie() const;
  // A skill, die or spawn animation: the stand, walk, run and attack
  // setters leave such a character alone.
  int IsBusy() const;
  // The tile under the character is a town tile; 1 without a tile grid.
  int IsInTown() const;
  // The weapons among the attachments (0..2); more than two show "[E1187]"
  // once for the present attachments and count as two. Non-player
  // characters have none (outputs untouched).
  int GetWeapons(const gCharItem** first, const gCharItem** second) const;
  int WeaponCount() const { return GetWeapons(nullptr, nullptr); }
  // The item kind of a weapon's mesh, -1 without one.
  static int WeaponKind(const gCharItem* weapon);
  int IsTwoHandStyle() const;
  int IsDualOneHand() const;
  // 1 when neither hand holds a one-hand sword, two-hand weapon, wand, bow
  // or crossbow.
  int IsUnarmed() const;

 protected:
  // The item kind of the first weapon's mesh, -1 without one.
  int FirstWeaponKind() const;
  int HasWeaponKind(int kind) const;
  // More than two weapons were found: the act shows "[E1187]" once for the
  // present attachments; a question asked of a character only read shows nothing.
  virtual void OnExtraWeapons() const {}

 private:
  const gCharInst* m_state;
};

class gCharInstAct : public gCharInstState {
 public:
  explicit gCharInstAct(gCharInst* inst) : gCharInstState(inst), m_inst(inst) {}

  void SetStand(int randomStart);
  void SetWalk();
  void SetRun();
  void SetAttack();
  void SetSpawn();
  void SetSkillAnim(const gCharSkill* skill);
  // Starts dying: the death lines for the player's own character, then the
  // die animation, the death time and no hit shake.
  void Die();
  void ClearAnim();
  // Re-applies the pose of the present gait after equipment or town changes.
  void RefreshPose();
  // The end of a melee swing: the hit lands on the target (for the player's
  // own character after messages 111 and 105) and the attacker stands.
  void RequestPhysicalAttack();

 private:
  void OnExtraWeapons() const override;
  // Walking and running pick their pose from the same rules.
  void SetGait(const GaitPoses& poses);
  int GaitPose(const GaitPoses& poses) const;
  // The stand type of a player in its surroundings.
  int PlayerStandType(bool* fixedFrame) const;

  gCharInst* m_inst;
};
