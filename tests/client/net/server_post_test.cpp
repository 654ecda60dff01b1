/*
 * Drives the client's delayed message queue through whole frames and checks what its records do to
 * characters, the player, system lines, ground items and the game connection. Small builders pack
 * raw message bodies at fixed offsets, the bodies are posted with a delay in milliseconds, and
 * each test then sets the frame clock by hand and runs one pass. Effects are read back from the
 * singletons that the handlers write to, so characters, skills and item templates must be in place
 * before the pass that needs them. The traced times count from a frame start of 1000, the clock
 * value at which the first records are posted.
 */
#include "client/net/server_post.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/login_core.h"
#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/skill_record.h"
#include "client/net/protocol_game.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_under.h"
#include "tests/client/net/hub_fixture.h"
#include "tests/support/char_anims.h"

using hub_test::Body;

namespace {

constexpr int kSkillAnim = 33;  // AT_MAGE_ATTACK1

gServerPost& Queue() { return gServerPost::GetInstance(); }
gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }

std::vector<std::string> LineTexts() {
  std::vector<std::string> texts;
  for (const auto& line : gUIWinCtrl::GetInstance().GetSystemLines().Lines()) texts.push_back(line.text);
  return texts;
}

// Event 100 with a line of its own text, the marker of the order tests.
void PostLine(const std::string& text, std::uint32_t delay) {
  // The text field takes 99 bytes from offset 9, so it ends at byte 108 of the record's body.
  const auto body = Body(gPostRecord::kBodySize, [&](gBodyWriter& w) { w.Text(9, 99, text); });
  Queue().Post(gGameMsg::vp_logmsg_rep, body.data(), body.size(), delay);
}

// Both clocks move together: the queue measures delays by the frame's time, and a death is stamped
// with it. One call is one pass, so a record posted after it needs another call with a later time.
void RunFrame(std::uint32_t ms) {
  frameStartMs = frameClockMs = ms;
  Queue().Process();
}

// The character table owns the new character and the returned reference points into it. Adding the
// same handle again would destroy the earlier character and leave its reference dangling.
gCharInst& AddChar(std::int32_t handle, int type = CT_NPC, int animType = AT_STAND) {
  auto c = std::make_unique<gCharInst>();
  c->m_handle = handle;
  c->m_type = type;
  testing_support::GiveEveryAnimation(*c);
  c->SetAnimType(animType);
  // NPCs and players carry different records, and only the one that fits the type is created; the
  // other pointer stays null.
  if (type == CT_NPC)
    c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
  else
    c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
  // Taken before the move, which hands over the pointer but leaves the object where it is.
  gCharInst& ref = *c;
  Chars().m_chars[handle] = std::move(c);
  return ref;
}

void AddSkill(std::int32_t id, std::int32_t type) {
  auto s = std::make_unique<gCharSkill>();
  s->skillId = id;
  s->skillType = type;
  Chars().m_skills[id] = std::move(s);
}

// Game message 113: an NPC's blow with the player's new values.
std::vector<std::uint8_t> Blow(std::uint32_t attacker, std::uint32_t target, std::uint16_t hp, std::uint16_t damage) {
  using R = gGameMsg::NpcPhysicalAttackRep;
  // MP 2, maximum HP 300 and maximum MP 4 are the same in every blow, so tests tell blows apart by
  // HP and damage alone.
  return Body(20, [&](gBodyWriter& w) {
    w.U32(R::kAttacker, attacker);
    w.U32(R::kTarget, target);
    w.U16(R::kHp, hp);
    w.U16(R::kMp, 2);
    w.U16(R::kMaxHp, 300);
    w.U16(R::kMaxMp, 4);
    w.U16(R::kHpDamage, damage);
  });
}

std::vector<std::uint8_t> Dead(std::uint32_t handle) {
  return Body(8, [&](gBodyWriter& w) { w.U32(0, handle); });
}

struct Hit {
  std::uint32_t target;
  std::uint16_t hp, hpDamage;
};

