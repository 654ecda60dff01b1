/*
 * Exercises a single-line text field whose contents are code page 949 bytes. One fixture sends
 * window messages straight to a field and reads the line back, which covers byte pairing, the
 * length limit and digit filtering. The other opens an offscreen window, injects key, text,
 * composition and clipboard events, and pumps the message queue so that they reach the focused
 * field through the translation layer. There a composition stays apart from the line until it is
 * committed, and a fake clock decides whether later text counts as a repeat of that commit.
 */
#include "platform/edit_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/gl_window.h"
#include "platform/input_translation.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"

namespace {

// The loop variable is unsigned so that bytes from 0x80 up reach WM_CHAR as 128 to 255 instead of
// being sign-extended.
void Type(HWND edit, const std::string& bytes) {
  for (unsigned char c : bytes) plat::SendMessage(edit, WM_CHAR, c, 1);
}

// The line as the game reads it: EM_GETLINE into a sized buffer.
std::string Line(HWND edit, WORD size = 4095) {
  std::vector<char> buffer(4096, 0);
  // EM_GETLINE reads the buffer's capacity from its first WORD, so the size has to be stored there
  // before the call. The length comes from the return value, not from a terminator.
  std::memcpy(buffer.data(), &size, sizeof size);
  const auto n = plat::SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// The hooks take UTF-8; literals here are code page 949 bytes.
std::string U8(const std::string& cp949) { return plat::Cp949ToUtf8(cp949); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class EditControl : public testing::Test {
 protected:
  void SetUp() override { plat::ResetMessageQueue(); }
  HWND Make(bool digits = false, int width = 800) { return plat::CreateEditControl(nullptr, digits, width); }
};

}  // namespace

TEST_F(EditControl, TypedBytesMakeWholeCharacters) {
  // The split literals keep a hex escape from swallowing the next character, since 1 and A are hex
  // digits too. In the second case one backspace removes both bytes of the syllable.
  const struct {
    const char* typed;
    std::string line;
  } cases[] = {
      {"안녕", "안녕"},
      {"a안\b", "a"},
      {"ab\bc", "ac"},
      {"\xB0"
       "1",
       "1"},           // a lead byte that no trail follows is dropped
      {"1\xB0", "1"},  // ... also when nothing follows
      {"\xC9"
       "A",
       "A"},                     // a pair code page 949 does not hold
      {"\x01\x1F\r\t\x1B", ""},  // control bytes
      {"\x80\xFF", ""},          // no character alone
  };
  for (const auto& c : cases) {
    HWND edit = Make();
    Type(edit, c.typed);
    EXPECT_EQ(Line(edit), c.line) << c.typed;
    EXPECT_EQ(plat::GetEditText(edit), c.line) << c.typed;
  }
  // Guards the encoding of this source: two syllables are 4 bytes in code page 949 but would be 6
  // if the file were saved as UTF-8.
  EXPECT_EQ(std::string("안녕").size(), 4u);
}

TEST_F(EditControl, TheCaretStaysAtTheEndAndTheBufferSizeLimitsTheCopy) {
  HWND edit = Make();
  Type(edit, "ab");
  // None of these keys moves the insertion point or deletes, so the c typed next still lands at
  // the end.
  for (int vk : {VK_LEFT, VK_HOME, VK_DELETE, VK_END}) plat::SendMessage(edit, WM_KEYDOWN, vk, 0);
  Type(edit, "c");
  EXPECT_EQ(Line(edit), "abc");
  EXPECT_EQ(Line(edit, 2), "ab");
  EXPECT_EQ(plat::SendMessage(edit, EM_GETLINE, 1, 0), 0);
}

TEST_F(EditControl, TheLineHoldsAnEighthOfTheWidthAndRefusesACharacterThatWouldPassIt) {
  HWND edit = Make(false, 800);
  Type(edit, Repeat("a", 99));
  // 800 pixels give 100 bytes. With 99 used, the two-byte syllable would end at 101 and is refused
  // whole; the b then fills byte 100 and the c is refused.
  Type(edit, "가");
  EXPECT_EQ(Line(edit).size(), 99u);
  Type(edit, "bc");
  EXPECT_EQ(Line(edit), Repeat("a", 99) + "b");

  const std::string longText = "a" + Repeat("가", 60);
  plat::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  // Set text is cut at a character boundary: 1 + 49 * 2 = 99 bytes, as a fiftieth syllable would
  // end at 101.
  EXPECT_EQ(Line(edit), "a" + Repeat("가", 49));
  plat::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  EXPECT_EQ(Line(edit), "");
  HWND wide = Make(false, 1280);
  Type(wide, Repeat("a", 200));
  EXPECT_EQ(Line(wide).size(), 160u);
}

TEST_F(EditControl, ADigitsOnlyLineTakesDigitsOnEveryPath) {
  HWND edit = Make(true);
  Type(edit, "1x-2가");
  EXPECT_EQ(Line(edit), "12");
  const std::string set = "-5a9";
  // Characters other than digits are dropped one by one; the text as a whole is not rejected.
  plat::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(set.c_str()));
  EXPECT_EQ(Line(edit), "59");
  plat::SetEditComposition(edit, "가");
  EXPECT_EQ(plat::GetEditComposition(edit), "");
}

TEST_F(EditControl, ACommittedCompositionIsTypedAndTheDataGoesWithTheWindow) {
  HWND edit = Make();
  Type(edit, "a");
  plat::SetEditComposition(edit, "한");
  EXPECT_EQ(Line(edit), "a");
  EXPECT_EQ(plat::GetEditComposition(edit), "한");
  EXPECT_EQ(plat::CommitEditComposition(edit), "한");
  EXPECT_EQ(Line(edit), "a한");
  EXPECT_EQ(plat::GetEditComposition(edit), "");

  plat::DestroyWindowHandle(edit);
  EXPECT_FALSE(plat::IsEditControl(edit));
  // The destroyed handle is queried on purpose: it must read as an empty text, not as the old
  // line.
  EXPECT_EQ(plat::GetEditText(edit), "");
  EXPECT_FALSE(plat::IsEditControl(plat::CreateWindowHandle(nullptr)));
}

namespace {

LRESULT MainProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The input translation on an offscreen window: real SDL events, the fake
// clock for the late-commit window.
class EditInput : public testing::Test {
 protected:
  // The class has to be registered before the window is created from it. The closing Pump drains
  // what creation and focusing queued, so a test starts with an empty queue.
  void SetUp() override {
    plat::ResetMessageQueue();
    plat::ClearKeyStates();
    plat::SetClockSource(&clock_);
    ASSERT_TRUE(plat::RegisterWindowClass("edit-test", MainProc));
    main_ = window_.Create("edit-test", "t", 320, 240, false, {});
    ASSERT_NE(main_, nullptr);
    edit_ = plat::CreateEditControl(main_, false, 800);
    plat::SetFocus(edit_);
    Pump();
  }
  void TearDown() override {
    window_.DestroyWindow();
    plat::UnregisterWindowClass("edit-test");
    // clock_ dies with the fixture, so the global clock source must let go of it here.
    plat::SetClockSource(nullptr);
  }
  // Dispatches everything, noting what the key messages found in the line.
  void Pump() {
    MSG m;
    while (plat::PeekMessage(&m, true)) {
      // Noted before the message is translated and dispatched, so the entry shows the line as it
      // stood when the key arrived.
      if (m.message == WM_KEYDOWN) seenAtKey_.push_back(plat::GetEditText(m.hwnd));
      plat::TranslateMessage(m);
      plat::DispatchMessage(m);
    }
  }

