/*
 * Checks the character manager from its plain lookup tables up to what it does with characters in
 * the world. The first fixture fills the tables by hand; the later ones put characters into a test
 * world and feed the manager raw player and NPC records, whose fields are read by byte offset.
 * Characters belong to the manager's table, while the near list, the pick and the player hold bare
 * pointers to them, so several tests check or reset those pointers when characters go. The area
 * searches work on the near list, which those tests fill themselves.
 */
#include "client/character/char_ctrl.h"

#include <gtest/gtest.h>

namespace {

// Makes a set from bare bone names, where a bone's index is its place in the list. The count is a
// separate field and has to be kept equal to the number of bones.
std::unique_ptr<gCharAnimSet> Set(const std::string& group, std::vector<std::string> bones) {
  auto set = std::make_unique<gCharAnimSet>();
  set->fileName = group;
  for (std::string& name : bones) set->bones.push_back({std::move(name), -1, {}});
  set->boneCount = static_cast<int>(set->bones.size());
  return set;
}

class CharCtrlTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    ctrl_.m_animSets.push_back(Set("human.cax", {"Pelvis", "Head"}));
    ctrl_.m_animSets.push_back(Set("beast.cax", {"Body"}));
    // The second human set holds the same bones in the other order, so an answer taken from the
    // wrong set shows: Head is 1 in the first set and 0 here.
    ctrl_.m_animSets.push_back(Set("human.cax", {"Head", "Pelvis"}));
    auto mesh = std::make_unique<gCharMesh>();
    mesh->fileName = "sword.cmx";
    ctrl_.m_meshes.push_back(std::move(mesh));
    ctrl_.m_charItems[20] = std::make_unique<gCharItem>();
    ctrl_.m_skills[31] = std::make_unique<gCharSkill>();
  }
  gCharCtrl& ctrl_ = gCharCtrl::GetInstance();
};

TEST_F(CharCtrlTablesTest, BonesAreFoundInTheFirstSetOfTheGroup) {
  EXPECT_EQ(ctrl_.FindAnimElement("human.cax", "Head"), 1);
  // -1 answers a bone the group lacks, a group spelled in another case and a group that is not
  // there.
  EXPECT_EQ(ctrl_.FindAnimElement("beast.cax", "Head"), -1);
  EXPECT_EQ(ctrl_.FindAnimElement("HUMAN.CAX", "Head"), -1);
  EXPECT_EQ(ctrl_.FindAnimElement("bird.cax", "Head"), -1);
}

TEST_F(CharCtrlTablesTest, CollectingAppendsTheGroupInTableOrder) {
  // The null entry shows that collecting appends: it stays at index 0 and counts in the result,
  // which is the length of the list and not the number of sets added, 1 + 2 = 3. A group without
  // sets therefore gives 3 again.
  std::vector<gCharAnimSet*> list = {nullptr};
  EXPECT_EQ(ctrl_.CollectAnimSets("human.cax", list), 3);
  EXPECT_EQ(list[1], ctrl_.m_animSets[0].get());
  EXPECT_EQ(list[2], ctrl_.m_animSets[2].get());
  EXPECT_EQ(ctrl_.CollectAnimSets("bird.cax", list), 3);
}

TEST_F(CharCtrlTablesTest, LookupsFindExactKeysOnly) {
  EXPECT_EQ(ctrl_.FindMesh("sword.cmx"), ctrl_.m_meshes[0].get());
  // Mesh names are compared with case, unlike the character names in FindCharByName. A miss gives
  // null.
  EXPECT_EQ(ctrl_.FindMesh("Sword.cmx"), nullptr);
  EXPECT_EQ(ctrl_.FindCharItem(20), ctrl_.m_charItems[20].get());
  EXPECT_EQ(ctrl_.FindCharItem(21), nullptr);
  EXPECT_EQ(ctrl_.FindSkill(31), ctrl_.m_skills[31].get());
  EXPECT_EQ(ctrl_.FindSkill(-1), nullptr);
}

TEST_F(CharCtrlTablesTest, ClearEmptiesEveryTable) {
  // The fixture fills the other four tables; these two entries make sure that no table is empty
  // before the call.
  ctrl_.m_chars[7] = std::make_unique<gCharInst>();
  ctrl_.m_groundItems[8] = std::make_unique<gCharCtrl::GroundItem>();
  ctrl_.Clear();
  EXPECT_TRUE(ctrl_.m_chars.empty());
  EXPECT_TRUE(ctrl_.m_groundItems.empty());
  EXPECT_TRUE(ctrl_.m_animSets.empty());
  EXPECT_TRUE(ctrl_.m_meshes.empty());
  EXPECT_TRUE(ctrl_.m_charItems.empty());
  EXPECT_TRUE(ctrl_.m_skills.empty());
}

}  // namespace

