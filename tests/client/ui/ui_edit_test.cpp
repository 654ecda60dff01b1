/*
 * Tests a text field from the outside: the ids it takes, who holds the focus, what one Draw
 * queues, and where typed keys end up. The first fixture draws the field alone and reads the text
 * queue; the second runs the application's window procedure and message loop, because there the
 * focus decides who gets a key. Message queue, window size, text queue and frame time are
 * process-wide, so each SetUp resets the queue and the size, and a test sets the frame time before
 * it expects a caret.
 */
#include "client/ui/ui_edit.h"
#include "client/app/app_shell.h"

#include <gtest/gtest.h>

#include <string>

#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/gl_window.h"
#include "platform/input_translation.h"
#include "platform/message_queue.h"

namespace {

gDrawText& Text() { return gDrawText::GetInstance(); }

class UiEdit : public testing::Test {
 protected:
  void SetUp() override {
    plat::ResetMessageQueue();
    gWinGL::GetInstance().Resize(800, 600);
  }
  void TearDown() override { Text().Flush(); }

  // What one Draw queued: its text, or "(nothing)".
  std::string Drawn(gUIEdit& edit, int onlyWhenFocused, int masked) {
    // The count before the call is also the index of the first item this Draw adds, so leftovers
    // of earlier draws do not matter. A second item, such as the underline, is not looked at here.
    const std::size_t before = Text().QueuedCount();
    edit.Draw(nullptr, onlyWhenFocused, masked, 0);
    if (Text().QueuedCount() == before) return "(nothing)";
    return Text().QueuedText(before);
  }
};

}  // namespace

TEST_F(UiEdit, IdsCountFrom5000AndADestroyedFieldGivesItsIdBack) {
  gUIEdit a, b, c, d;
  for (gUIEdit* e : {&a, &b, &c}) e->Create(0, 0, 10, 10, 0);
  EXPECT_EQ(a.m_id, 5000);
  EXPECT_EQ(b.m_id, 5001);
  EXPECT_EQ(c.m_id, 5002);
  a.Destroy();
  a.Destroy();  // no control: nothing
  EXPECT_EQ(a.m_hWnd, nullptr);
  d.Create(0, 0, 10, 10, 0);
  // Three ids taken and one given back make the next one 5000 + 2, not a's old 5000. Had the
  // second Destroy counted as well, it would be 5001.
  EXPECT_EQ(d.m_id, 5002);
  EXPECT_EQ(a.GetText(), "");
  a.SetText("x");  // without a control nothing happens
}

TEST_F(UiEdit, ANewFieldTakesTheFocusFromAnother) {
  gUIEdit a, b;
  a.Create(0, 0, 10, 10, 0);
  plat::SetFocus(a.m_hWnd);
  ASSERT_TRUE(a.HasFocus());
  // Creating b takes the focus from a without giving it to b; a field gets it only through
  // SetFocus.
  b.Create(0, 0, 10, 10, 0);
  EXPECT_FALSE(a.HasFocus());
  EXPECT_FALSE(b.HasFocus());
}

TEST_F(UiEdit, TheFieldDrawsItsTextTheCompositionAndTheCaretWhileFocused) {
  gUIEdit edit;
  edit.Create(335, 318, 464, 339, 0);
  edit.SetText("ab한");
  plat::SetEditComposition(edit.m_hWnd, "글");
  // At 500 the caret would be in its visible half second, so its absence below comes from the
  // missing focus alone.
  frameStartMs = 500;
  EXPECT_EQ(Drawn(edit, 1, 0), "(nothing)");
  EXPECT_EQ(Drawn(edit, 0, 0), "ab한글");
  EXPECT_EQ(Text().QueuedItem(Text().QueuedCount() - 1).frameRed, 0);
  // The syllable still being composed is drawn but is not part of the field's text.
  EXPECT_EQ(edit.GetText(), "ab한");

  plat::SetFocus(edit.m_hWnd);
  plat::SetEditComposition(edit.m_hWnd, "");
  // The caret changes every 500 ms: 499 / 500 = 0 and 1000 / 500 = 2 give a blank, 500 / 500 = 1
  // and 1500 / 500 = 3 give the underscore. The mask has a star for each byte, so "ab한" is 1 + 1 +
  // 2 = 4 stars.
  const struct {
    std::uint32_t now;
    int masked;
    const char* text;
  } cases[] = {{500, 0, "ab한_"}, {499, 0, "ab한 "}, {1000, 0, "ab한 "}, {1500, 1, "****_"}};
  for (const auto& c : cases) {
    frameStartMs = c.now;
    EXPECT_EQ(Drawn(edit, 1, c.masked), c.text) << c.now;
    const gTextItem& item = Text().QueuedItem(Text().QueuedCount() - 1);
    EXPECT_EQ(item.frameRed, 255);
    EXPECT_EQ(item.frameBlue, 0);
  }
  plat::SetEditComposition(edit.m_hWnd, "글");
  // The composition is masked too: four stars for the text and two for the syllable.
  EXPECT_EQ(Drawn(edit, 1, 1), "******_");

  // The frame time is still 1500, so a focused field without text queues just its caret.
  gUIEdit empty;
  empty.Create(0, 0, 100, 20, 0);
  plat::SetFocus(empty.m_hWnd);
  EXPECT_EQ(Drawn(empty, 1, 0), "_");
}