  plat::FakeClock clock_{1000};
  plat::GLWindow window_;
  HWND main_ = nullptr;
  HWND edit_ = nullptr;
  std::vector<std::string> seenAtKey_;
};

}  // namespace

TEST_F(EditInput, TextIsMadeOnlyWhileAnEditHasTheFocus) {
  EXPECT_TRUE(plat::IsTextInputActive());
  plat::SimulateText(U8("안"));
  Pump();
  plat::SetFocus(main_);
  EXPECT_FALSE(plat::IsTextInputActive());
  // With the focus on the main window both the text and the composition are dropped, so the edit
  // keeps only its first syllable.
  plat::SimulateText(U8("b"));
  plat::SimulateComposition(U8("녕"));
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "안");
  EXPECT_EQ(plat::GetEditComposition(edit_), "");

  plat::SetFocus(edit_);
  EXPECT_TRUE(plat::IsTextInputActive());
  plat::DestroyWindowHandle(edit_);
  EXPECT_FALSE(plat::IsTextInputActive());
}

TEST_F(EditInput, ACompositionIsShownUntilItsCommitTypesIt) {
  plat::SimulateComposition(U8("가"));
  Pump();
  EXPECT_EQ(plat::GetEditComposition(edit_), "가");
  EXPECT_EQ(plat::GetEditText(edit_), "");
  plat::SimulateComposition(U8("각"));
  plat::SimulateText(U8("각"));
  Pump();
  EXPECT_EQ(plat::GetEditComposition(edit_), "");
  EXPECT_EQ(plat::GetEditText(edit_), "각");
}

