/*
 * Puts questions to a gUIWinDlg and checks where its buttons and lines stand, which field takes
 * the focus and which callback runs with what text. A question is made in a fixed order, Setup for
 * layout, input kind and lines, then SetAnswers, then Show; Ask does all three, and its callbacks
 * write what they get into answers_. Confirm, Cancel or a click ends the question, while replacing
 * it or destroying the dialog runs its release callback instead. Time moves through the fixture's
 * AdvanceFrame, and the drawing test reads the texts queued in RecordingOut, not pixels.
 */
#include "client/ui/ui_win_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/core/win_gl.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_win_inven.h"
#include "platform/message_queue.h"
#include "tests/client/ui/ui_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace dw = data_writers;
using ui_testing::WriteQuad;

// Keeps the texts the dialog queues.
class RecordingOut : public gUITextOut {
 public:
  struct Text {
    std::string text;
    std::array<float, 4> box;
    int align;
  };
  void AddText(const std::string& text, float box[4], const std::uint8_t*, const std::uint8_t*, int align, int,
               int) override {
    // The four box values are copied, since the parameter is just a pointer to the caller's array.
    texts.push_back({text, {box[0], box[1], box[2], box[3]}, align});
  }
  void Flush() override { ++flushes; }
  int TextHeight(const std::string&) override { return 20; }
  std::vector<Text> texts;
  int flushes = 0;
};

// The dialog on a 270 x 136 skin: centred and moved up 50 it stands at
// (265, 182).
class DialogTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gWinGL::GetInstance().Resize(800, 600);  // the edit fields take screen width / 8 bytes
    WriteQuad(dir_, "ui/main/ui_popup.blk", {0, 0, 270, 136}, {"ui_popup.bmx"});
    WriteQuad(dir_, "ui/main/btn_ok.blk", {0, 0, 30, 20}, {"btn_ok.bmx"});
    WriteQuad(dir_, "ui/main/btn_cancel.blk", {0, 0, 30, 20}, {"btn_cancel.bmx"});
    WriteQuad(dir_, "ui/main/btn_close.blk", {0, 0, 16, 16}, {"btn_close.bmx"});
    MakeDialog();
  }
  // The assignment builds the new dialog before it deletes an old one. DialogDrawTest therefore
  // resets dlg_ first, so that two dialogs do not exist at once.
  void MakeDialog() {
    dlg_ = std::make_unique<gUIWinDlg>();
    ASSERT_EQ(dlg_->Create("ui/main", "ui_popup.blk", 0, 0), 1);
  }
  // The dialog must go here and not with the members: destroying it runs the release callback of a
  // pending question, which writes to answers_, and answers_ is declared after dlg_ and so would
  // be destroyed before it.
  void TearDown() override {
    dlg_.reset();
    UiTest::TearDown();
  }

  // Asks a question with answers that record what they get, and shows it.
  void Ask(unsigned layout, unsigned input, const std::string& line2 = "") {
    dlg_->Setup(layout, input, "거래할 금액을 입력하세요", line2);
    // The prefix tells which callback ran and the rest is the text it was given, as in "ok:500".
    // The release callback gets no text.
    dlg_->SetAnswers({[this](const std::string& t) { answers_.push_back("ok:" + t); },
                      [this](const std::string& t) { answers_.push_back("cancel:" + t); },
                      [this] { answers_.push_back("release"); }});
    dlg_->Show(1);
  }
  // A release at the centre of a button.
  void ClickOn(const gUIButton* button) {
    // An offset of 8 lies inside the 16 x 16 close button and so inside the 30 x 20 answer buttons
    // too.
    dlg_->OnLButtonUp(0, static_cast<int>(button->m_x) + 8, static_cast<int>(button->m_y) + 8);
  }

  std::unique_ptr<gUIWinDlg> dlg_;
  std::vector<std::string> answers_;
};

