#pragma once
// Skill use and the skill messages. Home: the two calls of the mouse's
// right button, the delayed skill hit and the skill message handlers; only
// the attack result queues its events (148 and 50003 at once, without the
// animation's timing), the rest do nothing yet.

#include <cstddef>
#include <cstdint>

class gCharSkillAct {
 public:
  virtual ~gCharSkillAct() = default;
  static gCharSkillAct& GetInstance();

  // Right press in the world: starts the selected skill.
  void UseSkillKey();
  // Right release in the world: casts the selected skill at the target.
  void CastSelectedSkill(int flag);
  // The archer's bow or crossbow attack on the picked character, reloading
  // its ammunition; does nothing yet.
  void AutoReloadArrow();
  // The delayed hit of event 148 with the skill result body; returns 1.
  int OnSkillHit(const std::uint8_t* body, std::size_t length);

  // The skill messages, each with the body (one 156-byte skill record for
  // OnPlayerSkillRep) and its length; each returns 1.
  int OnPlayerSkillRep(const std::uint8_t* record, std::size_t length);    // 132 per record, 133, 141
  int OnSkillSlotInsertRep(const std::uint8_t* body, std::size_t length);  // 138
  int OnSkillSlotDeleteRep(const std::uint8_t* body, std::size_t length);  // 140
  int OnSkillEffectRep(const std::uint8_t* body, std::size_t length);      // 145
  int OnSkillReactPointRep(const std::uint8_t* body, std::size_t length);  // 147
  // 148, and 115 with its class tag: queues events 148 and 50003 with the body.
  int OnSkillAttackRep(const std::uint8_t* body, std::size_t length);
};
