// The skill messages: skills and quick slots kept in step, lasting effects,
// the skill use of a caster with the scheduled hits, and teleports.

#include <gtest/gtest.h>

#include "client/character/char_anim_set.h"
#include "tests/client/character/char_messages_fixture.h"

using namespace char_messages_test;

namespace {

// Handle of the target in these tests; a second target takes the next number.
constexpr std::uint32_t kMonster = 300;

// A skill record is 156 bytes long, with the handle at 0, the skill id at 4 and the quick slot at
// 8. The list message is a two-byte count followed by such records.
Bytes SkillRecord(std::uint32_t handle, std::uint16_t skillId, std::uint8_t slot) {
  return Body(156, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.U16(4, skillId);
    w.U8(8, slot);
  });
}
// Slot insert and slot delete share this five-byte body.
Bytes Slot(std::uint32_t handle, std::uint8_t slot) {
  return Body(5, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.U8(4, slot);
  });
}
// Game message 148 of a caster on targets.
Bytes Result(std::uint32_t caster, std::uint16_t skillId, std::vector<std::uint32_t> targets) {
  // Eight bytes of header, then 20 for each target with its handle in front. Two targets make 48
  // bytes, with handles at 8 and 28. The count is one byte, so at most 255 targets fit.
  return Body(8 + 20 * targets.size(), [&](gBodyWriter& w) {
    w.U32(0, caster);
    w.U16(4, skillId);
    w.U8(6, static_cast<std::uint8_t>(targets.size()));
    for (std::size_t i = 0; i < targets.size(); ++i) w.U32(8 + 20 * i, targets[i]);
  });
}

class SkillMessagesTest : public CharMessagesFixture {
 protected:
  // Moves both clocks to the same absolute time and runs the messages that are due. Tests
  // therefore add their delays to the frameStartMs they read before dispatching.
  void RunFrame(std::uint32_t ms) {
    frameStartMs = frameClockMs = ms;
    Queue().Process();
  }
  // The caster's current animation: hits, first hit delay and interval.
  gCharAnimSet& Anim(gCharInst& c, int hits, float first, float interval) {
    // The caster only borrows this set, which lives in the fixture. A second call rewrites the
    // same object, so casters set up in one test would share their timing.
    anim_.type = 52;
    anim_.hitCount = hits;
    anim_.firstHitDelay = first;
    anim_.hitInterval = interval;
    c.m_anim = &anim_;
    return anim_;
  }
  gCharAnimSet anim_;
};

TEST_F(SkillMessagesTest, ASkillRecordReplacesTheOneWithItsHandleInTheListAndTheBar) {
  // Choosing slot 3 before the list arrives is what makes the record on slot 3 the selected skill
  // of the bar.
  Player().m_selectedSkillSlot = 3;
  Dispatch(gGameMsg::vp_player_skilllist_rep, [] {
    Bytes list = Body(2, [](gBodyWriter& w) { w.U16(0, 3); });  // three declared, two there
    for (const Bytes& r : {SkillRecord(10, 1, 3), SkillRecord(11, 2, 8)}) list.insert(list.end(), r.begin(), r.end());
    return list;
  }());
  ASSERT_EQ(Player().m_skills.size(), 2u);
  const gSkillRecord* first = Player().m_skills[0].get();
  EXPECT_EQ(bar_.m_quickSlots[3], first);
  EXPECT_EQ(bar_.m_selectedSkill, first);
  bar_.m_quickSlots[6] = first;  // the player also put it on slot 6
  // The old record is freed and the new one is added at the end, so handle 11 moves to index 0 and
  // first must not be used any more. The bar holds plain pointers, so each place with the old
  // record has to be switched, slot 6 and the selection included, although the record itself names
  // only slot 3.
  Dispatch(gGameMsg::vp_player_skill_rep, SkillRecord(10, 1, 3));
  ASSERT_EQ(Player().m_skills.size(), 2u);
  const gSkillRecord* fresh = Player().m_skills[1].get();
  EXPECT_EQ(fresh->SkillHandle(), 10u);
  EXPECT_EQ(bar_.m_quickSlots[3], fresh);
  EXPECT_EQ(bar_.m_quickSlots[6], fresh);
  EXPECT_EQ(bar_.m_selectedSkill, fresh);
  // The handle finds the fresh record.
  Dispatch(gGameMsg::vp_skill_slotinsert_rep, Body(5, [](gBodyWriter& w) {
             w.U32(0, 10);
             w.U8(4, 5);
           }));
  EXPECT_EQ(fresh->Slot(), 5);
  EXPECT_EQ(Player().m_skills[0]->Slot(), 8);
  Player().ClearItems();  // leaving the world frees the skills: the bar lets go of them
  EXPECT_EQ(bar_.m_quickSlots[3], nullptr);
  EXPECT_EQ(bar_.m_selectedSkill, nullptr);
}