TEST_F(DialogTest, TheLayoutPlacesTheAnswerButtons) {
  EXPECT_EQ(gUIWinDlg::GetInstance(), dlg_.get());
  // (800 - 270) / 2 = 265 across, and (600 - 136) / 2 - 50 = 182 down.
  EXPECT_FLOAT_EQ(dlg_->GetX(), 265);
  EXPECT_FLOAT_EQ(dlg_->GetY(), 182);
  EXPECT_FLOAT_EQ(dlg_->CloseButton()->m_x, 265 + 249);
  EXPECT_FLOAT_EQ(dlg_->CloseButton()->m_y, 182 + 3);
  EXPECT_EQ(dlg_->CloseButton()->m_file, "btn_close.blk");
  // Until the first Setup neither answer button is visible.
  EXPECT_EQ(dlg_->OkButton()->m_visible, 0);
  EXPECT_EQ(dlg_->CancelButton()->m_visible, 0);

  struct Case {
    unsigned layout;
    int ok, cancel;
    // The buttons are 30 wide. OK alone at 120 has its middle at 135, half of the skin's 270; the
    // pair at 83 and 157 spans 83 to 187, which has the same middle. Layouts other than 0 and 1
    // show neither button.
    float okX;
  } cases[] = {{0, 1, 0, 265 + 120}, {1, 1, 1, 265 + 83}, {2, 0, 0, 0}, {0xFFFFFFFFu, 0, 0, 0}};
  for (const Case& c : cases) {
    // Both start pressed, so the check below proves that Setup returns them to normal, including
    // in layouts that hide them.
    dlg_->OkButton()->m_state = dlg_->CancelButton()->m_state = gUIButton::STATE_PRESSED;
    dlg_->Setup(c.layout, gUIWinDlg::INPUT_NONE, "아이템을 구입할까요?", "");
    EXPECT_EQ(dlg_->OkButton()->m_visible, c.ok) << c.layout;
    EXPECT_EQ(dlg_->CancelButton()->m_visible, c.cancel) << c.layout;
    EXPECT_EQ(dlg_->OkButton()->m_state, gUIButton::STATE_NORMAL);
    EXPECT_EQ(dlg_->CancelButton()->m_state, gUIButton::STATE_NORMAL);
    if (c.ok) {
      EXPECT_FLOAT_EQ(dlg_->OkButton()->m_x, c.okX);
      EXPECT_FLOAT_EQ(dlg_->OkButton()->m_y, 182 + 106);
    }
    if (c.cancel) {
      EXPECT_FLOAT_EQ(dlg_->CancelButton()->m_x, 265 + 157);
    }
  }
}

TEST_F(DialogTest, TheFieldOfTheInputKindTakesTheFocus) {
  gUIEdit& text = dlg_->TextEdit();
  gUIEdit& number = dlg_->NumberEdit();
  ASSERT_NE(text.GetWindow(), nullptr);
  ASSERT_NE(number.GetWindow(), nullptr);
  EXPECT_NE(plat::GetFocus(), text.GetWindow());
  EXPECT_NE(plat::GetFocus(), number.GetWindow());
  struct Case {
    unsigned input;
    const char* line2;
    // The input kind left after Setup. A second line of text overrides the requested kind with
    // INPUT_NONE, which is why Ask leaves line2 empty by default.
    unsigned kept;
    HWND focus;
  } cases[] = {{gUIWinDlg::INPUT_NUMBER, "", gUIWinDlg::INPUT_NUMBER, number.GetWindow()},
               {gUIWinDlg::INPUT_TEXT, "", gUIWinDlg::INPUT_TEXT, text.GetWindow()},
               {gUIWinDlg::INPUT_NUMBER, "수락하시겠습니까?", gUIWinDlg::INPUT_NONE, gWinGL::GetInstance().GetWindow()},
               {gUIWinDlg::INPUT_NONE, "", gUIWinDlg::INPUT_NONE, gWinGL::GetInstance().GetWindow()}};
  for (const Case& c : cases) {
    // Both fields hold old text before each Setup, which has to empty both whatever the input
    // kind.
    text.SetText("old");
    number.SetText("12");
    dlg_->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, c.input, "line", c.line2);
    EXPECT_EQ(dlg_->GetInput(), c.kept) << c.input << c.line2;
    EXPECT_EQ(plat::GetFocus(), c.focus) << c.input << c.line2;
    // Starting from "x" shows that GetText overwrites its argument even when the field is empty.
    std::string t = "x", n = "x";
    text.GetText(t);
    number.GetText(n);
    EXPECT_EQ(t, "");
    EXPECT_EQ(n, "");
  }
}

