/*
 * Feeds PlayerStatus the requests a client would send and checks the exact messages it hands back
 * through an outbox. The entry records come from the sample world, and the expected levels, points
 * and handles are read from those same bytes. Within a test the requests build on one another,
 * since points, levels and slots carry over from one to the next. A refused request shows up as an
 * empty outbox.
 */
#include "tools/local_servers/player_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/protocol_game.h"
#include "tools/local_servers/sample_world.h"

namespace {

using namespace gGameMsg;
using local_servers::PlayerStatus;
using Body = PlayerStatus::Body;
namespace sample_world = local_servers::sample_world;

// Bytes in one skill record. The list is a 16-bit count followed by the records, so record 2
// starts at 2 + 2 * 156 = 314.
constexpr std::size_t kSkillSize = 156;

struct Sent {
  std::uint16_t id;
  Body body;
};

class RecordingOutbox : public local_servers::Outbox {
 public:
  void Send(std::uint16_t id, const void* body, std::size_t length) override {
    const auto* b = static_cast<const std::uint8_t*>(body);
    // Copies the bytes, so a recorded body stays readable after the sender's buffer is gone.
    sent.push_back({id, Body(b, b + length)});
  }
  void Close(const std::string&) override {}
  const std::string& Name() const override { return name_; }
  std::vector<Sent> sent;

 private:
  std::string name_ = "test";
};

// A mage of the sample world: skills on two tabs, one passive, two slotted.
local_servers::Character Mage() {
  local_servers::Character c;
  c.classId = 2;
  c.handle = 7;
  c.name = "Wizard";
  return c;
}

class PlayerStatusTest : public ::testing::Test {
 protected:
  PlayerStatusTest()
      : base_(sample_world::PlayerBase(Mage())), list_(sample_world::SkillList(Mage())), status_(base_, list_, 0) {}

  // The skill record i of the entry's list.
  gBodyReader Skill(std::size_t i) const { return gBodyReader(list_.data() + 2 + i * kSkillSize, kSkillSize); }
  std::uint32_t Handle(std::size_t i) const { return Skill(i).U32(0); }
  // Clearing first means the outbox afterwards holds just the replies to this request, which is
  // what lets an empty outbox stand for a refusal.
  void Ask(std::uint16_t id, const Body& body) {
    out_.sent.clear();
    status_.OnMessage(id, gBodyReader(body.data(), body.size()), out_);
  }
  // Serves the lowering requests too, which are sent with the same body as the raising ones.
  static Body HandleBody(std::uint32_t handle) {
    const auto b = BuildSkillUpAsk(handle);
    return Body(b.begin(), b.end());
  }
  static Body SlotBody(std::uint32_t handle, std::uint8_t slot) {
    const auto b = BuildSkillSlotAsk(handle, slot);
    return Body(b.begin(), b.end());
  }
  std::vector<std::uint16_t> SentIds() const {
    std::vector<std::uint16_t> ids;
    for (const Sent& s : out_.sent) ids.push_back(s.id);
    return ids;
  }
  // A field of the last 151 sent.
  std::uint32_t BaseChangeU32(std::size_t at) const {
    // Something must have been sent before this is called, because back() on an empty vector is
    // undefined. The message id is not checked here.
    const Body& b = out_.sent.back().body;
    return gBodyReader(b.data(), b.size()).U32(at);
  }