TEST_F(SkillMessagesTest, ASlotInsertMovesTheRecordAndSelectsItWhenNothingIs) {
  gSkillRecord* record = AddSkillRecord(10, 1, 1, 2);
  bar_.m_quickSlots[2] = record;
  bar_.m_selectedSkill = record;
  // Slot 8 is written into the record, but the bar does not take it, and the result is 0.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotinsert_rep, Slot(10, 8)), 0);
  EXPECT_EQ(record->Slot(), 8);
  EXPECT_EQ(bar_.m_quickSlots[2], record);  // the bar is unchanged

  // By now the record's own slot byte says 8 while the bar still shows it on 2. Slot 2 is emptied
  // all the same, so the old place has to be found by looking for the record in the bar and not by
  // its slot byte.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotinsert_rep, Slot(10, 5)), 1);
  EXPECT_EQ(bar_.m_quickSlots[2], nullptr);
  EXPECT_EQ(bar_.m_quickSlots[5], record);
  EXPECT_EQ(bar_.m_selectedSkill, record);
  const auto sent = SentOne();
  EXPECT_EQ(sent.id, gGameMsg::vp_quickslot_ask);
  // The request carries nothing but the new slot number, as one byte.
  EXPECT_EQ(sent.payload, Bytes{5});
  EXPECT_TRUE(Playing("ui_get.ssx"));

  // An unknown handle changes nothing and only plays the error sound.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotinsert_rep, Slot(99, 1)), 0);
  EXPECT_TRUE(Playing("ui_error.ssx"));
}

TEST_F(SkillMessagesTest, ASlotDeleteEmptiesOnlyTheSlotHoldingThatSkill) {
  gSkillRecord* a = AddSkillRecord(10, 1, 1, 2);
  gSkillRecord* b = AddSkillRecord(11, 2, 1, 4);
  bar_.m_quickSlots[2] = a;
  bar_.m_quickSlots[4] = b;
  bar_.m_selectedSkill = a;
  // Handle and slot must agree: slot 4 holds the other skill and slot 6 holds none. Slot number 9
  // is refused as well.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotdelete_rep, Slot(10, 4)), 0);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotdelete_rep, Slot(10, 6)), 0);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotdelete_rep, Slot(10, 9)), 0);
  EXPECT_EQ(bar_.m_quickSlots[4], b);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skill_slotdelete_rep, Slot(10, 2)), 1);
  EXPECT_EQ(bar_.m_quickSlots[2], nullptr);
  // Taking the selected skill off the bar also drops the selection, which would otherwise point to
  // a skill no longer shown.
  EXPECT_EQ(bar_.m_selectedSkill, nullptr);
  EXPECT_EQ(a->Slot(), 2);  // the record keeps its own slot byte
}

TEST_F(SkillMessagesTest, ALastingEffectPutsTheCharacterInItsStandPose) {
  gCharInst& monster = Monster(kMonster, 2500, 2000);
  // Starts from walking so that the change to the stand pose can be seen.
  monster.SetAnimType(AT_WALK);
  auto effect = [](std::uint32_t handle, std::uint16_t id) {
    return Body(6, [&](gBodyWriter& w) {
      w.U32(0, handle);
      w.U16(4, id);
    });
  };
  EXPECT_EQ(Dispatch(gGameMsg::vp_skilleffect_rep, effect(kMonster, 7)), 0);  // no table entry
  EXPECT_EQ(monster.m_animType, AT_WALK);
  AddEntry(7, SK_PASSIVE).firstEffect = 0;
  EXPECT_EQ(Dispatch(gGameMsg::vp_skilleffect_rep, effect(kMonster, 7)), 1);
  EXPECT_TRUE(gCharInstAct(&monster).IsStand());
  // An unknown character and skill id 0 still count as handled and give 1. The result is 0 when
  // the table has no entry for the id, or when its entry has no first effect, as in the last
  // check.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skilleffect_rep, effect(4444, 7)), 1);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skilleffect_rep, effect(kMonster, 0)), 1);
  Chars().m_skills[7]->firstEffect = -1;
  EXPECT_EQ(Dispatch(gGameMsg::vp_skilleffect_rep, effect(kMonster, 7)), 0);
}

TEST_F(SkillMessagesTest, AReactPointOnThePlayerSetsItsValuesAndShowsTheDamage) {
  // The values from offset 10 to 16 are the new totals and replace the old ones, so the damage at
  // 18 and 20 is only shown: with 15 damage the health stays at the 70 sent.
  Dispatch(gGameMsg::vp_skillreactpoint_rep, Body(22, [](gBodyWriter& w) {
             w.U32(4, kOwn);
             w.U16(10, 70);
             w.U16(12, 30);
             w.U16(14, 200);
             w.U16(16, 90);
             w.U16(18, 15);
             w.U16(20, 4);
           }));
  EXPECT_EQ(Player().m_hp, 70u);
  EXPECT_EQ(Player().m_mp, 30u);
  EXPECT_EQ(Player().m_maxHp, 200u);
  EXPECT_EQ(Player().m_maxMp, 90u);
  ASSERT_EQ(own_->m_damageTexts.size(), 1u);
  EXPECT_EQ(own_->m_damageTexts[0].hp, "15");
  EXPECT_EQ(own_->m_damageTexts[0].mp, "4");
}