TEST_F(DialogTest, AnAnswerGetsTheTextEnteredOrNothing) {
  struct Case {
    unsigned input;
    const char* text;  // typed into the field of the input kind, or both
    bool confirm;
    const char* answer;
  } cases[] = {{gUIWinDlg::INPUT_NUMBER, "", true, "ok:"},
               {gUIWinDlg::INPUT_NUMBER, "500", true, "ok:500"},
               {gUIWinDlg::INPUT_TEXT, "안녕", false, "cancel:안녕"},
               {gUIWinDlg::INPUT_NONE, "9", true, "ok:"}};
  for (const Case& c : cases) {
    answers_.clear();
    Ask(gUIWinDlg::LAYOUT_OK_CANCEL, c.input);
    // Both fields are filled, so the INPUT_NONE case shows that text lying in a field is not
    // passed on: "9" still gives "ok:".
    dlg_->TextEdit().SetText(c.text);
    dlg_->NumberEdit().SetText(c.text);
    if (c.confirm)
      dlg_->Confirm();
    else
      dlg_->Cancel();
    EXPECT_EQ(answers_, std::vector<std::string>{c.answer}) << c.input << c.text;
    EXPECT_EQ(dlg_->IsShow(), 0);
    // Answering also hands the focus back from the edit field to the main window.
    EXPECT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
    // Answered: shown again, the question has nothing left to run.
    dlg_->Show(1);
    dlg_->Confirm();
    dlg_->Cancel();
    EXPECT_EQ(answers_.size(), 1u);
  }
  // Nothing is answered while the dialog is hidden.
  answers_.clear();
  // Hiding is not answering: the question stays pending and its callbacks stay stored, but Confirm
  // and Cancel do nothing until the dialog is shown again.
  Ask(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NONE);
  dlg_->Show(0);
  dlg_->Confirm();
  dlg_->Cancel();
  EXPECT_TRUE(answers_.empty());
}

TEST_F(DialogTest, ADroppedQuestionRunsOnlyItsReleaseAndKeepsNothing) {
  auto captured = std::make_shared<int>(7);  // what an asker's closures hold
  // Expires once the last closure holding the value is destroyed, which makes a callback kept by
  // the dialog visible.
  const std::weak_ptr<int> watch = captured;
  // The three closures each copy value, and the parameter itself is gone on return, so afterwards
  // nothing but the dialog's callbacks keeps the int alive.
  auto askHolding = [&](std::shared_ptr<int> value) {
    dlg_->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "스킬감소에 [100 카엘]가 필요", "");
    dlg_->SetAnswers({[this, value](const std::string&) { answers_.push_back("ok"); },
                      [this, value](const std::string&) { answers_.push_back("cancel"); },
                      [this, value] { answers_.push_back("release " + std::to_string(*value)); }});
    dlg_->Show(1);
  };
  // Moved, not copied: a reference left in the test would keep watch from ever expiring.
  askHolding(std::move(captured));
  // Hidden by another window: still pending, so the next question drops it.
  dlg_->Show(0);
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  // Neither "ok" nor "cancel" runs for a dropped question, and its release still reads the 7
  // before the closures are freed.
  EXPECT_EQ(answers_, std::vector<std::string>{"release 7"});
  EXPECT_TRUE(watch.expired());

  // Answers given directly replace pending ones the same way.
  dlg_->SetAnswers({});
  EXPECT_EQ(answers_, (std::vector<std::string>{"release 7", "release"}));

  // An answered question is never released; a pending one goes with the dialog.
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  dlg_->Cancel();
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  dlg_.reset();
  // The third entry is the answered question, which adds no release when the next Ask replaces it;
  // the last comes from destroying the dialog with a question pending.
  EXPECT_EQ(answers_, (std::vector<std::string>{"release 7", "release", "cancel:", "release"}));
  EXPECT_EQ(gUIWinDlg::GetInstance(), nullptr);
}

