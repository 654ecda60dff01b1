/*
 * Drives the skill window through its mouse handlers and checks what it draws, plays and sends.
 * The tests give the main player skill records, the window lists those of the current tab by skill
 * id, and clicks land on fixed row positions. Draw has to run before a click on a raise or lower
 * button, because it decides which of them are visible. The window, the player, the held skill and
 * the dialog are shared objects, so what one step leaves in them is what the next step meets.
 */
#include "client/ui/ui_win_skill.h"

#include <algorithm>

#include "client/ui/ui_held.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_under.h"
#include "tests/client/ui/game_window_fixture.h"

using namespace game_window_test;

namespace {

// The middle of row r's icon, of its raise and of its lower button.
int RowY(int r) { return 99 + 37 * r; }
int RaiseY(int r) { return 91 + 37 * r; }
// The two buttons sit 8 above and 8 below the icon's middle: row 1 has 128 and 144 around 136.
int LowerY(int r) { return 107 + 37 * r; }
constexpr int kIconX = 25, kButtonX = 176;

class SkillWindowTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    Window().SetTextOut(out_);
    Window().Show(1);
    // Moves the clock past the 200 ms after Show in which button presses and releases are ignored;
    // without it the clicks on the rows would be lost.
    frameStartMs += 1000;
  }
  gUIWinSkill& Window() { return *gUIWinSkill::GetInstance(); }
  // The visible row buttons by name, in button order.
  std::vector<std::string> VisibleRowButtons() {
    std::vector<std::string> names;
    // A row button has a two-character name, the row's digit and then a for raise or b for lower,
    // so the length alone leaves out btn_close.blk.
    for (const auto& b : Window().Buttons())
      if (b->m_name.size() == 2 && b->m_visible) names.push_back(b->m_name);
    return names;
  }
  RecordingOut out_;
};

TEST_F(SkillWindowTest, RowButtonsFollowTheListedRowsAndThePoints) {
  AddSkill(1, 30, 1, 8, 0);
  AddSkill(2, 10, 1, 8, 0);
  AddSkill(3, 20, 1, 8, 0);
  AddSkill(4, 5, 1, 8, 1);  // another tab
  Player().m_valueBase44 = 2;
  Window().Draw();
  EXPECT_EQ(VisibleRowButtons(), (std::vector<std::string>{"0a", "0b", "1a", "1b", "2a", "2b"}));
  // Raising spends points, so the a buttons go when none are left; lowering needs none and the b
  // buttons stay.
  Player().m_valueBase44 = 0;
  Window().Draw();
  EXPECT_EQ(VisibleRowButtons(), (std::vector<std::string>{"0b", "1b", "2b"}));
  Window().m_currentTab = 2;  // an empty tab
  Window().Draw();
  EXPECT_TRUE(VisibleRowButtons().empty());
  EXPECT_NE(Window().FindButton("btn_close.blk"), nullptr);
  EXPECT_EQ(Window().FindButton("btn_close.blk")->m_visible, 1);
}

TEST_F(SkillWindowTest, RowsAreSortedBySkillIdAndShowNameLevelAndItemBonus) {
  AddSkill(1, 30, 4, 8, 0);
  AddSkill(2, 10, 2, 8, 0);
  AddSkill(3, 20, 3, 8, 0);
  AddSkill(4, 5, 1, 8, 4);  // a tab past the fourth is on none
  Window().RebuildTabList();
  ASSERT_EQ(Window().TabList().size(), 3u);
  EXPECT_EQ(Window().TabList()[0]->SkillId(), 10);
  EXPECT_EQ(Window().TabList()[2]->SkillId(), 30);

  auto ring = std::make_unique<gPlayerItem>();
  *ring = {};
  ring->nWHERE = ITEM_WHERE_EQUIPPED;
  ring->nAllSkills = 2;
  auto carried = std::make_unique<gPlayerItem>(*ring);
  carried->nWHERE = ITEM_WHERE_GRID;  // not worn: no bonus
  Player().m_items.push_back(std::move(ring));
  Player().m_items.push_back(std::move(carried));
  Player().m_valueBase44 = 7;
  Window().Draw();
  const std::vector<std::string> texts = out_.Strings();
  // Each row gives its name and then its level, and the points come last. The worn ring adds 2 to
  // each row; if the carried copy counted too, the suffix would be 4.
  EXPECT_EQ(texts, (std::vector<std::string>{"skill 10", "레벨 = 2 + 2", "skill 20", "레벨 = 3 + 2", "skill 30",
                                             "레벨 = 4 + 2", "7"}));
  Player().m_items.clear();
  out_.texts.clear();
  Window().Draw();
  EXPECT_EQ(out_.Strings()[1], "레벨 = 2");

  // A name that fills its field without a terminator ends with the field.
  gSkillRecord& unterminated = *Player().m_skills[1];
  // The name takes bytes 11 to 61, 51 in all, and now holds no zero. A read that looked only for a
  // terminator would run on into the X.
  std::fill(unterminated.bytes.begin() + 11, unterminated.bytes.begin() + 62, 'n');
  unterminated.bytes[62] = 'X';  // the type's low byte
  EXPECT_EQ(unterminated.Name(), std::string(51, 'n'));
}

