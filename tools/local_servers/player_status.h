#pragma once
// The game server's copy of one player's status and skills, as the entry's
// base record (125) and skill list (132) gave them, and the answers to the
// skill, quick-slot and stat requests: 135 and 136 give the new level (133)
// and the points (151), 137 and 139 the slot replies (138, 140), 185 the
// stat raised with a point less (151). A tick moves HP and MP now and then
// (156, 157). The player's one HP and MP live here: the battle's bites,
// skills and level rises change the same values, and its death reads them.

#include <cstdint>
#include <optional>
#include <vector>

#include "client/net/protocol.h"
#include "tools/local_servers/session.h"

namespace local_servers {

class PlayerStatus {
 public:
  using Body = std::vector<std::uint8_t>;

  struct Vitals {
    int hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    bool struck = false;                    // an attack took HP since the last swing
    std::optional<std::uint32_t> struckMs;  // when an attack last took HP
  };

  // From the bodies of 125 and 132; HP and MP step every `swingMs` (0: never).
  PlayerStatus(const Body& base, const Body& skillList, std::uint32_t swingMs);

  Vitals& GetVitals() { return vitals_; }

  // Answers one request through the outbox; false for an id it does not take.
  bool OnMessage(std::uint16_t id, const gBodyReader& body, Outbox& out);
  // Once started, HP and then MP step once every swing, down to three fifths
  // of their maximum and back: by the steps alone, so that what the battle
  // took stays taken while it goes on. A dead HP (0) stays 0. The swing
  // never lowers HP within kCalmAfterStrikeMs of a blow, nor to half or
  // below; one after which something struck leaves HP as the blows left it,
  // and one after which nothing struck leaves it above half, so that a
  // player out of the fight gets back over half at once.
  static constexpr std::uint32_t kCalmAfterStrikeMs = 4000;
  void StartTicks(std::uint32_t nowMs);
  void Tick(std::uint32_t nowMs, Outbox& out);

  // 151: the status values at their offsets.
  Body PlayerBaseChange() const;
  std::uint32_t SkillPoints() const { return skillPoints_; }
  std::uint32_t StatPoints() const { return statPoints_; }

 private:
  Body* FindSkill(std::uint32_t handle);
  void ChangeSlot(bool insert, const gBodyReader& body, Outbox& out);
  void ChangeLevel(const gBodyReader& body, int step, Outbox& out);
  void RaiseStat(const gBodyReader& body, Outbox& out);
  void SwingHp(int next, std::uint32_t nowMs);

  std::uint16_t stats_[4] = {};  // strength, dexterity, intelligence, luck
  Vitals vitals_;
  int hpSwing_ = 0, mpSwing_ = 0;  // what the swing has taken off now
  std::uint32_t skillPoints_ = 0, statPoints_ = 0;
  std::vector<Body> skills_;  // 156-byte records
  std::uint32_t swingMs_;
  bool ticking_ = false;
  std::uint32_t lastTickMs_ = 0;
  int tickCount_ = 0;
};

}  // namespace local_servers