// The syllable being composed is underlined in the focused frame's yellow:
// a second item, a frame of no height under its part of the line (the line
// starts 5 pixels into the box; 800 x 600 is one pixel a unit).
TEST_F(UiEdit, TheSyllableBeingComposedIsUnderlined) {
  Text().RecreateFonts();  // the line's extent is measured
  gUIEdit edit;
  edit.Create(335, 318, 464, 339, 0);
  edit.SetText("ab");
  plat::SetFocus(edit.m_hWnd);
  plat::SetEditComposition(edit.m_hWnd, "글");
  frameStartMs = 500;
  const std::size_t before = Text().QueuedCount();
  edit.Draw(nullptr, 1, 0, 0);
  ASSERT_EQ(Text().QueuedCount(), before + 2);
  EXPECT_EQ(Text().QueuedText(before), "ab글_");
  const gTextItem& line = Text().QueuedItem(before + 1);
  int ab = 0, abSyllable = 0, height = 0;
  // The widths of the text before and after the syllable give both ends of the underline; the
  // caret behind it must not be covered.
  Text().GetTextExtent("ab", &ab, &height);
  Text().GetTextExtent("ab글", &abSyllable, &height);
  EXPECT_FLOAT_EQ(line.x1, 335 + 5 + ab);
  EXPECT_FLOAT_EQ(line.x2, 335 + 5 + abSyllable);
  EXPECT_GT(line.x2, line.x1);
  EXPECT_EQ(line.y1, line.y2);
  // The underline lies in the lower half of the box: below the middle, 328.5, and above the bottom
  // edge, 339.
  EXPECT_GT(line.y1, (318 + 339) / 2.0f);
  EXPECT_LT(line.y1, 339);
  EXPECT_EQ(line.frameRed, 255);
  EXPECT_EQ(line.frameGreen, 255);
  EXPECT_EQ(line.frameBlue, 0);
  EXPECT_EQ(line.height, 0);  // no picture, only the line

  // Nothing under committed text.
  plat::SetEditComposition(edit.m_hWnd, "");
  const std::size_t after = Text().QueuedCount();
  edit.Draw(nullptr, 1, 0, 0);
  EXPECT_EQ(Text().QueuedCount(), after + 1);
}

namespace {

// The application's own window procedure on an offscreen window, so that
// keys reach gWinGL's key table unless an edit takes them.
class UiEditKeys : public testing::Test {
 protected:
  void SetUp() override {
    plat::ResetMessageQueue();
    ASSERT_TRUE(plat::RegisterWindowClass("edit-keys", &gAppShell::WndProc));
    ASSERT_NE(window_.Create("edit-keys", "t", 800, 600, false, {}), nullptr);
    gWinGL::GetInstance().Resize(800, 600);
    gWinGL::GetInstance().SetState(APP_GAME);
  }
  void TearDown() override {
    // The window goes before its class, the reverse of SetUp.
    window_.DestroyWindow();
    plat::UnregisterWindowClass("edit-keys");
  }
  void RunLoop() {
    while (gAppShell::GetInstance().LoopPass()) {
    }
  }
  plat::GLWindow window_;
};

}  // namespace

TEST_F(UiEditKeys, KeysTypedIntoAFocusedFieldDoNotReachTheGamesKeyTable) {
  gUIEdit edit;
  edit.Create(20, 551, 471, 573, 0);
  // Creating the field left the focus on the main window, which the first half of the test depends
  // on.
  ASSERT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
  plat::SimulateKey('A', true);
  plat::SimulateText("a");
  RunLoop();
  EXPECT_EQ(gAppShell::GetInstance().KeyStates()['A'], 1u);  // the window had the focus: no text
  EXPECT_EQ(edit.GetText(), "");
  plat::SimulateKey('A', false);
  RunLoop();

  plat::SetFocus(edit.m_hWnd);
  plat::SimulateKey('B', true);
  plat::SimulateText(plat::Cp949ToUtf8("b안녕"));
  plat::SimulateKey('B', false);
  RunLoop();
  EXPECT_EQ(gAppShell::GetInstance().KeyStates()['B'], 0u);
  EXPECT_EQ(edit.GetText(), "b안녕");
  // The text is held in code page 949: one byte for the letter and two for each syllable.
  EXPECT_EQ(edit.GetText().size(), 5u);
}