TEST_F(SkillWindowTest, TheFourthTabIsNotForWarriorsAndArchers) {
  struct Case {
    std::uint8_t classId;
    std::uint32_t tab;
    bool sound;
  } cases[] = {{1, 0, false}, {3, 0, false}, {2, 3, true}, {4, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.classId));
    Silence();
    // Starts each case on the first tab, so a refused click shows as 0 and not as the tab of the
    // case before.
    Window().m_currentTab = 0;
    Player().m_class = c.classId;
    // Tabs are 39 wide, so x = 20 + 117 + 10 = 147 is on the fourth, index 3. A refused click also
    // makes no sound.
    Window().OnLButtonDown(0, 20 + 39 * 3 + 10, 60);
    EXPECT_EQ(Window().m_currentTab, c.tab);
    EXPECT_EQ(Playing("ui_button2.ssx"), c.sound);
  }
  Window().OnLButtonDown(0, 18 + 39 + 10, 60);
  EXPECT_EQ(Window().m_currentTab, 1u);
}

TEST_F(SkillWindowTest, LoweringAsksForThePriceAndSendsOnlyOnOk) {
  EXPECT_EQ(gUIWinSkill::LowerQuestion(3), "스킬감소에 [900 카엘]가 필요");
  // Both prices are 100 times the level squared: 3 gives 900, and 4635 is the first level whose
  // price exceeds 2147483647.
  EXPECT_EQ(gUIWinSkill::LowerQuestion(4635), "스킬감소에 [2148322500 카엘]가 필요");  // past 32 bits signed
  AddSkill(0x0A0B0C0D, 10, 3, 8, 0);
  Window().Draw();  // shows the buttons of the listed row
  gUIWinDlg& dialog = *gUIWinDlg::GetInstance();
  const std::uint32_t before = Sent();
  Window().OnLButtonUp(0, kButtonX, LowerY(0));
  ASSERT_TRUE(dialog.IsShow());
  EXPECT_EQ(dialog.GetLayout(), gUIWinDlg::LAYOUT_OK_CANCEL);
  dialog.Cancel();
  EXPECT_EQ(Sent(), before);

  Window().OnLButtonUp(0, kButtonX, LowerY(0));
  ASSERT_TRUE(dialog.IsShow());
  Window().OnLButtonUp(0, kButtonX, LowerY(0));  // while asking: ignored
  dialog.Confirm();
  // The id travels low byte first. One message in total shows that the click made during the
  // question did not queue a second request.
  ExpectSent(gGameMsg::vp_skilldown_ask, {0x0D, 0x0C, 0x0B, 0x0A});
  EXPECT_EQ(Sent(), before + 1);
}

TEST_F(SkillWindowTest, ALevelOneSkillIsNotLoweredAndARaiseIsSentAtOnce) {
  AddSkill(0x11223344, 10, 1, 8, 0);
  Player().m_valueBase44 = 1;
  Window().Draw();  // shows the buttons
  const std::uint32_t before = Sent();
  // At level 1 the click ends in the error sound, before the question is put.
  Window().OnLButtonUp(0, kButtonX, LowerY(0));
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_FALSE(gUIWinDlg::GetInstance()->IsShow());
  EXPECT_EQ(Sent(), before);
  Window().OnLButtonUp(0, kButtonX, RaiseY(0));
  ExpectSent(gGameMsg::vp_skillup_ask, {0x44, 0x33, 0x22, 0x11});
  Window().OnLButtonUp(0, kButtonX, RaiseY(1));  // no such row
  EXPECT_EQ(Sent(), before + 1);
}

TEST_F(SkillWindowTest, PassiveSkillsStayOffThePointerAndTheBar) {
  AddSkill(1, 10, 1, 8, 0, 0);
  gSkillRecord* active = AddSkill(2, 20, 1, 8, 0, 1);
  // Rows follow the skill id, so the passive skill 10 is row 0 and the active skill 20 is row 1.
  // The icons answer without a Draw, unlike the row buttons.
  Window().OnLButtonDown(0, kIconX, RowY(0));
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);
  EXPECT_FALSE(Playing("ui_get.ssx"));
  const std::uint32_t before = Sent();
  Window().OnRButtonDown(0, kIconX, RowY(0));
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_EQ(Sent(), before);

  Window().OnLButtonDown(0, kIconX, RowY(1));
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), active);
  EXPECT_TRUE(Playing("ui_get.ssx"));
  Window().OnRButtonDown(0, kIconX, RowY(1));  // to the bar's first free slot
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);
  // The skill's id 2 comes first, then the slot 0, each as four bytes with the low byte first.
  ExpectSent(gGameMsg::vp_skillslot_ask, {2, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(SkillWindowTest, TheHeldSkillIsDroppedWhenHiddenForgottenOrPressedOutside) {
  gSkillRecord* skill = AddSkill(2, 20, 1, 8, 0);
  gUIHeld::GetInstance().HoldSkill(skill);
  EXPECT_EQ(Window().DrawHeldSkill(), 1);
  Window().Show(0);
  EXPECT_EQ(Window().DrawHeldSkill(), 0);
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);

  Window().Show(1);
  gUIHeld::GetInstance().HoldSkill(skill);
  // The clock has not moved since Show(1), so letting go of a skill does not wait for the 200 ms.
  Window().OnLButtonDown(0, 400, 300);  // neither this window nor the bar
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);

  gUIHeld::GetInstance().HoldSkill(skill);
  // From here on skill points to freed memory and may not be read.
  Player().ClearItems();  // the records are freed: the held one is let go first
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);
}

}  // namespace