// The key that ends the line finds the composed syllable in it; the input
// method's own commit right after is not typed twice, a later one is.
TEST_F(EditInput, AKeyEndingTheLineCommitsTheCompositionFirst) {
  for (int vk : {VK_RETURN, VK_TAB, VK_ESCAPE}) {
    plat::SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a"));
    seenAtKey_.clear();
    plat::SimulateComposition(U8("한"));
    plat::SimulateKey(vk, true);
    // These two events stand for the input method's own commit following the key. The fake clock
    // has not moved since, so the syllable is recognised as already typed.
    plat::SimulateComposition(U8(""));
    plat::SimulateText(U8("한"));
    Pump();
    ASSERT_EQ(seenAtKey_.size(), 1u);
    EXPECT_EQ(seenAtKey_[0], "a한") << vk;
    EXPECT_EQ(plat::GetEditText(edit_), "a한") << vk;
    plat::SimulateKey(vk, false);
  }
  plat::SimulateComposition(U8("글"));
  plat::SimulateKey(VK_RETURN, true);
  Pump();
  // Moves past the late-commit window, so the same syllable now counts as new input: Enter
  // committed the first one and this text adds the second.
  clock_.Advance(500);
  plat::SimulateText(U8("글"));
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "a한글글");
}

TEST_F(EditInput, LeavingTheEditCommitsItsComposition) {
  plat::SimulateComposition(U8("말"));
  Pump();
  plat::SetFocus(main_);
  // No Pump comes between: the commit happens inside SetFocus itself.
  EXPECT_EQ(plat::GetEditText(edit_), "말");
  EXPECT_EQ(plat::GetEditComposition(edit_), "");
}

TEST_F(EditInput, PasteTakesTheClipboardsFirstLineAsTyped) {
  HWND digits = plat::CreateEditControl(main_, true, 800);
  plat::SetClipboardText("-5x7\n9");  // ASCII: the same in both
  // Pumps after every event, so a modifier's press is handled before the key that depends on it.
  const auto key = [this](int vk, bool down) {
    plat::SimulateKey(vk, down);
    Pump();
  };
  for (HWND edit : {edit_, digits}) {
    plat::SetFocus(edit);
    for (int modifier : {VK_CONTROL, VK_SHIFT}) {
      const int vk = modifier == VK_CONTROL ? 'V' : VK_INSERT;
      key(modifier, true);
      key(vk, true);
      key(vk, false);
      key(modifier, false);
    }
    key('V', true);  // alone it pastes nothing
    key('V', false);
  }
  // Ctrl+V and Shift+Insert paste once each, and the text stops at the line break. The digits-only
  // field keeps 57 of each paste.
  EXPECT_EQ(plat::GetEditText(edit_), "-5x7-5x7");
  EXPECT_EQ(plat::GetEditText(digits), "5757");
}
