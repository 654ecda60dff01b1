#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/tools/local_servers_fixture.h"
#include "tools/local_servers/player_status.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers_test {
namespace {

namespace game = gGameMsg;
namespace world = local_servers::sample_world;

class LocalBattleTest : public LocalServersTest {
 protected:
  bool WithBattle() const override { return true; }

  // A player in the world whose area has been sent.
  Peer Ready(const std::string& character) {
    Peer g = EnterGame(character, 0);
    SendEmpty(g, game::vp_ready_ask);
    ReadThrough(g, game::vp_cell_refresh_rep);
    return g;
  }
  // Asks to walk to (x, z); what the server answers is read with the rest.
  void MoveTo(Peer& g, std::uint16_t x, std::uint16_t z) {
    game::MoveAsk move;
    move.toX = x;
    move.toZ = z;
    Send(g, game::vp_move_ask, game::BuildMoveAsk(move));
  }
  // The frames of `ms` of the fake clock, in steps of 500 ms.
  std::vector<test_peer::Frame> During(Peer& g, int ms) {
    std::vector<test_peer::Frame> frames;
    for (int t = 0; t < ms; t += 500) {
      Advance(500);
      for (test_peer::Frame f = Next(g, 50); f.id; f = Next(g, 50)) frames.push_back(f);
    }
    return frames;
  }
};

constexpr std::uint32_t kHunter = world::kHunter;
constexpr std::uint16_t kDenX = world::kHunterDenX, kDenZ = world::kHunterDenZ;
constexpr int kMaxHp = 120;  // of the sample player's base record

// A death of the player: of none of the monsters.
bool IsPlayerDeath(const test_peer::Frame& f) {
  return f.id == game::vp_dead_rep &&
         world::NpcRecord(gBodyReader(f.payload.data(), f.payload.size()).U32(game::DeadRep::kHandle)).empty();
}

bool IsBite(const test_peer::Frame& f) {
  return f.id == game::vp_npcphysical_attack_rep &&
         game::NpcPhysicalAttackRep(f.payload.data(), f.payload.size()).Attacker() == kHunter;
}

int BitesIn(const std::vector<test_peer::Frame>& frames) {
  return static_cast<int>(std::count_if(frames.begin(), frames.end(), IsBite));
}

TEST_F(LocalBattleTest, BlowsKillAndPayAndASecondKillRaisesALevel) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  // Three blows kill a wolf of 60 HP; the kill pays experience and gold.
  std::vector<std::uint8_t> blow(8);
  gBodyWriter(blow.data(), blow.size()).U32(4, 3003);
  for (int i = 0; i < 2; ++i) {
    Send(g, game::vp_physical_attack_ask, blow);
    const test_peer::Frame f = Next(g);
    ASSERT_EQ(f.id, game::vp_physical_attack_rep);
    EXPECT_EQ(f.payload.size(), 20u);
  }
  // The kill pays into the purse the bank took from: one gold a player.
  std::vector<std::uint8_t> deposit(4);
  gBodyWriter(deposit.data(), deposit.size()).U32(0, 400);
  Send(g, game::vp_bankdeposit_ask, deposit);
  EXPECT_EQ(NextIds(g, 2), (std::vector<std::uint16_t>{154, 155}));
  Send(g, game::vp_physical_attack_ask, blow);
  EXPECT_EQ(NextIds(g, 3), (std::vector<std::uint16_t>{112, 116, 153}));
  EXPECT_EQ(GoldOf(Next(g)), std::pair(625u, 25));
  Send(g, game::vp_physical_attack_ask, blow);  // a dead wolf takes no blow
  EXPECT_TRUE(Quiet(g));

  gBodyWriter(blow.data(), blow.size()).U32(4, 3001);
  for (int i = 0; i < 2; ++i) Send(g, game::vp_physical_attack_ask, blow);
  NextIds(g, 2);
  Send(g, game::vp_physical_attack_ask, blow);
  EXPECT_EQ(NextIds(g, 6), (std::vector<std::uint16_t>{112, 116, 153, 154, 152, 151}));
}

