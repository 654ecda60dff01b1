#include "client/ui/ui_win_under.h"

#include "client/ui/ui_held.h"
#include "client/ui/ui_win_skill.h"
#include "tests/client/ui/game_window_fixture.h"

using namespace game_window_test;

namespace {

// A point inside quick slot i.
int SlotX(int i) { return 594 + 25 * i; }
constexpr int kSlotY = 560;

class BottomBarTest : public GameWindowTest {
 protected:
  gUIWinUnder& Bar() { return *gUIWinUnder::GetInstance(); }
  gUIWinSkill& SkillWindow() { return *gUIWinSkill::GetInstance(); }
  // A skill in quick slot `slot`, as the server's reply would put it.
  gSkillRecord* Slotted(std::uint32_t handle, std::uint8_t slot) {
    gSkillRecord* skill = AddSkill(handle, static_cast<std::uint16_t>(10 + slot), 1, slot, 0);
    Bar().m_quickSlots[slot] = skill;
    return skill;
  }
};

TEST_F(BottomBarTest, APressPutsTheHeldSkillIntoTheSlotOnlyThroughTheServer) {
  gSkillRecord* skill = Slotted(0x01020304, 2);
  SkillWindow().Show(1);
  gUIHeld::GetInstance().HoldSkill(skill);
  Bar().OnLButtonDown(0, SlotX(5), kSlotY);
  EXPECT_EQ(Bar().m_quickSlots[2], nullptr);  // emptied at once
  EXPECT_EQ(Bar().m_quickSlots[5], nullptr);  // filled by the reply
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);
  EXPECT_TRUE(Playing("ui_button7.ssx"));
  ExpectSent(gGameMsg::vp_skillslot_ask, {0x04, 0x03, 0x02, 0x01, 5, 0, 0, 0});
}

TEST_F(BottomBarTest, APressOnASlottedSkillSelectsItAndAnEmptySlotDoesNothing) {
  gSkillRecord* skill = Slotted(77, 6);
  const std::uint32_t before = Sent();
  Bar().OnLButtonDown(0, SlotX(4), kSlotY);
  Bar().OnLButtonDown(0, 584, kSlotY);  // the edge is no slot
  EXPECT_EQ(Sent(), before);
  Bar().OnLButtonDown(0, SlotX(6), kSlotY);
  EXPECT_EQ(Bar().m_selectedSkill, skill);
  ExpectSent(gGameMsg::vp_quickslot_ask, {6});
}

TEST_F(BottomBarTest, AddingToAFullBarAsksForTheSelectedSlotOrFails) {
  std::array<gSkillRecord*, 8> slotted{};
  for (std::uint8_t i = 0; i < 8; ++i) slotted[i] = Slotted(100 + i, i);
  gSkillRecord* extra = AddSkill(0xAABBCCDD, 50, 1, 8, 0);

  EXPECT_EQ(Bar().AddSkill(slotted[4]), 0);  // already on the bar: nothing
  Bar().m_selectedSkill = slotted[3];
  EXPECT_EQ(Bar().AddSkill(extra), 1);
  ExpectSent(gGameMsg::vp_skillslot_ask, {0xDD, 0xCC, 0xBB, 0xAA, 3, 0, 0, 0});

  Bar().m_selectedSkill = nullptr;
  const std::uint32_t before = Sent();
  EXPECT_EQ(Bar().AddSkill(extra), 0);
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_EQ(Sent(), before);

  Bar().m_quickSlots[1] = nullptr;  // a free slot wins over the selection
  Bar().m_selectedSkill = slotted[3];
  EXPECT_EQ(Bar().AddSkill(extra), 1);
  ExpectSent(gGameMsg::vp_skillslot_ask, {0xDD, 0xCC, 0xBB, 0xAA, 1, 0, 0, 0});
}