// A skill result body (148, 50003): `declared` entries named, `hits` there.
std::vector<std::uint8_t> SkillResult(std::uint32_t caster, std::uint16_t skill, const std::vector<Hit>& hits,
                                      std::size_t declared) {
  using R = gGameMsg::SkillResultRep;
  // The body is sized by the entries really present, while the count byte carries `declared`. A
  // test can thus announce more entries than follow, or none although one is there.
  return Body(R::kEntries + hits.size() * R::kEntrySize, [&](gBodyWriter& w) {
    w.U32(R::kCaster, caster);
    w.U16(R::kSkillId, skill);
    w.U8(R::kCount, static_cast<std::uint8_t>(declared));
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const std::size_t at = R::kEntries + i * R::kEntrySize;
      w.U32(at, hits[i].target);
      w.U16(at + 4, hits[i].hp);
      w.U16(at + 6, 5);
      // Read back as the player's maximum HP of 500 in SkillHitsByTargetKind; a blow would set
      // 300.
      w.U16(at + 8, 500);
      w.U16(at + 10, 50);
      w.U16(at + 12, hits[i].hpDamage);
    }
  });
}

// Callers pass temporaries that die when the statement ends, so this relies on the queue copying
// the bytes while posting.
void Post(std::uint32_t id, const std::vector<std::uint8_t>& body, std::uint32_t delay) {
  Queue().Post(id, body.data(), body.size(), delay);
}

class QueueTest : public hub_test::HubFixture {};

}  // namespace

// A record is due only when the frame time is past posting time plus delay, not equal to it.
// Posted at 1000, "zero" waits for 1001, "short" (10) for 1011 and "long" (500) for 1501, which is
// why the frames at 1010 and 1500 change nothing.
TEST_F(QueueTest, RecordsRunInALaterFrameWhenTheirDelayHasPassed) {
  PostLine("long", 500);
  PostLine("zero", 0);
  PostLine("short", 10);
  RunFrame(1000);  // the frame they were posted in
  EXPECT_TRUE(LineTexts().empty());
  RunFrame(1001);
  EXPECT_EQ(LineTexts(), std::vector<std::string>{"zero"});
  RunFrame(1010);
  EXPECT_EQ(LineTexts().size(), 1u);
  RunFrame(1011);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"zero", "short"}));
  RunFrame(1500);
  EXPECT_EQ(Queue().Count(), 1u);
  RunFrame(1501);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"zero", "short", "long"}));
  EXPECT_EQ(Queue().Count(), 0u);

  // Records due in the same pass run in posting order, however long they waited.
  PostLine("a", 300);
  PostLine("b", 0);
  PostLine("c", 100);
  Queue().Post(49999, nullptr, 0, 0);  // no handler: dropped
  RunFrame(9000);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"zero", "short", "long", "a", "b", "c"}));
  EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(QueueTest, LeavingTheWorldEndsTheWalkAndReturnsToTheLoginScreens) {
  UseLoginScreens();
  for (std::uint32_t id : {gServerPost::kBackToServerSelect, gServerPost::kBackToCharacterSelect}) {
    gWinGL::GetInstance().SetState(APP_GAME);
    // Set to a nonzero value in each round, so that the zero expected below must come from leaving
    // the world.
    gLoginCore::GetInstance().m_reentry = 1;
    auto game = ConnectGame();
    PostLine("before", 0);
    Queue().Post(id, nullptr, 0, 0);
    PostLine("after", 0);
    // One millisecond past the posting frame is enough for records without delay.
    RunFrame(frameStartMs + 1);
    // Had the walk gone on, "after" would be the last line. It is dropped with the rest of the
    // queue, so the count is zero without its text ever showing. Looking at the last line only
    // also keeps the second round independent of lines left by the first.
    EXPECT_EQ(LineTexts().back(), "before");
    EXPECT_EQ(Queue().Count(), 0u);
    EXPECT_EQ(gLoginCore::GetInstance().GetState(),
              id == gServerPost::kBackToServerSelect ? gLoginCore::kServerGroups : gLoginCore::kCharacterSelect);
    EXPECT_EQ(gLoginCore::GetInstance().m_reentry, 0u);
    EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
    EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
    // The login that opened the connection is still unread and comes first; the logout must follow
    // it, and then the connection's end.
    const auto gameLogin = game->ReadFrame(5000, Idle());
    const auto logout = game->ReadFrame(5000, Idle());
    ASSERT_TRUE(gameLogin && logout);
    EXPECT_EQ(logout->id, gGameMsg::vp_logout_ask);
    EXPECT_TRUE(game->WaitForEnd(5000, Idle()));
  }
}