// The client keeps a corpse 12 s, purges every 12 s and ignores a record of
// a handle it still holds: a killed wolf comes back only after that.
TEST_F(LocalBattleTest, AKilledWolfComesBackOnceTheClientHasLetItsCorpseGo) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  std::vector<std::uint8_t> blow(8);
  gBodyWriter(blow.data(), blow.size()).U32(4, kHunter);
  for (int i = 0; i < 3; ++i) Send(g, game::vp_physical_attack_ask, blow);
  ReadThrough(g, game::vp_dead_rep);
  int back = 0;
  for (int s = 1; s <= 30 && !back; ++s) {
    Advance(1000);
    for (test_peer::Frame f = Next(g, 50); f.id; f = Next(g, 50))
      if (f.id == game::np_npccreate_rep && gBodyReader(f.payload.data(), f.payload.size()).U32(0) == kHunter) back = s;
  }
  EXPECT_GT(back, 24);
}

// Slot requests are the player status's (player_status_test.cpp).
TEST_F(LocalBattleTest, CastsTeleportsAndPickUpsAreAnswered) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  const std::uint32_t targets[] = {3002};
  Send(g, game::vp_skill_ask, game::BuildSkillAsk(1, targets, 1, 0, 100, 1));
  const test_peer::Frame result = Next(g);
  ASSERT_EQ(result.id, game::vp_skillresult_rep);
  const gBodyReader r(result.payload.data(), result.payload.size());
  EXPECT_EQ(r.U8(6), 1);
  EXPECT_EQ(r.U32(8), 3002u);
  EXPECT_EQ(result.payload.size(), 28u);
  EXPECT_EQ(NextIds(g, 2), (std::vector<std::uint16_t>{157, 145}));  // the MP spent, the charge ended

  Send(g, game::vp_bowattack_ask, game::BuildBowAttackAsk(1, 3002));
  EXPECT_EQ(Next(g).id, game::vp_skilltarget_rep);
  Send(g, game::vp_skillkey_ask, game::BuildSkillKeyAsk(1, 0));
  EXPECT_EQ(Next(g).id, game::vp_skilleffect_rep);
  Send(g, game::vp_skillcontinue_ask, game::BuildSkillContinueAsk(1, 1500, 1550, 0, 31));
  const test_peer::Frame teleport = Next(g);
  ASSERT_EQ(teleport.id, game::vp_skillreact_rep);
  EXPECT_EQ(teleport.payload.size(), 14u);
  EXPECT_EQ(gBodyReader(teleport.payload.data(), teleport.payload.size()).U16(4), 1500);

  // A potion goes from the ground into the inventory; money into the purse.
  Send(g, game::vp_pickup_ask, game::BuildPickupAsk(6001, 3, 2, 0));
  EXPECT_EQ(NextIds(g, 2), (std::vector<std::uint16_t>{173, 164}));
  Send(g, game::vp_pickup_ask, game::BuildPickupAsk(6002, 0, 0, 0));
  EXPECT_EQ(Next(g).id, 173);
  EXPECT_EQ(GoldOf(Next(g)), std::pair(1100u, 100));
}

TEST_F(LocalBattleTest, TheBotsAndMonstersFightUnattendedAndTheWolvesComeBack) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  std::vector<std::uint16_t> seen;
  for (int i = 0; i < 40; ++i) {
    Advance(1000);
    for (test_peer::Frame f = Next(g, 100); f.id; f = Next(g, 100)) seen.push_back(f.id);
  }
  for (std::uint16_t id :
       {game::vp_move_rep, game::vp_physical_attack_rep, game::vp_npcphysical_attack_rep, game::vp_skillresult_rep,
        game::vp_skillreact_rep, game::vp_dead_rep, game::np_npccreate_rep})
    EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
}