TEST_F(DialogTest, OkWaitsTwoHundredMillisecondsTheCloseButtonNever) {
  StartSound({"ui_button2.ssx", "ui_error.ssx"});
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  // The wait counts from Show and ends at 200 ms inclusive: clicks at 199 are ignored and leave
  // the dialog open, and one more millisecond lets OK through.
  AdvanceFrame(199);
  ClickOn(dlg_->OkButton());
  ClickOn(dlg_->CancelButton());
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(dlg_->IsShow(), 1);
  AdvanceFrame(1);
  ClickOn(dlg_->OkButton());
  EXPECT_EQ(answers_, std::vector<std::string>{"ok:"});
  EXPECT_TRUE(Playing("ui_button2.ssx"));

  answers_.clear();
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  AdvanceFrame(200);
  ClickOn(dlg_->CancelButton());
  EXPECT_EQ(answers_, std::vector<std::string>{"cancel:"});

  // The close button cancels at once, silently while the dialog is new ...
  gSoundCtrl::GetInstance().FindSound("ui_button2.ssx")->Stop();
  answers_.clear();
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE);
  ClickOn(dlg_->CloseButton());
  EXPECT_EQ(answers_, std::vector<std::string>{"cancel:"});
  EXPECT_EQ(dlg_->IsShow(), 0);
  // This holds only because the sound was stopped first; the OK click above had started it.
  EXPECT_FALSE(Playing("ui_button2.ssx"));
  // ... and later with the close sound, the error sound while an item is held.
  gUIWinInven inven;
  int item = 0;
  gUIHeld::GetInstance().HoldItem(reinterpret_cast<gPlayerItem*>(&item), nullptr);
  Ask(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NONE);
  AdvanceFrame(300);
  ClickOn(dlg_->CloseButton());
  // answers_ was not cleared, so the second entry is this click's. A held item changes the sound,
  // not the outcome.
  EXPECT_EQ(answers_, (std::vector<std::string>{"cancel:", "cancel:"}));
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_FALSE(Playing("ui_button2.ssx"));

  // A hidden button answers nothing, even under the point.
  Ask(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NONE);
  AdvanceFrame(300);
  // OK is 30 wide, so 40 to its right the click cannot land on it, and an answer could come only
  // from the hidden Cancel button.
  dlg_->CancelButton()->m_x = dlg_->OkButton()->m_x + 40;
  ClickOn(dlg_->CancelButton());
  EXPECT_EQ(answers_.size(), 2u);
  EXPECT_EQ(dlg_->IsShow(), 1);
}

class DialogDrawTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    DialogTest::SetUp();
    // Again with real textures, to be drawn.
    dlg_.reset();
    // The order matters: the dialog using the fixture's textures is gone, then the textures are
    // released, and the new loader and files are in place before the dialog is made again.
    Ctrl().ReleaseUITextures();
    Ctrl().SetUITextureLoader({});
    for (const char* texture : {"ui_popup.bmx", "btn_ok.bmx", "btn_cancel.bmx", "btn_close.bmx"})
      dir_.Write(std::string("Data/ui/main/") + texture, dw::SolidBmx(4, 4, 3, 90, 90, 120));
    MakeDialog();
    // Set on the new dialog, as the setting does not outlive the one deleted above. Draw then
    // writes into out_, which outlasts the dialog because TearDown resets dlg_.
    dlg_->SetTextOut(out_);
  }
  testing_support::GLContext gl_{64, 64};
  RecordingOut out_;
};

TEST_F(DialogDrawTest, TheLinesAreCentredBelowTheTitle) {
  // A hidden dialog does not even flush the text output.
  dlg_->Draw();  // hidden
  EXPECT_EQ(out_.flushes, 0);
  Ask(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "거래를 신청할까요?");
  dlg_->Draw();
  ASSERT_EQ(out_.texts.size(), 2u);
  EXPECT_EQ(out_.texts[0].text, "거래할 금액을 입력하세요");
  // Relative to the dialog at (265, 182) the box runs from 30 to 240 across, 30 in from either
  // edge, and from 52 to 68 down. The second line's box runs from 70 to 88.
  EXPECT_EQ(out_.texts[0].box, (std::array<float, 4>{295, 234, 505, 250}));
  EXPECT_EQ(out_.texts[1].text, "거래를 신청할까요?");
  EXPECT_EQ(out_.texts[1].box, (std::array<float, 4>{295, 252, 505, 270}));
  EXPECT_EQ(out_.texts[0].align, 1);
  // One flush for the whole Draw, not one per line.
  EXPECT_EQ(out_.flushes, 1);
  // An empty line is not queued.
  out_.texts.clear();
  Ask(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NUMBER);
  dlg_->Draw();
  ASSERT_EQ(out_.texts.size(), 1u);
  // Only the texts were cleared, so the count goes on from the first Draw.
  EXPECT_EQ(out_.flushes, 2);
}

}  // namespace