  // Members are initialised in declaration order, so both records must stay above status_, whose
  // constructor takes them.
  Body base_, list_;
  PlayerStatus status_;
  RecordingOutbox out_;
};

TEST_F(PlayerStatusTest, TheEntryRecordsCarryPointsTabsAPassiveAndTwoSlots) {
  const gBodyReader base(base_.data(), base_.size());
  EXPECT_EQ(base.U32(44), 2u);  // skill points
  EXPECT_EQ(base.U32(48), 3u);  // stat points
  const gBodyReader list(list_.data(), list_.size());
  // An assert, not an expect: the loop below trusts the count and would read past the end if the
  // size did not match it.
  ASSERT_EQ(list_.size(), 2 + kSkillSize * list.U16(0));
  int passive = 0, slotted = 0, onSecondTab = 0;
  for (std::size_t i = 0; i < list.U16(0); ++i) {
    // Each comparison adds 0 or 1. A slot byte of 8 or more means the skill is in no slot, and
    // tabs count from 0, so 1 is the second.
    passive += Skill(i).U16(62) == 0;
    slotted += Skill(i).U8(8) < 8;
    onSecondTab += Skill(i).U8(10) == 1;
  }
  EXPECT_EQ(passive, 1);
  EXPECT_EQ(slotted, 2);
  EXPECT_GE(onSecondTab, 1);
  EXPECT_EQ(status_.SkillPoints(), 2u);
  EXPECT_EQ(status_.StatPoints(), 3u);
}

TEST_F(PlayerStatusTest, RaisingAndLoweringAnswerWithTheRecordAndThePoints) {
  const std::uint16_t level = Skill(0).U16(6);
  Ask(vp_skillup_ask, HandleBody(Handle(0)));
  ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{vp_player_skill_rep, vp_change_playerbase_rep}));
  const Body& record = out_.sent[0].body;
  ASSERT_EQ(record.size(), kSkillSize);
  EXPECT_EQ(gBodyReader(record.data(), record.size()).U32(0), Handle(0));
  EXPECT_EQ(gBodyReader(record.data(), record.size()).U16(6), level + 1);
  // Just long enough for the stat points, four bytes at offset 48.
  EXPECT_EQ(out_.sent[1].body.size(), 52u);
  EXPECT_EQ(BaseChangeU32(44), 1u);

  // Spends the second of the two points, so the next raise has nothing to pay with.
  Ask(vp_skillup_ask, HandleBody(Handle(1)));
  EXPECT_EQ(BaseChangeU32(44), 0u);
  Ask(vp_skillup_ask, HandleBody(Handle(1)));  // no points left
  EXPECT_TRUE(out_.sent.empty());

  // Lowering hands the point back: the count goes from 0 to 1 and the level returns to where it
  // began.
  Ask(vp_skilldown_ask, HandleBody(Handle(0)));
  ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{vp_player_skill_rep, vp_change_playerbase_rep}));
  EXPECT_EQ(gBodyReader(out_.sent[0].body.data(), kSkillSize).U16(6), level);
  EXPECT_EQ(BaseChangeU32(44), 1u);

  ASSERT_EQ(Skill(0).U16(6), 1);  // the first sample skill starts at level 1
  Ask(vp_skilldown_ask, HandleBody(Handle(0)));
  EXPECT_TRUE(out_.sent.empty());
  Ask(vp_skillup_ask, HandleBody(0xDEAD));  // no such skill
  EXPECT_TRUE(out_.sent.empty());
}

TEST_F(PlayerStatusTest, SlotRequestsAreAnsweredWithTheSlotReplies) {
  // The rows run in order against one status, so each depends on those before it. Skill 0
  // displaces skill 2 from slot 5, which is why deleting skill 2 there gets no answer.
  struct Case {
    std::uint16_t ask;
    std::size_t skill;
    std::uint8_t slot;
    std::uint16_t reply;  // 0: none
  } cases[] = {
      {vp_skillslot_ask, 2, 5, vp_skill_slotinsert_rep},
      {vp_skillslot_ask, 0, 5, vp_skill_slotinsert_rep},  // takes slot 5 over
      {vp_skillslotdel_ask, 2, 5, 0},                     // no longer there
      {vp_skillslotdel_ask, 0, 5, vp_skill_slotdelete_rep},
      {vp_skillslotdel_ask, 0, 5, 0},
      {vp_skillslot_ask, 1, 8, 0},   // no such slot
      {vp_skillslot_ask, 99, 1, 0},  // no such skill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ask) + " slot " + std::to_string(c.slot));
    // Index 99 is a marker for an unknown handle and must not reach Handle(), which would read far
    // beyond the list.
    const std::uint32_t handle = c.skill < 99 ? Handle(c.skill) : 0xBEEF;
    Ask(c.ask, SlotBody(handle, c.slot));
    if (!c.reply) {
      EXPECT_TRUE(out_.sent.empty());
      continue;
    }
    ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{c.reply}));
    // The handle goes low byte first, then the slot: 0x01020304 in slot 5 gives 04 03 02 01 05.
    const Body expected = {static_cast<std::uint8_t>(handle), static_cast<std::uint8_t>(handle >> 8),
                           static_cast<std::uint8_t>(handle >> 16), static_cast<std::uint8_t>(handle >> 24), c.slot};
    EXPECT_EQ(out_.sent[0].body, expected);
  }
}