// The start point, the vendor and the banker lie beyond the wolf's leash: a
// player there is left alone, one who walks up to the den is bitten, and
// the wolf goes home when the player walks away.
TEST_F(LocalBattleTest, TheWolfHuntsOnlyNearItsDen) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  EXPECT_EQ(BitesIn(During(g, 10000)), 0);
  for (const auto& [x, z] :
       {std::pair(world::kStartX + 200, world::kStartZ - 200), std::pair(world::kStartX - 200, world::kStartZ - 200)}) {
    MoveTo(g, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z));
    EXPECT_EQ(BitesIn(During(g, 6000)), 0) << x << "," << z;
  }
  MoveTo(g, kDenX + 240, kDenZ);  // the edge of the den's reach: the wolf walks up first
  EXPECT_GT(BitesIn(During(g, 5000)), 0);
  MoveTo(g, world::kStartX, world::kStartZ);
  const std::vector<test_peer::Frame> after = During(g, 5000);
  EXPECT_EQ(BitesIn(after), 0);
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const test_peer::Frame& f) {
    const game::MoveRep move(f.payload.data(), f.payload.size());
    return f.id == game::vp_move_rep && move.Handle() == kHunter && move.ToX() == kDenX && move.ToZ() == kDenZ;
  }));
}

class SwingingBattleTest : public LocalBattleTest {
 protected:
  std::uint32_t HpSwingMs() const override { return 1500; }
};

// The swing and the wolf's bites move one HP: each bite lowers the HP the
// player saw last, and the player dies when that reaches 0.
TEST_F(SwingingBattleTest, TheSwingAndTheBitesMoveOneHPThatTheDeathReads) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  MoveTo(g, kDenX + 50, kDenZ);  // within the wolf's reach
  std::uint32_t player = 0;
  int shown = 120, bites = 0, swings = 0;
  bool died = false;
  for (int swing = 0; swing < 48 && !died; ++swing) {  // 72 s
    Advance(1500);
    for (const test_peer::Frame& f : ReadThrough(g, game::vp_change_mp_rep)) {
      if (died) break;
      const gBodyReader b(f.payload.data(), f.payload.size());
      if (f.id == game::vp_change_hp_rep) {
        shown = static_cast<int>(b.U32(0));
        ++swings;
      } else if (IsBite(f)) {
        const game::NpcPhysicalAttackRep bite(f.payload.data(), f.payload.size());
        player = bite.Target();
        EXPECT_EQ(bite.Hp(), std::max(0, shown - bite.HpDamage())) << "bite " << bites;
        shown = bite.Hp();
        ++bites;
      } else if (f.id == game::vp_dead_rep && player && b.U32(game::DeadRep::kHandle) == player) {
        EXPECT_EQ(shown, 0);
        died = true;
      }
    }
  }
  EXPECT_TRUE(died);
  EXPECT_GT(bites, 1);
  EXPECT_GT(swings, 1);
}

// A newcomer's first 15 minutes at the start: standing about, going to the
// vendor and the banker, straying into the wolf's den and out again. Every
// swing after which nothing struck shows HP above half; the wolf's bites
// in the den may take it lower.
TEST_F(SwingingBattleTest, ANewcomersHPStaysAboveHalfWheneverNothingAttacks) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  const struct {
    std::uint16_t x, z;
    int swings;
  } stops[] = {{world::kStartX, world::kStartZ, 20},
               {world::kStartX + 200, world::kStartZ - 200, 10},  // the vendor
               {kDenX + 50, kDenZ, 8},                            // in the wolf's reach
               {world::kStartX - 200, world::kStartZ - 200, 10},  // the banker
               {world::kStartX, world::kStartZ, 14}};
  int bites = 0, calmSwings = 0, lowest = kMaxHp;
  bool struck = false;
  for (int round = 0; round < 10; ++round)  // 93 s a round
    for (const auto& stop : stops) {
      MoveTo(g, stop.x, stop.z);
      for (int swing = 0; swing < stop.swings; ++swing) {
        Advance(1500);
        for (const test_peer::Frame& f : ReadThrough(g, game::vp_change_mp_rep)) {
          const gBodyReader b(f.payload.data(), f.payload.size());
          if (IsBite(f)) {
            struck = true;
            ++bites;
            lowest = std::min<int>(lowest, game::NpcPhysicalAttackRep(f.payload.data(), f.payload.size()).Hp());
          } else if (f.id == game::vp_change_hp_rep) {
            if (!struck) {
              EXPECT_GT(2 * static_cast<int>(b.U32(0)), kMaxHp) << "round " << round << ", swing " << swing;
              ++calmSwings;
            }
            struck = false;
          }
        }
      }
    }
  EXPECT_GT(bites, 10);
  EXPECT_LT(lowest, kMaxHp / 2);  // the den took it below half
  EXPECT_GT(calmSwings, 400);
}