#include <cmath>
#include <limits>

#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_vendor.h"
#include "tests/client/character/char_world_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using character_test::CharWorld;

class CharCtrlTest : public CharWorld {
 protected:
  // Builds a zeroed player record with just the fields these tests need. The position is stored as
  // 16-bit values, low byte first: x = 900 becomes 132 in byte 26 and 3 in byte 27, since 3 * 256
  // + 132 = 900.
  static gCharInst::PlayerRecord PlayerAt(std::uint8_t handle, std::uint16_t x, std::uint16_t z, std::uint8_t cls = 1,
                                          std::uint8_t state = 0) {
    gCharInst::PlayerRecord r{};
    r[0] = handle;
    r[24] = cls;
    r[26] = static_cast<std::uint8_t>(x), r[27] = static_cast<std::uint8_t>(x >> 8);
    r[28] = static_cast<std::uint8_t>(z), r[29] = static_cast<std::uint8_t>(z >> 8);
    r[61] = state;
    return r;
  }
};

// A refresh over everything keeps the own, the dying and those listed again
// as they were; a new dead player shows its last frame.
TEST_F(CharCtrlTest, ACellRefreshKeepsTheOwnTheDyingAndTheUnchanged) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR, 500, 500);
  Player().SetCharInst(&me);
  gCharInst& corpse = Add(2, CT_NPC, 600, 600);
  gCharInstAct(&corpse).Die();
  gCharInst& stays = Add(3, CT_PLAYER_MAGE, 700, 700);
  stays.SetAnimType(AT_WALK);
  stays.m_frame = 3.5f;
  Add(4, CT_NPC, 800, 800);
  Add(5, CT_NPC, 9000, 9000);  // outside the rectangle

  gCharCtrl::CharDropList drops;
  // The rectangle counts cells, not world units, as 20 takes in a character at 800. Of the four
  // inside, the own one and the corpse stay in the table, so only 3 and 4 are detached into the
  // drop list.
  EXPECT_EQ(Chars().DetachCharsInRect({0, 0, 20, 20}, drops), 2u);
  // Takes 3 back out of the drop list as the same instance, so its pose, frame and position
  // survive and the reference above stays good. Whatever is still in the list after the refresh is
  // what has left the area.
  Chars().RefreshPlayer(PlayerAt(3, 100, 100), drops);  // the record is not applied to a kept one
  // Handle 6 is in neither the table nor the drop list, so its record is applied: class 2 makes a
  // mage, and state 1 a dead one.
  Chars().RefreshPlayer(PlayerAt(6, 900, 900, 2, 1), drops);
  EXPECT_EQ(drops.size(), 1u);  // 4 goes
  EXPECT_EQ(drops.begin()->second->m_handle, 4);
  EXPECT_EQ(Chars().FindChar(3), &stays);
  EXPECT_EQ(stays.m_animType, AT_WALK);
  EXPECT_EQ(stays.m_frame, 3.5f);
  EXPECT_EQ(stays.m_pos.x, 700.0f);
  EXPECT_EQ(Chars().FindChar(1), &me);
  EXPECT_EQ(Chars().FindChar(2), &corpse);
  EXPECT_NE(Chars().FindChar(5), nullptr);
  const gCharInst* dead = Chars().FindChar(6);
  ASSERT_NE(dead, nullptr);
  EXPECT_EQ(dead->m_type, CT_PLAYER_MAGE);
  // No animations in this world: the death shows as the type alone.
  EXPECT_EQ(dead->m_anim, nullptr);
  // A reversed rectangle covers nothing.
  drops.clear();
  EXPECT_EQ(Chars().DetachCharsInRect({20, 0, 0, 20}, drops), 0u);
  Player().SetCharInst(nullptr);
}

TEST_F(CharCtrlTest, PlayerRecordsMakePlayersOnceAndClassesOutOfRangeAreWarriors) {
  // Class 3 makes an archer. The second record for handle 1 differs in place and class, so
  // applying it would show in both checks; class 9 has no type of its own.
  Chars().AddPlayer(PlayerAt(1, 100, 200, 3));
  Chars().AddPlayer(PlayerAt(1, 300, 300, 2));  // known: nothing changes
  Chars().AddPlayer(PlayerAt(2, 100, 200, 9));
  const gCharInst* archer = Chars().FindChar(1);
  ASSERT_NE(archer, nullptr);
  EXPECT_EQ(archer->m_type, CT_PLAYER_ARCHER);
  EXPECT_EQ(archer->m_pos.x, 100.0f);
  EXPECT_EQ(archer->m_pickHalfWidth, 60.0f);
  EXPECT_EQ(Chars().FindChar(2)->m_type, CT_PLAYER_WARRIOR);
}

