#pragma once
// The character part's handlers of game messages: moves (walking, walking
// up to a character to act on it, walking up to a ground item to pick it
// up), attacks, deaths, players arriving, changing and leaving, teleports,
// status changes, zone arrivals and new NPCs. A body shorter than the
// fields its handler reads is ignored whole; whole records are copied
// zero-filled.

#include <cstddef>
#include <cstdint>

class gCharAct {
 public:
  virtual ~gCharAct() = default;
  static gCharAct& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Each takes the message body and its length and returns 1.
  int OnMove(const std::uint8_t* body, std::size_t length);               // 102
  int OnMoveZone(const std::uint8_t* body, std::size_t length);           // 104
  int OnPhysicalAttack(const std::uint8_t* body, std::size_t length);     // 112
  int OnNpcPhysicalAttack(const std::uint8_t* body, std::size_t length);  // 113
  int OnDead(const std::uint8_t* body, std::size_t length);               // 116
  int OnPlayerNew(const std::uint8_t* body, std::size_t length);          // 123
  int OnPlayerDelete(const std::uint8_t* body, std::size_t length);       // 124
  int OnPlayerUpdate(const std::uint8_t* body, std::size_t length);       // 129
  int OnSkillTeleport(const std::uint8_t* body, std::size_t length);      // 150
  int OnChangePlayerBase(const std::uint8_t* body, std::size_t length);   // 151
  int OnChangeLevel(const std::uint8_t* body, std::size_t length);        // 152
  int OnChangeExp(const std::uint8_t* body, std::size_t length);          // 153
  int OnChangeGold(const std::uint8_t* body, std::size_t length);         // 154
  int OnChangeHp(const std::uint8_t* body, std::size_t length);           // 156
  int OnChangeMp(const std::uint8_t* body, std::size_t length);           // 157
  int OnNpcCreate(const std::uint8_t* body, std::size_t length);          // 183

  // The two forms of 102 with a target: act 0 or 128, and act 1.
  int OnMoveAttack(const std::uint8_t* body, std::size_t length);
  int OnMovePickup(const std::uint8_t* body, std::size_t length);

 private:
  // The effect templates, looked up by name on first use (-1 until found).
  int m_levelUpEffect = -1;
  int m_spawnEffect = -1;
};