TEST_F(SkillMessagesTest, AResultWithoutTargetsOrKnownCharactersSchedulesNothing) {
  AddEntry(11, SK_SLASH);
  gCharInst& caster = AddPlayer(2, 2100, 2000);
  Anim(caster, 3, 100, 100);
  Monster(kMonster, 2200, 2000);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skillresult_rep, Result(2, 11, {})), 1);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skillresult_rep, Result(77, 11, {kMonster})), 1);
  // One unknown target is enough to drop the whole result, even with a known monster behind it.
  // Only a skill without a table entry gives 0.
  EXPECT_EQ(Dispatch(gGameMsg::vp_skillresult_rep, Result(2, 11, {77, kMonster})), 1);
  EXPECT_EQ(Dispatch(gGameMsg::vp_skillresult_rep, Result(2, 99, {kMonster})), 0);
  EXPECT_EQ(Queue().Count(), 0u);
}

TEST_F(SkillMessagesTest, AThreeHitSlashPostsOneLaunchAtOnceAndAHitAtEachMoment) {
  AddEntry(11, SK_SLASH);
  gCharInst& caster = AddPlayer(2, 2100, 2000);
  Anim(caster, 3, 300, 200);
  gCharInst& a = Monster(kMonster, 2500, 2000);
  gCharInst& b = Monster(kMonster + 1, 2100, 2400);
  const std::uint32_t t0 = frameStartMs;
  Dispatch(gGameMsg::vp_skillresult_rep, Result(2, 11, {kMonster, kMonster + 1}));
  EXPECT_FLOAT_EQ(caster.m_facing, 0);  // it faces the last target (+z)
  // One launch and three hits. Hits are posted once per moment and not per target, so two monsters
  // still make four messages.
  EXPECT_EQ(Queue().Count(), 4u);
  const struct {
    std::uint32_t at;
    std::size_t left;
  } moments[] = {{1, 3}, {300, 3}, {301, 2}, {500, 2}, {501, 1}, {700, 1}, {701, 0}};
  for (const auto& m : moments) {
    RunFrame(t0 + m.at);
    EXPECT_EQ(Queue().Count(), m.left) << m.at;
  }
  (void)a;
  (void)b;
}

TEST_F(SkillMessagesTest, ABoltHitsAfterTheIntervalScaledByTheDistanceToItsTarget) {
  AddEntry(1, SK_FIREBOLT);
  gCharInst& caster = AddPlayer(2, 2000, 2000);
  Anim(caster, 1, 100, 400);
  const struct {
    float distance;
    std::uint32_t hitAt;
  } cases[] = {{250, 100}, {251, 140}, {600, 300}, {1001, 600}, {1600, 800}};
  std::uint32_t t0 = frameStartMs;
  for (const auto& c : cases) {
    Monster(kMonster, 2000 + c.distance, 2000);
    Dispatch(gGameMsg::vp_skillresult_rep, Result(2, 1, {kMonster}));
    ASSERT_EQ(Queue().Count(), 2u);
    // Two messages wait, the hit and one tied to 500, the sum of 100 and 400. Both must still be
    // there at the earlier of the two times and both be gone one millisecond after the later.
    RunFrame(t0 + std::min(c.hitAt, 500u));
    EXPECT_EQ(Queue().Count(), 2u) << c.distance;
    RunFrame(t0 + std::max(c.hitAt, 500u) + 1);
    EXPECT_EQ(Queue().Count(), 0u) << c.distance;
    // The next case adds a monster with the same handle at another distance, so this one has to go
    // first. The frame at the new t0 gives the next result its starting time.
    Chars().RemovePlayer(kMonster);
    t0 += 5000;
    RunFrame(t0);
  }
}

TEST_F(SkillMessagesTest, ATeleportPlaysItsAnimationAndArrivesAfterTheAreaWidthInMs) {
  // The last argument is the area width, which a teleport uses as its delay in milliseconds.
  AddEntry(31, SK_TELEPORT, 0, 700);
  const std::uint32_t t0 = frameStartMs;
  // The goal is sent as x at 4 and z at 6, and the skill id sits at 12.
  const Bytes react = Body(14, [](gBodyWriter& w) {
    w.U32(0, kOwn);
    w.U16(4, 3000);
    w.U16(6, 3100);
    w.U16(12, 31);
  });
  Dispatch(gGameMsg::vp_skillreact_rep, react);
  EXPECT_EQ(own_->m_animType, 37);  // the teleport animation
  RunFrame(t0 + 700);
  EXPECT_FLOAT_EQ(own_->m_pos.x, 2000);
  RunFrame(t0 + 701);
  EXPECT_FLOAT_EQ(own_->m_pos.x, 3000);
  EXPECT_FLOAT_EQ(own_->m_pos.z, 3100);
  EXPECT_EQ(own_->m_animType, AT_SPAWN);

  Chars().m_skills[31]->areaWidth = -5;  // a negative delay is none
  Dispatch(gGameMsg::vp_skillreact_rep, react);
  // The message was sent in the frame at 701, so without a delay it has to be gone one millisecond
  // later.
  RunFrame(t0 + 702);
  EXPECT_EQ(Queue().Count(), 0u);
}

}  // namespace
