// Hangul typed through the window's text input as an input method sends it
// (each syllable composed jamo by jamo and committed when the next one
// starts, the keys it does not take passed on), run through the main loop
// into the chat line and the login panel's account field.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/app_shell.h"
#include "client/app/login_core.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/gl_window.h"
#include "platform/input_translation.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_data/sample_data.h"

namespace {

// The application's window procedure on an offscreen window with the
// login screens' files, so that the events take the loop's whole road.
class HangulInputTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::ResetMessageQueue();
    plat::ClearKeyStates();
    testing_support::UseDataRootIn(dir_);
    testing_support::UseSettingsIn(dir_, false);
    ASSERT_TRUE(sample_data::WriteLoginScreens(dir_ / "Data"));
    ASSERT_TRUE(sample_data::WriteSounds(dir_ / "Data"));
    ASSERT_TRUE(plat::RegisterWindowClass("hangul-input", &gAppShell::WndProc));
    ASSERT_NE(window_.Create("hangul-input", "t", 800, 600, false, {}), nullptr);
    gl_ = std::make_unique<testing_support::GLContext>(800, 600);  // for the login screens' skins
    ASSERT_TRUE(gl_->Ok());
    gWinGL::GetInstance().Resize(800, 600);
  }
  void TearDown() override {
    plat::ClearKeyStates();
    window_.DestroyWindow();
    plat::UnregisterWindowClass("hangul-input");
  }

  static void RunLoop() {
    while (gAppShell::GetInstance().LoopPass()) {
    }
  }
  static void Key(int vk) {
    plat::SimulateKey(vk, true);
    plat::SimulateKey(vk, false);
  }
  // The literals are code page 949; the input method speaks UTF-8.
  static void Compose(const char* text) { plat::SimulateComposition(plat::Cp949ToUtf8(text)); }
  static void Commit(const char* text) { plat::SimulateText(plat::Cp949ToUtf8(text)); }

  // "거래 하자": the space is no jamo, so it ends the syllable before it and
  // comes as a key of its own with its text.
  static void TypeGeoraeHaja() {
    Compose("ㄱ"), Compose("거");
    Commit("거"), Compose("ㄹ"), Compose("래");
    Commit("래"), Compose("");
    plat::SimulateKey(VK_SPACE, true), Commit(" "), plat::SimulateKey(VK_SPACE, false);
    Compose("ㅎ"), Compose("하");
    Commit("하"), Compose("ㅈ"), Compose("자");
    RunLoop();
  }
  // What the field holds and what it still composes.
  static std::string Held(HWND field) { return plat::GetEditText(field) + "|" + plat::GetEditComposition(field); }

  testing_support::TempDir dir_;
  plat::GLWindow window_;
  std::unique_ptr<testing_support::GLContext> gl_;
};

TEST_F(HangulInputTest, TheChatLineHoldsEverySyllable) {
  gWinGL::GetInstance().SetState(APP_GAME);
  gUIEdit& chat = gUIWinCtrl::GetInstance().ChatEdit();
  chat.Create(20, 551, 471, 573, 0);
  gUIWinCtrl::GetInstance().OnChatEnter(0);  // what the chat key does
  ASSERT_TRUE(chat.HasFocus());
  TypeGeoraeHaja();
  EXPECT_EQ(Held(chat.m_hWnd), "거래 하|자");
  Commit("자");
  RunLoop();
  EXPECT_EQ(Held(chat.m_hWnd), "거래 하자|");
  chat.Destroy();
}

TEST_F(HangulInputTest, TheAccountFieldHoldsEverySyllable) {
  gWinGL::GetInstance().SetState(APP_LOGIN);
  gLoginCore& login = gLoginCore::GetInstance();
  login.Start();
  plat::SetFocus(login.m_accountField.m_hWnd);
  TypeGeoraeHaja();
  EXPECT_EQ(Held(login.m_accountField.m_hWnd), "거래 하|자");
  Key(VK_TAB);   // to the password field: what was composed belongs to the account
  Commit("자");  // the input method's own commit of it comes late
  RunLoop();
  EXPECT_EQ(Held(login.m_accountField.m_hWnd), "거래 하자|");
  EXPECT_EQ(plat::GetFocus(), login.m_passwordField.m_hWnd);
  login.ReleaseUI();
}

}  // namespace