// Both blows are due after 1600. They run in posting order, so the second one's HP of 110 is what
// remains. Its attacker 8 does not exist: the player's values are still taken over, but no damage
// text is added, leaving just the "33" of the first.
TEST_F(QueueTest, AnNpcBlowSetsThePlayerAndShowsTheDamageOnTheTarget) {
  gCharInst& npc = AddChar(7);
  gCharInst& me = AddChar(1, CT_PLAYER_WARRIOR);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(7, 1, 120, 33), 600);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(8, 1, 110, 9), 600);  // no such attacker
  RunFrame(1600);
  EXPECT_EQ(Queue().Count(), 2u);
  RunFrame(1601);
  EXPECT_EQ(Player().m_hp, 110u);
  EXPECT_EQ(Player().m_mp, 2u);
  EXPECT_EQ(Player().m_maxHp, 300u);
  EXPECT_EQ(Player().m_maxMp, 4u);
  EXPECT_EQ(npc.m_attackTarget, 1);
  ASSERT_EQ(me.m_damageTexts.size(), 1u);
  EXPECT_EQ(me.m_damageTexts[0].hp, "33");
}

// The flush's pass runs a skill batch whose own flush takes a blow out of
// that pass: every record runs once.
TEST_F(QueueTest, FlushNpcAttacksLandsEarlierBlowsAtOnceAndLaterOnesNextPass) {
  AddChar(7);
  AddChar(8);
  gCharInst& me = AddChar(1, CT_PLAYER_WARRIOR);
  AddSkill(3, SK_FIREBOLT);
  Post(gServerPost::kAttackResult, SkillResult(7, 3, {{1, 95, 10}}, 1), 0);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(7, 1, 90, 5), 600);
  PostLine("due", 100);
  PostLine("later", 5000);
  // Moves the clock without running a pass, so the next blow belongs to frame 1200 while the
  // records above belong to 1000. The flush treats the two groups differently.
  frameStartMs = 1200;
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(8, 1, 80, 1), 600);
  // Runs a full pass, not just blows: "due" (1000 + 100) goes too, while "later" (1000 + 5000)
  // stays. The blow of attacker 7 lands despite its 600 ms delay.
  Queue().FlushNpcAttacks();
  EXPECT_EQ(Player().m_hp, 90u);
  ASSERT_EQ(me.m_damageTexts.size(), 1u);
  EXPECT_EQ(me.m_damageTexts[0].hp, "15");  // the batch's 10 and the blow's 5, each once
  EXPECT_EQ(LineTexts(), std::vector<std::string>{"due"});
  EXPECT_EQ(Queue().Count(), 2u);
  // The blow posted at 1200 would normally wait until after 1800. The flush has cut its delay, so
  // the next frame is enough, and only "later" is left.
  RunFrame(1201);
  EXPECT_EQ(Player().m_hp, 80u);
  EXPECT_EQ(Queue().Count(), 1u);
}

// Every record waits 9000 ms and the clock never moves, so whatever happens here is the flush's
// doing. Only the blow from 10 to 20 and the death of 20 run; the blow with the same attacker, the
// one with the same target and the death of 21 stay, which makes the three left in the queue.
TEST_F(QueueTest, FlushPairRunsOnlyThatPairsBlowsAndTheTargetsDeath) {
  gCharInst& a = AddChar(10);
  gCharInst& b = AddChar(11);
  gCharInst& t = AddChar(20, CT_PLAYER_WARRIOR);
  gCharInst& u = AddChar(21, CT_PLAYER_WARRIOR);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(10, 21, 1, 1), 9000);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(11, 20, 1, 1), 9000);
  Post(gGameMsg::vp_dead_rep, Dead(21), 9000);
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(10, 20, 70, 4), 9000);
  Post(gGameMsg::vp_dead_rep, Dead(20), 9000);
  EXPECT_EQ(Queue().FlushPair(&a, &t), 1);
  EXPECT_EQ(a.m_attackTarget, 20);
  EXPECT_EQ(Player().m_hp, 70u);
  EXPECT_TRUE(gCharInstAct(&t).IsDie());
  EXPECT_EQ(t.m_deathTime, frameClockMs);
  EXPECT_EQ(b.m_attackTarget, 0);
  EXPECT_FALSE(gCharInstAct(&u).IsDie());
  EXPECT_EQ(Queue().Count(), 3u);
}

