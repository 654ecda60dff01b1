#pragma once
// Skill use and the skill messages. The player's side turns the bottom
// bar's selected skill into requests: a skill on the characters its area
// covers, a magic-attack charge and its cast, a teleport, a move toward a
// target out of reach, a bow attack or arrows equipped on their own. The
// server's side keeps the skills and quick slots in step, shows lasting
// effects, plays the caster's skill animation, launches its effect and
// schedules the moments its hits show. The last skill time and the charge
// start are skillTimeA and skillTimeB (frame_time.h); the charge flag is the
// mouse's skill cursor.

#include <cstddef>
#include <cstdint>

#include "client/core/vector3.h"

class gCharInst;
class gCharSkill;

class gCharSkillAct {
 public:
  virtual ~gCharSkillAct() = default;
  static gCharSkillAct& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // ---- The player's side ----
  // What a skill is aimed at: the character under the pointer (or null)
  // and the ground point there, as the input router's pick found them.
  struct Aim {
    gCharInst* target = nullptr;
    gVector3 ground;
  };
  // Right press in the world: starts the selected skill.
  void UseSkillKey(const Aim& aim);
  // Right release in the world (direct 0), or an archer's attack skill
  // (direct 1): casts the selected skill at the target.
  void CastSelectedSkill(int direct, const Aim& aim);
  // The press action of attack and instant-cast records.
  void UseDirectSkill(const Aim& aim);
  // The archer's bow or crossbow attack on the target, equipping the first
  // usable ammunition when only the bow is held; nothing without a target.
  void AutoReloadArrow(const gCharInst* target);
  // 1 when the selected skill reaches: the target within its radius plus
  // the area distance (150 more for an attack record), else the ground
  // point within the area distance. A slash out of reach sends the move
  // toward the target instead.
  int CheckSkillRange(const gCharSkill& entry, const gCharInst& caster, const Aim& aim);
  // Message 105 with the character's handle and position.
  void SendPosition(const gCharInst& c);

  // ---- The server's side ----
  // The skill messages, each with the body and its length; 1 handled, 0 on
  // an unknown skill id (145, 148), a missing record (138) or slot (140).
  int OnPlayerSkillRep(const std::uint8_t* record, std::size_t length);    // 132 per record, 133, 141
  int OnSkillSlotInsertRep(const std::uint8_t* body, std::size_t length);  // 138
  int OnSkillSlotDeleteRep(const std::uint8_t* body, std::size_t length);  // 140
  int OnSkillEffectRep(const std::uint8_t* body, std::size_t length);      // 145
  int OnSkillReactPointRep(const std::uint8_t* body, std::size_t length);  // 147
  int OnSkillAttackRep(const std::uint8_t* body, std::size_t length);      // 148, and 115 with its class tag
  int OnSkillTeleportRep(const std::uint8_t* body, std::size_t length);    // 150
  // The delayed event 148: launches the skill's second effect. Returns 1.
  int OnSkillHit(const std::uint8_t* body, std::size_t length);

  // Event 148 after 500 ms and 50003 at the caster's first hit, the hit
  // interval scaled by the distance to the first target.
  void ScheduleSingleHit(const std::uint8_t* body, std::size_t length, const gCharInst& caster, const gCharInst& first,
                         const gCharSkill& entry);
  // Event 148 at once and one 50003 for each hit of the caster's animation.
  void ScheduleSlashHits(const std::uint8_t* body, std::size_t length, const gCharInst& caster, const gCharInst& first,
                         const gCharSkill& entry);
  void SpawnBoltEffect(const gCharInst* caster, const gCharInst* target, const gCharSkill& entry);
  // As the bolt, but over the area distance toward the target.
  void SpawnAreaEffect(const gCharInst* caster, const gCharInst* target, const gCharSkill& entry);
  // Raises the two points by the body heights and, for archers and clerics,
  // moves the start 90 units toward the end.
  static void EffectEndpoints(gVector3& start, gVector3& end, const gCharInst& caster, const gCharInst& target);
};
