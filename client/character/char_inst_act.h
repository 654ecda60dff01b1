#pragma once
// The pose rules of one character, built on the stack around it. Home: only
// the type tests and the pose setters that the delayed events and the game
// keys call; the weapon and terrain rules are not built yet.

#include "client/character/char_inst.h"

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

  // --- What the renderer asks of the pose rules ---
  // 1 on a town tile (flag 0x2000), and when the map has no tile grid.
  int IsInTown() const;
  // The held weapons' templates in attachment order (the first weapon kind,
  // then the last of any others); a monster has none and leaves the outputs
  // as they are. The count, 0 to 2.
  int GetWeapons(gCharItem** first, gCharItem** second) const;

 private:
  gCharInst* m_inst;
};