// Item fields stop at -1 and skip values below 1; a site faces its record's way.
TEST_F(CharCtrlTest, NpcRecordsAttachTheirItemsUpToTheEnd) {
  Item(30, 25);
  Item(31, 25);
  gCharInst::NpcRecord r{};
  r[0] = 9;
  r[26] = 100;  // a vendor
  r[32] = 90;   // facing 90 degrees
  r[62] = 50;   // speed
  // Writes a 32-bit value, low byte first, into item field 0 to 4, which start at byte 36. Field
  // 3, for example, fills bytes 48 to 51.
  auto put = [&r](int field, std::int32_t v) {
    for (int b = 0; b < 4; ++b)
      r[static_cast<std::size_t>(36 + 4 * field + b)] = static_cast<std::uint8_t>(v >> (8 * b));
  };
  put(0, 30), put(1, 0), put(2, 31), put(3, -1), put(4, 77);  // 77 is never read
  // Half the pick width and the overhead height, both checked below.
  r[58] = 40, r[60] = 150;
  Chars().AddNpc(r);
  const gCharInst* vendor = Chars().FindChar(9);
  ASSERT_NE(vendor, nullptr);
  ASSERT_EQ(vendor->Attachments().size(), 2u);
  EXPECT_EQ(vendor->Attachments()[1].item->itemIndex, 31);
  EXPECT_NEAR(vendor->m_facing, 1.5708f, 1e-3f);
  EXPECT_EQ(vendor->m_walkSpeed, 50.0f);
  EXPECT_EQ(vendor->m_pickHalfWidth, 40.0f);
  EXPECT_EQ(vendor->m_overheadHeight, 150.0f);
  r[0] = 10;
  // This replaces the end mark in field 3. An index without a template is skipped without a fatal
  // stop, and the same two items remain attached.
  put(3, 78);  // no template: left out
  EXPECT_EQ(testing_support::FatalMessageOf([&] { Chars().AddNpc(r); }), std::nullopt);
  ASSERT_NE(Chars().FindChar(10), nullptr);
  EXPECT_EQ(Chars().FindChar(10)->Attachments().size(), 2u);
}

TEST_F(CharCtrlTest, DefaultPartsByClass) {
  EXPECT_EQ(gCharCtrl::DefaultPartItem(0, 0), 5);
  EXPECT_EQ(gCharCtrl::DefaultPartItem(1, 2), 7);
  EXPECT_EQ(gCharCtrl::DefaultPartItem(2, 4), 14);
  // -1 means there is no default item for that class and part, so it must not be looked up as an
  // item index.
  EXPECT_EQ(gCharCtrl::DefaultPartItem(3, 0), -1);
  EXPECT_EQ(gCharCtrl::DefaultPartItem(0, 5), -1);
  EXPECT_EQ(gCharCtrl::DefaultPartItem(4, 1), -1);
}

// Corpses of monsters go at the first purge run after 12,000 ms; players stay.
TEST_F(CharCtrlTest, PurgeTakesMonstersDeadForMoreThanTwelveSeconds) {
  for (std::int32_t h : {1, 2, 3}) {
    gCharInst& c = Add(h, h == 3 ? CT_PLAYER_WARRIOR : CT_NPC);
    frameClockMs = h == 1 ? 100000 : 100002;
    gCharInstAct(&c).Die();
    Listed().push_back(&c);
  }
  // The pick points at the monster about to be purged, so the purge has to drop it along with the
  // table entry.
  gWorldPick::GetInstance().SetPickChar(Chars().FindChar(1));
  frameClockMs = 112001;  // 12,001 ms after the first, 11,999 after the others
  Chars().m_purgeCountdown = 0.01f;
  Chars().PurgeDeadNpcs();
  EXPECT_EQ(Chars().FindChar(1), nullptr);
  EXPECT_NE(Chars().FindChar(2), nullptr);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
  // The purged monster has left the near list too; otherwise the list would keep a pointer to a
  // destroyed character.
  EXPECT_EQ(Listed().size(), 2u);
  // By now the second monster has been dead for almost 100 seconds, yet it stays until the next
  // purge run is due.
  frameClockMs = 200000;
  Chars().PurgeDeadNpcs();  // the countdown was set to 12 s
  EXPECT_NE(Chars().FindChar(2), nullptr);
  Chars().m_purgeCountdown = 0;
  Chars().PurgeDeadNpcs();
  EXPECT_EQ(Chars().FindChar(2), nullptr);
  EXPECT_NE(Chars().FindChar(3), nullptr);
  // The near list holds pointers to characters of this test and must not outlast them.
  gCharCtrl::GetInstance().ClearNear();
}