TEST_F(PlayerStatusTest, AStatRaiseTakesAPointUntilNoneIsLeft) {
  const std::uint16_t strength = gBodyReader(base_.data(), base_.size()).U16(6);
  for (std::uint32_t left : {2u, 1u, 0u}) {
    Ask(vp_statup_ask, {1});
    ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{vp_change_playerbase_rep}));
    EXPECT_EQ(BaseChangeU32(48), left);
  }
  const Body& last = out_.sent.back().body;
  // Strength sits at offset 0 in the reply but at offset 6 in the entry record.
  EXPECT_EQ(gBodyReader(last.data(), last.size()).U16(0), strength + 3);
  Ask(vp_statup_ask, {1});
  EXPECT_TRUE(out_.sent.empty());

  // status_ has run out of stat points and would refuse anything, so a status with points left is
  // needed to show that the stat number itself is rejected.
  PlayerStatus fresh(base_, list_, 0);
  for (std::uint8_t stat : {0, 5}) {
    out_.sent.clear();
    fresh.OnMessage(vp_statup_ask, gBodyReader(&stat, 1), out_);
    EXPECT_TRUE(out_.sent.empty()) << int(stat);
  }
  // Rejected requests cost nothing.
  EXPECT_EQ(fresh.StatPoints(), 3u);
}

TEST_F(PlayerStatusTest, HPAndMPSwingBelowTheirMaximumOnlyWhenAsked) {
  // An interval of 0 turns the swinging off, however much time passes.
  PlayerStatus still(base_, list_, 0);
  still.StartTicks(0);
  still.Tick(100000, out_);
  EXPECT_TRUE(out_.sent.empty());

  PlayerStatus swinging(base_, list_, 1500);
  swinging.Tick(5000, out_);  // not started: the player is not in the world yet
  EXPECT_TRUE(out_.sent.empty());
  swinging.StartTicks(10000);
  // Started at 10000 with an interval of 1500, the first change is due at 11500, so this is one
  // short.
  swinging.Tick(11499, out_);
  EXPECT_TRUE(out_.sent.empty());
  const gBodyReader base(base_.data(), base_.size());
  bool hpBelowMaximum = false;
  // Seven ticks, from 11500 to 20500, each exactly one interval after the last.
  for (std::uint32_t now = 11500; now <= 11500 + 1500 * 6; now += 1500) {
    out_.sent.clear();
    swinging.Tick(now, out_);
    ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{vp_change_hp_rep, vp_change_mp_rep}));
    const std::uint32_t hp = gBodyReader(out_.sent[0].body.data(), 4).U32(0);
    const std::uint32_t mp = gBodyReader(out_.sent[1].body.data(), 4).U32(0);
    EXPECT_LE(hp, base.U32(36));
    EXPECT_LE(mp, base.U32(40));
    // One lower value is enough. Without this, HP stuck at its maximum would pass the checks
    // above.
    hpBelowMaximum |= hp < base.U32(36);
  }
  EXPECT_TRUE(hpBelowMaximum);
}

}  // namespace
