#pragma once
// The fighting around the player on the local game server: the player's
// melee, bow, skill, teleport and pick-up requests answered, the wolf that
// walks up to a player near its den and strikes, deaths with their causes, the
// monsters' respawns, the player's status after a kill (experience, gold,
// a level rise), and three bots (a warrior fighting a monster, a mage
// casting bolts and teleporting, an archer shooting), so the world shows
// walking, fighting and casting unattended.

#include <cstdint>
#include <vector>

#include "client/net/protocol.h"
#include "tools/local_servers/accounts.h"
#include "tools/local_servers/player_status.h"
#include "tools/local_servers/session.h"

namespace local_servers {

class Battle {
 public:
  // The monsters and bots start acting two seconds after `nowMs`; the
  // player's HP and MP are the status's and its gold the session's (both
  // must outlive the battle).
  Battle(Outbox& outbox, Character& player, PlayerStatus::Vitals& vitals, std::uint32_t& gold, std::uint32_t nowMs);

  // The player's character as the account book holds it now.
  void SetPlayer(Character& player) { player_ = &player; }
  // A request of the player; false when it is not one of the battle's.
  bool OnRequest(std::uint16_t id, const gBodyReader& body, std::uint32_t nowMs);
  // The monsters' and bots' next steps once their time has come.
  void Tick(std::uint32_t nowMs);

  // One fighter of the server's side: a monster or a bot.
  struct Fighter {
    std::uint32_t handle = 0;
    std::uint16_t homeX = 0, homeZ = 0, x = 0, z = 0;
    int hp = 0, maxHp = 0;
    std::uint32_t nextMs = 0;  // when it acts next (a monster's respawn while dead)
    int step = 0;
    bool dead = false;
  };

 private:
  void Strike(Fighter& target, std::uint32_t attacker, int damage, std::uint32_t nowMs);
  void Kill(Fighter& target, std::uint32_t killer, std::uint32_t nowMs);
  void Reward();
  void HitPlayer(std::uint32_t attacker, int damage, std::uint32_t nowMs);
  void OnSkill(const gBodyReader& body, std::uint32_t nowMs);
  void OnPickup(const gBodyReader& body);
  void MonsterStep(Fighter& monster, std::uint32_t nowMs);
  void WarriorStep(Fighter& bot, std::uint32_t nowMs);
  void MageStep(Fighter& bot, std::uint32_t nowMs);
  void ArcherStep(Fighter& bot, std::uint32_t nowMs);
  void SendSkillResult(std::uint16_t id, std::uint32_t caster, std::uint16_t skillId,
                       const std::vector<std::uint32_t>& targets, std::uint32_t nowMs);
  void SendMove(std::uint32_t handle, std::uint16_t fromX, std::uint16_t fromZ, std::uint16_t toX, std::uint16_t toZ,
                std::uint32_t target, std::uint8_t act);
  Fighter* FindMonster(std::uint32_t handle);

  Outbox& out_;
  Character* player_;
  PlayerStatus::Vitals& vitals_;
  std::uint32_t& gold_;
  std::uint32_t level_ = 1, exp_ = 40, expNext_ = 100;
  bool dead_ = false;
  std::vector<Fighter> monsters_;
  Fighter warrior_, mage_, archer_;
  std::uint32_t nextItemHandle_ = 8001;
};

}  // namespace local_servers