TEST_F(CharCtrlTest, NamesAreFoundWithoutCaseAmongPlayersOnly) {
  gCharInst& hero = Add(1, CT_PLAYER_WARRIOR);
  // The name field starts at byte 4 and holds 20 bytes. Seven bytes are copied so that the closing
  // zero goes along.
  std::copy_n("Aragon", 7, hero.m_playerRecord->begin() + 4);
  gCharInst& wolf = Add(2, CT_NPC);
  std::copy_n("wolf", 5, wolf.m_npcRecord->begin() + 4);
  gCharInst& full = Add(3, CT_PLAYER_WARRIOR);
  // A name may fill the whole field, so the lookup has to stop at 20 bytes instead of searching on
  // for a zero.
  std::fill_n(full.m_playerRecord->begin() + 4, 20, 'x');  // no zero inside the field
  EXPECT_EQ(Chars().FindCharByName("aRAGON"), &hero);
  EXPECT_EQ(Chars().FindCharByName("wolf"), nullptr);
  EXPECT_EQ(Chars().FindCharByName(std::string(20, 'X')), &full);
}

class AreaTest : public CharCtrlTest {
 protected:
  // The near list is emptied first, while the characters it points to still exist.
  void TearDown() override {
    gCharCtrl::GetInstance().ClearNear();
    CharCtrlTest::TearDown();
  }
  // Adds a character and also enters it in the near list, where the area searches look; being in
  // the manager's table alone would not let them find it.
  gCharInst& Listed(std::int32_t h, int type, float x, float z) {
    gCharInst& c = Add(h, type, x, z);
    CharWorld::Listed().push_back(&c);
    return c;
  }
};

// A fan of 30 degrees casts three beams (-15, -5, +5); every beam that meets
// the target counts it. No beam for 0 or a span that is not a number; spans
// past 360 cast the beams of 360.
TEST_F(AreaTest, FanBeamsEveryTenDegrees) {
  Listed(1, CT_NPC, 1000, 1500);
  const gVector3 from(1000, 0, 1000), to(1000, 0, 1500);
  gCharCtrl::CharList list;
  EXPECT_EQ(Chars().CollectInFan(list, from, to, 200, 30, 1000), 3u);
  EXPECT_EQ(list.size(), 3u);
  // The same target was entered once for each beam; filtering reduces the three entries to one.
  EXPECT_EQ(Chars().FilterTargets(list, 0, 0), 1u);
  list.clear();
  // The beams at -5 and +5 pass about 44 units aside (500 * sin 5) and still meet the target at
  // this width.
  EXPECT_EQ(Chars().CollectInFan(list, from, to, 50, 30, 1000), 2u);  // -15 passes 129 units aside
  EXPECT_EQ(Chars().CollectInFan(list, from, to, 200, 0, 1000), 0u);
  EXPECT_EQ(Chars().CollectInFan(list, from, to, 200, std::numeric_limits<float>::quiet_NaN(), 1000), 0u);
  // Infinity casts no beam, while a huge finite span such as 1e9 is cut down to 360 degrees.
  EXPECT_EQ(Chars().CollectInFan(list, from, to, 200, std::numeric_limits<float>::infinity(), 1000), 0u);
  gCharCtrl::CharList wide, full;
  EXPECT_EQ(Chars().CollectInFan(wide, from, to, 200, 1e9f, 1000),
            Chars().CollectInFan(full, from, to, 200, 360, 1000));
}

TEST_F(AreaTest, QuadsSkipSitesAndNarrowWidths) {
  gCharInst& wolf = Listed(1, CT_NPC, 1000, 1100);
  (*wolf.m_npcRecord)[26] = 5;
  gCharInst& vendor = Listed(2, CT_NPC, 1000, 1200);
  (*vendor.m_npcRecord)[26] = 100;
  Listed(3, CT_PLAYER_MAGE, 1000, 900);  // behind the origin
  gCharCtrl::CharList list = {nullptr};
  // A width of 0.5 finds nothing, although the wolf stands straight ahead, and leaves the list as
  // it was.
  EXPECT_EQ(Chars().CollectInQuad(list, gVector3(1000, 0, 1000), 0.5f, 500, 0), 0u);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(Chars().CollectInBeam(list, gVector3(1000, 0, 1000), gVector3(1000, 0, 1500), 50, 0), 2u);
  EXPECT_EQ(list[1], &wolf);
  list.clear();
  // The square reaches to both sides of its centre: the wolf and the mage are 100 away, the vendor
  // 200 and so outside.
  EXPECT_EQ(Chars().CollectInSquare(list, gVector3(1000, 0, 1000), 150), 2u);  // the wolf and the mage
}