TEST_F(BottomBarTest, ARightPressTakesASkillOutOnlyThroughTheServer) {
  gSkillRecord* skill = Slotted(9, 7);
  const std::uint32_t before = Sent();
  Bar().OnRButtonDown(0, SlotX(0), kSlotY);  // empty: nothing
  EXPECT_EQ(Sent(), before);

  gPlayerItem potion{};
  potion.nKind = 2;
  Bar().m_hoveredPotion = &potion;  // the potion under the mouse takes the press
  Silence();
  Bar().OnRButtonDown(0, SlotX(7), kSlotY);
  EXPECT_EQ(Sent(), before);
  EXPECT_TRUE(Playing("ui_error.ssx"));  // the player carries no potion of kind 2 to use

  Bar().m_hoveredPotion = nullptr;
  Bar().OnRButtonDown(0, SlotX(7), kSlotY);
  EXPECT_EQ(Bar().m_quickSlots[7], skill);
  ExpectSent(gGameMsg::vp_skillslotdel_ask, {9, 0, 0, 0, 7, 0, 0, 0});
}

TEST_F(BottomBarTest, TheTopTwentyUnitsOfTheSkinReachTheWorld) {
  // The sample bar's skin runs from y 530 to 600.
  EXPECT_EQ(Ctrl().IsOverWindow(300, 535), 0);
  EXPECT_EQ(Ctrl().IsOverWindow(300, 549), 0);
  EXPECT_EQ(Ctrl().IsOverWindow(300, 551), 1);
  EXPECT_EQ(Bar().Buttons().size(), 7u);
}

TEST_F(BottomBarTest, AWindowButtonTogglesItsWindow) {
  const gUIButton& skillButton = *Bar().Buttons()[6];
  ASSERT_EQ(skillButton.m_file, "ui_under_skill.blk");
  const int x = 500 + 41 * 6, y = 587;  // the sample button's middle
  Bar().OnLButtonUp(0, x, y);
  EXPECT_TRUE(SkillWindow().IsShow());
  EXPECT_TRUE(Playing("ui_win.ssx"));
  Bar().OnLButtonUp(0, x, y);
  EXPECT_FALSE(SkillWindow().IsShow());
}

TEST_F(BottomBarTest, LeavingTheWorldForgetsSlotsSelectionAndPotions) {
  gSkillRecord* skill = Slotted(5, 0);
  Bar().m_selectedSkill = skill;
  gPlayerItem potion{};
  Bar().m_potionItems[1] = &potion;
  Bar().m_potionTotals[1] = 7;
  Ctrl().ResetWindows();
  EXPECT_EQ(Bar().m_selectedSkill, nullptr);
  EXPECT_EQ(Bar().HasSkill(skill), 0);
  EXPECT_EQ(Bar().m_potionItems[1], nullptr);
  EXPECT_EQ(Bar().m_potionTotals[1], 0u);
}

TEST_F(BottomBarTest, DrawingMarksThePotionUnderTheMouse) {
  gPlayerItem potion{};
  potion.nKind = 3;
  Bar().m_potionItems[1] = &potion;
  MoveMouse(528, 560);
  ASSERT_EQ(gMouse::GetInstance().GetX(), 528);
  Bar().Draw();
  EXPECT_EQ(Bar().m_hoveredPotion, &potion);
  MoveMouse(503, 560);  // slot 0 is empty
  Bar().Draw();
  EXPECT_EQ(Bar().m_hoveredPotion, nullptr);
}

// The registered bar's slots are the main player's: it shows them from
// empty and empties them when it goes; a second bar keeps its own.
TEST_F(BottomBarTest, TheRegisteredBarShowsThePlayersSlots) {
  gBarSlots& player = Player().m_barSlots;
  gSkillRecord* skill = Slotted(5, 3);
  Bar().m_selectedSkill = skill;
  EXPECT_EQ(player.quickSlots[3], skill);
  EXPECT_EQ(player.selectedSkill, skill);
  {
    gUIWinUnder second;
    EXPECT_EQ(second.m_quickSlots[3], nullptr);
    second.m_quickSlots[4] = skill;
    EXPECT_EQ(player.quickSlots[4], nullptr);
  }
  EXPECT_EQ(player.quickSlots[3], skill);  // the second bar's going leaves them
  Ctrl().DestroyWindows();
  EXPECT_FALSE(player.shown);
  EXPECT_EQ(player.quickSlots[3], nullptr);
  EXPECT_EQ(player.selectedSkill, nullptr);
  player.quickSlots[2] = skill;  // left behind: a new bar starts empty all the same
  gUIWinUnder next;
  EXPECT_TRUE(player.shown);
  EXPECT_EQ(next.m_quickSlots[2], nullptr);
}

}  // namespace