TEST_F(QueueTest, ADeathComesOnceToALivingCharacter) {
  gCharInst& c = AddChar(5);
  Post(gGameMsg::vp_dead_rep, Dead(5), 0);
  Post(gGameMsg::vp_dead_rep, Dead(6), 0);  // unknown
  RunFrame(1001);
  EXPECT_EQ(c.m_animType, AT_DIE1);
  EXPECT_EQ(c.m_deathTime, 1001u);
  EXPECT_EQ(c.m_hitShake, -1.0f);
  // The character is already dead, so this second death must not restart it: the death time stays
  // 1001 instead of becoming 2000.
  Post(gGameMsg::vp_dead_rep, Dead(5), 0);
  RunFrame(2000);
  EXPECT_EQ(c.m_deathTime, 1001u);
}

// A slash of the player's own character: all ten hits land, eight go into
// the hit report, and the batch's blows and deaths run inside the walk.
TEST_F(QueueTest, ASlashBatchAppliesEveryHitAndReportsEight) {
  auto game = ConnectGame();
  // Reading the login here makes the hit report the next frame that the server side receives.
  ASSERT_TRUE(game && game->ReadFrame(5000, Idle()));  // the game login
  gCharInst& me = AddChar(1, CT_PLAYER_MAGE, kSkillAnim);
  Player().SetCharInst(&me);
  gCharAnimSet anim;
  // The two bytes differ so that the report shows which one it carries: the low one, 0x03,
  // expected at offset 41.
  anim.hitCount = 0x0103;
  me.m_anim = &anim;
  gUIWinUnder bar;
  gSkillRecord selected;
  selected.bytes = {0xCD, 0xAB, 0, 0};
  bar.m_selectedSkill = &selected;
  AddSkill(12, SK_SLASH);
  std::vector<Hit> hits;
  for (std::uint32_t h = 100; h < 110; ++h) {
    AddChar(static_cast<std::int32_t>(h));
    hits.push_back({h, 0, 1});
  }
  Post(gServerPost::kAttackResult, SkillResult(1, 12, hits, hits.size()), 0);
  // This blow and the death below wait 9000 ms, yet must be gone after frame 1001. The batch pulls
  // them forward because their attacker and targets are its own, and "after" shows that the walk
  // goes on past the records removed in the middle of it.
  Post(gGameMsg::vp_npcphysical_attack_rep, Blow(1, 104, 1, 1), 9000);
  Post(gGameMsg::vp_dead_rep, Dead(109), 9000);
  PostLine("after", 0);
  RunFrame(1001);

  for (std::uint32_t h = 100; h < 110; ++h) {
    const gCharInst& t = *Chars().FindChar(h);
    EXPECT_EQ(t.m_hitShake, h == 109 ? -1.0f : 10.0f) << h;  // 109 died of its flushed death
    EXPECT_EQ(t.m_attackTarget, 1) << h;
  }
  EXPECT_EQ(Chars().FindChar(104)->m_damageTexts.size(), 1u);  // the flushed blow
  EXPECT_TRUE(gCharInstAct(Chars().FindChar(109)).IsDie());
  EXPECT_EQ(LineTexts(), std::vector<std::string>{"after"});
  EXPECT_EQ(Queue().Count(), 0u);

  const auto report = game->ReadFrame(5000, Idle());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->id, gGameMsg::vp_skillhit_ask);
  // Caster handle in bytes 0 to 3, eight target handles from 4 to 35, the selected skill's value
  // at 36 and single bytes from 40. Targets 108 and 109 find no room, though they were hit as
  // well.
  ASSERT_EQ(report->payload.size(), 44u);
  const gBodyReader r(report->payload.data(), report->payload.size());
  EXPECT_EQ(r.U32(0), 1u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(r.U32(4 + 4 * i), 100 + i);
  // The record's bytes CD AB 00 00 read as a little-endian 32-bit number.
  EXPECT_EQ(r.U32(36), 0xABCDu);
  EXPECT_EQ(r.U8(40), 100);
  EXPECT_EQ(r.U8(41), 0x03);
  // The player singleton outlives this test, so it must not keep pointing at the test's character.
  Player().SetCharInst(nullptr);
}