TEST_F(AreaTest, FilterTargetsByMode) {
  gCharInst& me = Listed(1, CT_PLAYER_WARRIOR, 0, 0);
  Player().SetCharInst(&me);
  gCharInst& wolf = Listed(2, CT_NPC, 0, 0);
  gCharInst& mage = Listed(3, CT_PLAYER_MAGE, 0, 0);
  // Holds a null, the own character and the wolf twice. Filtering works in place, so each mode
  // starts from a fresh copy.
  const gCharCtrl::CharList all = {&wolf, nullptr, &me, &mage, &wolf};
  gCharCtrl::CharList list = all;
  EXPECT_EQ(Chars().FilterTargets(list, 0, 1), 1u);
  list = all;
  EXPECT_EQ(Chars().FilterTargets(list, 1, 0), 2u);
  // The null and the repeat are gone and the order of first appearance is kept. With the last
  // argument at 1 the own character stays in as well, which makes three.
  EXPECT_EQ(list, (gCharCtrl::CharList{&wolf, &mage}));
  list = all;
  EXPECT_EQ(Chars().FilterTargets(list, 1, 1), 3u);
  Player().SetCharInst(nullptr);
}

// The own character reaching a vendor opens its window; a monster is attacked.
TEST_F(CharCtrlTest, ReachingATargetOpensTheShopOrSwings) {
  // Out of town, because in town an attack turns into a walk and the swing below would not start.
  Ground(false);
  gUIWinVendor vendorWindow;
  gUIWinInven inventory;
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR, 1000, 1000);
  Player().SetCharInst(&me);
  gCharInst& vendor = Add(2, CT_NPC, 1000, 1100);
  (*vendor.m_npcRecord)[26] = 100;
  Chars().ActOnTarget(&me, &vendor);
  EXPECT_TRUE(vendorWindow.IsShow());
  EXPECT_TRUE(inventory.IsShow());
  EXPECT_EQ(gSession::GetInstance().Vendor().GetVendor(), &vendor);
  EXPECT_TRUE(gCharInstAct(&me).IsStand());
  gCharInst& wolf = Add(3, CT_NPC, 1100, 1000);
  Chars().ActOnTarget(&me, &wolf);
  EXPECT_TRUE(gCharInstAct(&me).IsAttackAnim());
  EXPECT_EQ(me.m_attackTarget, 3);
  // The wolf is 100 away along +x. Facing counts from +z, so this is a quarter turn.
  EXPECT_NEAR(me.m_facing, 1.5708f, 1e-4f);
  Player().SetCharInst(nullptr);
}

TEST_F(CharCtrlTest, LeavingTheWorldForgetsTheOwnCharacterAndThePick) {
  gCharInst& me = Add(1, CT_PLAYER_WARRIOR);
  Player().SetCharInst(&me);
  gWorldPick::GetInstance().SetPickChar(&me);
  // Clearing destroys the characters, so the player and the pick must let go of theirs in the same
  // call.
  Chars().ClearLocal();
  EXPECT_EQ(Player().GetCharInst(), nullptr);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
  EXPECT_TRUE(Chars().m_chars.empty());
}

TEST_F(CharCtrlTest, AnimationsOfTheAttachmentsGroupsWithoutRepeats) {
  auto set = [](const std::string& group) {
    auto s = std::make_unique<gCharAnimSet>();
    s->fileName = group;
    Chars().m_animSets.push_back(std::move(s));
  };
  set("human.cax"), set("beast.cax"), set("human.cax");
  gCharInst& c = Add(1, CT_PLAYER_WARRIOR);
  c.AttachTemplate(Item(50, 0, "human.cax"), 0);
  c.AttachTemplate(Item(51, 1, "human.cax"), 0);
  c.AttachTemplate(Item(52, 2, "none.cax"), 0);
  // Both human sets are taken, once each, although two attachments name the group. The group
  // without sets adds nothing, and the beast set is left out because no attachment asks for it.
  EXPECT_EQ(Chars().CollectInstanceAnims(&c), 2);
  EXPECT_TRUE(std::is_sorted(c.Animations().begin(), c.Animations().end()));
}

}  // namespace