// A newcomer fighting the hunter at its den: the bites lower the HP, but
// no swing does within a few seconds of a bite, and none takes it to half
// or below.
TEST_F(SwingingBattleTest, NoSwingLowersTheHPSoonAfterABiteOrToHalf) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  MoveTo(g, kDenX + 100, kDenZ);
  std::vector<std::uint8_t> blow(8);
  gBodyWriter(blow.data(), blow.size()).U32(4, kHunter);
  // A step is a swing; the battle acts after the swing, so the bites read
  // before a swing came with the step before.
  constexpr std::uint32_t kSwingMs = 1500;
  std::uint32_t now = 0;
  std::optional<std::uint32_t> lastBite;
  int shown = kMaxHp, bites = 0, lowerings = 0;
  for (std::uint32_t swing = 0; swing < 3 * 60 * 1000 / kSwingMs; ++swing) {  // 3 minutes
    Send(g, game::vp_physical_attack_ask, blow);
    Advance(kSwingMs);
    now += kSwingMs;
    for (const test_peer::Frame& f : ReadThrough(g, game::vp_change_mp_rep)) {
      ASSERT_FALSE(IsPlayerDeath(f)) << "after " << now << " ms, " << bites << " bites";
      if (IsBite(f)) {
        shown = game::NpcPhysicalAttackRep(f.payload.data(), f.payload.size()).Hp();
        lastBite = now - kSwingMs;
        ++bites;
      } else if (f.id == game::vp_change_hp_rep) {
        const int hp = static_cast<int>(gBodyReader(f.payload.data(), f.payload.size()).U32(0));
        if (hp < shown) {
          ++lowerings;
          if (lastBite) {
            EXPECT_GE(now - *lastBite, local_servers::PlayerStatus::kCalmAfterStrikeMs) << "a swing to " << hp;
          }
          EXPECT_GT(2 * hp, kMaxHp) << "a swing from " << shown;
        }
        shown = hp;
      }
    }
  }
  EXPECT_GT(bites, 5);
  EXPECT_GT(lowerings, 5);
}

// A newcomer's first 15 minutes: standing at the start point, on the
// ground a click around it and at the first errands (the vendor, the
// banker, the helper). The hunter never comes, nobody dies, and every swing
// leaves the HP above half.
TEST_F(SwingingBattleTest, ANewcomerAtTheStartLivesThroughFifteenMinutes) {
  Peer login = SelectCharacter("Hero");
  Peer g = Ready("Hero");
  const int x = world::kStartX, z = world::kStartZ;
  std::vector<std::pair<int, int>> stops = {{x, z}, {x + 200, z - 200}, {x - 200, z - 200}, {x + 180, z + 220}};
  for (int i = 0; i < 8; ++i) {  // a click around the start point
    const double angle = i * 3.14159265 / 4;
    stops.emplace_back(x + static_cast<int>(200 * std::cos(angle)), z + static_cast<int>(200 * std::sin(angle)));
  }
  int swings = 0;
  for (std::size_t stop = 0; swings < 15 * 60 * 1000 / 1500; ++stop) {
    const auto [stopX, stopZ] = stops[stop % stops.size()];
    MoveTo(g, static_cast<std::uint16_t>(stopX), static_cast<std::uint16_t>(stopZ));
    for (int swing = 0; swing < 10; ++swing, ++swings) {
      Advance(1500);
      for (const test_peer::Frame& f : ReadThrough(g, game::vp_change_mp_rep)) {
        ASSERT_FALSE(IsBite(f)) << "at " << stopX << "," << stopZ << " after " << swings << " swings";
        ASSERT_FALSE(IsPlayerDeath(f));
        if (f.id == game::vp_change_hp_rep) {
          EXPECT_GT(2 * static_cast<int>(gBodyReader(f.payload.data(), f.payload.size()).U32(0)), kMaxHp);
        }
      }
    }
  }
}

}  // namespace
}  // namespace local_servers_test