// One batch meets the player's own character, an NPC that is not standing, a dying NPC and an
// entry that is announced but absent. Damage 12 shows as a number and damage 0 as "miss"; the
// dying target is passed over entirely, without even an attack target.
TEST_F(QueueTest, SkillHitsByTargetKind) {
  gCharInst& caster = AddChar(1, CT_PLAYER_ARCHER, AT_STAND);
  caster.m_pos = gVector3(0, 0, -100);
  gCharInst& me = AddChar(2, CT_PLAYER_WARRIOR, AT_STAND);
  Player().SetCharInst(&me);
  gCharInst& tall = AddChar(3, CT_NPC, 0);  // not standing: keeps its facing
  gBodyWriter(tall.m_npcRecord->data() + 60, 2).U16(0, 360);
  gCharInst& dying = AddChar(4, CT_NPC, AT_DIE2);
  gCharInst& zero = AddChar(0);  // the handle that zero-filled entries would name
  AddSkill(5, SK_FIREBOLT);
  AddSkill(6, SK_TELEPORT);
  // Four entries declared, three there.
  Post(gServerPost::kAttackResult, SkillResult(1, 5, {{2, 77, 12}, {3, 0, 0}, {4, 0, 9}}, 4), 0);
  RunFrame(1001);

  EXPECT_EQ(Player().m_hp, 77u);
  EXPECT_EQ(Player().m_maxHp, 500u);
  EXPECT_NEAR(me.m_facing, 3.14159f, 1e-4);  // turned toward the caster
  ASSERT_EQ(me.m_damageTexts.size(), 1u);
  EXPECT_EQ(me.m_damageTexts[0].hp, "12");
  EXPECT_EQ(tall.m_hitShake, 5.0f);
  EXPECT_EQ(tall.m_facing, 0.0f);
  ASSERT_EQ(tall.m_damageTexts.size(), 1u);
  EXPECT_EQ(tall.m_damageTexts[0].hp, "miss");
  EXPECT_EQ(dying.m_attackTarget, 0);
  EXPECT_TRUE(dying.m_damageTexts.empty());
  EXPECT_EQ(zero.m_attackTarget, 0);

  // Another skill type only turns and marks the targets.
  Post(gServerPost::kAttackResult, SkillResult(1, 6, {{3, 0, 50}}, 1), 0);
  RunFrame(1002);
  // Still the single "miss" from the first batch: the 50 damage of this entry is not shown for a
  // skill of this type.
  EXPECT_EQ(tall.m_damageTexts.size(), 1u);
  // Unknown skill or caster, or no entries: nothing.
  for (const auto& body :
       {SkillResult(1, 99, {{3, 0, 50}}, 1), SkillResult(9, 5, {{3, 0, 50}}, 1), SkillResult(1, 5, {{3, 0, 50}}, 0)})
    Post(gServerPost::kAttackResult, body, 0);
  // The earlier batches left the caster's handle here. Clearing it after posting but before the
  // pass makes any of the three bodies that still took effect visible.
  tall.m_attackTarget = 0;
  RunFrame(1003);
  EXPECT_EQ(tall.m_attackTarget, 0);
  Player().SetCharInst(nullptr);
}

