#pragma once
// The pose rules of one character, built on the stack around it. Home: only
// the type tests and the pose setters that the delayed events and the game
// keys call; the weapon rules of the gaits are not built yet.

#include "client/character/char_inst.h"

// Animation types named outside the group tables.
enum : int { AT_NOTUSE = 0, AT_STAND = 1, AT_DIE1 = 41, AT_DIE2 = 42, AT_SPAWN = 43 };
enum : int { AT_WALK = 2, AT_RUN = 3 };
enum : int { AT_ATTACK1_RIGHT = 13, AT_MAGE_TELE = 37, AT_NPC_ATTACK1 = 44 };

class gCharInstAct {
 public:
  explicit gCharInstAct(gCharInst* inst) : m_inst(inst) {}
  virtual ~gCharInstAct() = default;

  int IsStand() const;
  int IsSkillAnim() const;
  int IsDie() const;
  int IsWalk() const;
  int IsRun() const;
  // 1 without a weapon that fights in hand (none, or only arrows, bolts or
  // a pair without a one-hand sword).
  int IsUnarmed() const;

  void SetSpawn();
  // The unarmed gaits (home: no weapon rules).
  void SetWalk();
  void SetRun();
  // Starts dying: the death lines for the player's own character, then the
  // die animation, the death time and no hit shake.
  void Die();
  void ClearAnim();

  // ---- Tests and poses used by skill use and the message handlers ----
  int IsAttackAnim() const;
  // A skill animation, dying or spawning: no other pose is taken.
  int IsBusy() const;
  // Bit 0x2000 of the tile under the character; 1 when the map has no grid.
  int IsInTown() const;
  // The weapons among the attachments (meshes of kinds 5 to 8 and 10 to 15),
  // 0 to 2; a non-player character has none (the outputs stay untouched).
  int GetWeapons(const gCharItem** first, const gCharItem** second) const;
  // The item kind of a weapon's mesh, 0 without one.
  static int WeaponKind(const gCharItem* weapon);
  // Home: the plain stand (random start frame not built yet).
  void SetStand(int randomStart);
  // Home: in town the walk, else the first attack of the class.
  void SetAttack();
  // The class's animation of the skill: a warrior's and a mage's first, an
  // archer's first with a bow and second with a crossbow (home: the weapon
  // styles of warriors and mages are not built yet).
  void SetSkillAnim(const gCharSkill* skill);
  // Re-applies the gait, stand or attack pose.
  void RefreshPose();

 private:
  gCharInst* m_inst;
};
