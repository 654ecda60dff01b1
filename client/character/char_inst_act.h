#pragma once
// The pose rules of one character, built on the stack around it. Home: only
// the type tests and the pose setters that the delayed events and the game
// keys call; the weapon and terrain rules are not built yet.

#include "client/character/char_inst.h"

class gCharItem;

// Animation types named outside the group tables.
enum : int { AT_NOTUSE = 0, AT_STAND = 1, AT_DIE1 = 41, AT_DIE2 = 42, AT_SPAWN = 43 };
enum : int { AT_WALK = 2, AT_RUN = 3 };

class gCharInstAct {
 public:
  explicit gCharInstAct(gCharInst* inst) : m_inst(inst) {}
  virtual ~gCharInstAct() = default;

  int IsStand() const;
  int IsSkillAnim() const;
  int IsDie() const;
  int IsWalk() const;
  int IsRun() const;
  // 1 when neither hand holds a weapon: always, as no weapons are carried yet.
  int IsUnarmed() const;

  void SetSpawn();
  // The unarmed gaits (home: no weapon rules).
  void SetWalk();
  void SetRun();
  // Starts dying: the death lines for the player's own character, then the
  // die animation, the death time and no hit shake.
  void Die();
  void ClearAnim();

  // ---- Town and weapons ----
  // The weapon attachments (their templates) in order: the first, and the
  // last of the others; the number found, 0 to 2 (0 for a non-player
  // character, whose outputs stay untouched).
  int GetWeapons(const gCharItem** first, const gCharItem** second) const;

 private:
  gCharInst* m_inst;
};
