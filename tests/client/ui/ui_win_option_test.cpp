// The option window's check boxes, the settings they flip and what the
// game server reads.

#include "client/ui/ui_win_option.h"

#include <gtest/gtest.h>

#include "client/character/player_item.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_help.h"
#include "tests/client/ui/ui_world_fixture.h"

namespace {

using ui_world_test::Bytes;

// Clicks the option window's check boxes and its close button and checks the settings, the button
// states and the option byte that the server receives. SetUp fixes Whisper on and Community off
// before the window is created and shown, so each test starts from a byte of 1. Clicks soon after
// showing are ignored, so a test has to advance the frame before its clicks count.
class OptionTest : public ui_world_test::UiWorldFixture {
 protected:
  void SetUp() override {
    UiWorldFixture::SetUp();
    g_regSetting.Whisper = 1;
    g_regSetting.Community = 0;
    ASSERT_EQ(Ctrl().CreateWindows(), 1);
    option_ = dynamic_cast<gUIWinOption*>(Ctrl().FindWindow("ui_option.blk"));
    ASSERT_NE(option_, nullptr);
    option_->Show(1);
  }
  std::vector<int> States() const {
    std::vector<int> states;
    // Starts at 1 because button 0 is not a check box. A state of 2 is ticked and 0 is clear.
    for (std::size_t i = 1; i < option_->Buttons().size(); ++i) states.push_back(option_->Buttons()[i]->m_state);
    return states;
  }
  // A click on check box i (0 "Whisper", 1 "Community", 2 "AutoHelp").
  void ClickBox(int i) { option_->OnLButtonUp(0, 630, 80 + 30 * i); }
  void ClickClose() { option_->OnLButtonUp(0, 785, 10); }

  gUIWinOption* option_ = nullptr;
};

TEST_F(OptionTest, ACheckBoxFlipsItsSettingAndSendsBothAcceptances) {
  EXPECT_EQ(States(), (std::vector<int>{2, 0, 0}));
  ClickBox(1);  // within 200 ms of showing: nothing
  EXPECT_EQ(g_regSetting.Community, 0u);
  EXPECT_EQ(States(), (std::vector<int>{2, 0, 0}));
  AdvanceFrame(300);
  ClickBox(1);
  EXPECT_EQ(g_regSetting.Community, 1u);
  EXPECT_EQ(States(), (std::vector<int>{2, 2, 0}));
  // Whisper is bit 0 and Community bit 1: both on give 3, and clearing Whisper leaves 2.
  ExpectSent(gGameMsg::VP_GAMEOPTION_ASK, Bytes{0x03});
  ClickBox(0);
  ExpectSent(gGameMsg::VP_GAMEOPTION_ASK, Bytes{0x02});
  EXPECT_EQ(States(), (std::vector<int>{0, 2, 0}));
}

TEST_F(OptionTest, TheCloseButtonSendsOnlyWhenItIsRefused) {
  AdvanceFrame(300);
  gPlayerItem held{};
  gUIHeld::GetInstance().HoldItem(&held, nullptr);
  ClickClose();  // refused while an item is held: the values go out unchanged
  EXPECT_TRUE(option_->IsShow());
  ExpectSent(gGameMsg::VP_GAMEOPTION_ASK, Bytes{0x01});
  // The held item is a local, so the hand must be emptied before the test ends as well as for the
  // second click.
  gUIHeld::GetInstance().DropItem();
  const std::uint32_t before = Sent();
  ClickClose();
  EXPECT_FALSE(option_->IsShow());
  EXPECT_EQ(Sent(), before);
}

TEST_F(OptionTest, TheHelpBoxStopsAndRestartsTheTips) {
  g_regSetting.AutoHelp = 1;
  // The windows are built again so that they start with the tips switched on; the pointer from
  // SetUp has to be looked up anew.
  ASSERT_EQ(Ctrl().CreateWindows(), 1);
  option_ = dynamic_cast<gUIWinOption*>(Ctrl().FindWindow("ui_option.blk"));
  auto* help = dynamic_cast<gUIWinHelp*>(Ctrl().FindWindow("ui_help.blk"));
  ASSERT_NE(help, nullptr);
  ASSERT_NE(help->m_tipTimer, 0u);
  option_->Show(1);
  AdvanceFrame(300);
  ClickBox(2);
  EXPECT_EQ(g_regSetting.AutoHelp, 0u);
  EXPECT_EQ(help->m_tipTimer, 0u);
  // The tips setting is not part of the byte, which still shows Whisper alone.
  ExpectSent(gGameMsg::VP_GAMEOPTION_ASK, Bytes{0x01});
  ClickBox(2);
  EXPECT_NE(help->m_tipTimer, 0u);
  EXPECT_FALSE(help->m_tips.empty());
  EXPECT_EQ(States(), (std::vector<int>{2, 0, 2}));
}

}  // namespace