TEST_F(QueueTest, ATeleportMovesTheCharacterAndOnlySkill31Respawns) {
  gCharInst& c = AddChar(5);
  AddSkill(31, SK_TELEPORT);
  AddSkill(8, SK_TELEPORT);
  const auto react = [](std::uint16_t x, std::uint16_t z, std::uint16_t skill) {
    using R = gGameMsg::SkillReactRep;
    return Body(14, [&](gBodyWriter& w) {
      w.U32(R::kHandle, 5);
      w.U16(R::kX, x);
      w.U16(R::kZ, z);
      w.U16(R::kSkillId, skill);
    });
  };
  Post(gGameMsg::vp_skillreact_rep, react(300, 400, 8), 0);
  RunFrame(1001);
  EXPECT_EQ(c.m_pos.x, 300.0f);
  EXPECT_EQ(c.m_pos.z, 400.0f);
  EXPECT_EQ(c.m_animType, AT_STAND);
  Post(gGameMsg::vp_skillreact_rep, react(500, 600, 77), 0);  // no such skill
  // Skill 31 has the same type as skill 8, which left the character standing, so it is the id that
  // decides on the spawn animation.
  Post(gGameMsg::vp_skillreact_rep, react(700, 800, 31), 0);
  RunFrame(1002);
  EXPECT_EQ(c.m_pos.x, 700.0f);
  EXPECT_EQ(c.m_pos.z, 800.0f);
  EXPECT_EQ(c.m_animType, AT_SPAWN);
}

TEST_F(QueueTest, AnItemDropNeedsItsTemplate) {
  auto item = std::make_unique<gCharItem>();
  // Kept before ownership moves into the template table, to check later that the ground item
  // refers to this very template and not to a copy.
  const gCharItem* known = item.get();
  Chars().m_charItems[42] = std::move(item);
  const auto drop = [](std::uint32_t handle, std::uint16_t index) {
    using R = gGameMsg::GroundItemRecord;
    return Body(R::kSize, [&](gBodyWriter& w) {
      w.U32(R::kHandle, handle);
      w.U16(R::kItemIndex, index);
      w.U16(R::kX, 1250);
      w.U16(R::kZ, 3475);
      w.U16(18, 3);
    });
  };
  Post(gGameMsg::vp_itemcreate_rep, drop(900, 41), 0);
  // Due after 1800, so it runs at 1801. That is also the creation time expected below, which
  // therefore counts from the handling and not from the posting. Handle 900 leaves no ground item,
  // as index 41 has no template.
  Post(gGameMsg::vp_itemcreate_rep, drop(901, 42), 800);
  RunFrame(1801);
  ASSERT_EQ(Chars().m_groundItems.size(), 1u);
  const gCharCtrl::GroundItem& g = *Chars().m_groundItems.at(901);
  EXPECT_EQ(g.item, known);
  EXPECT_EQ(g.x, 1250.0f);
  EXPECT_EQ(g.z, 3475.0f);
  // A new drop starts 200 units above the ground.
  EXPECT_EQ(g.y, g.groundHeight + 200.0f);
  EXPECT_EQ(g.state, 0);
  EXPECT_EQ(g.created, 1801u);
  // The ground item keeps the whole message record, including bytes that the other checks do not
  // look at.
  EXPECT_EQ(std::vector<std::uint8_t>(g.record.begin(), g.record.end()), drop(901, 42));
}

TEST_F(QueueTest, APostCopiesAtMost1036BytesAndZeroFillsTheRest) {
  std::vector<std::uint8_t> big(2000, 0xEE);
  Queue().Post(gGameMsg::vp_logmsg_rep, big.data(), big.size(), 0);
  // The length is given explicitly because the leading zeros would end a C string at once. Byte 9,
  // where the text starts, is "z", and the zero fill behind the ten bytes ends it after that one
  // letter.
  Queue().Post(gGameMsg::vp_logmsg_rep, "\0\0\0\0\0\0\0\0fz", 10, 0);
  // A null body with a nonzero size is accepted and gives a record of zeros.
  Queue().Post(gGameMsg::vp_logmsg_rep, nullptr, 500, 0);
  RunFrame(1001);
  const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
  ASSERT_EQ(lines.size(), 2u);                        // the zero-filled third is empty: never a line
  EXPECT_EQ(lines[0].text, std::string(99, '\xEE'));  // ends at 108
  EXPECT_EQ(lines[1].text, "z");
  EXPECT_EQ(lines[1].Kind(), 2);
}
