#include "platform/input_method.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/gl_window.h"
#include "platform/ibus_client.h"
#include "platform/input_method_choice.h"
#include "platform/input_translation.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"

namespace {

// The hooks take UTF-8; literals here are code page 949 bytes.
std::string U8(const char* cp949) { return plat::Cp949ToUtf8(cp949); }

constexpr std::uint32_t kReturn = 0xff0d, kBackSpace = 0xff08, kShift = 0xffe1;

// An input method that answers each key as the test scripted it, the way
// ibus-hangul does: a syllable in the preedit, and with its
// use-event-forwarding a key it does not compose committed and handed back.
class ScriptedMethod : public plat::InputMethod {
 public:
  struct Answer {
    bool used = false;
    std::vector<plat::ImeEvent> events;
    bool awaited = false;  // answered when `settle` says, with these events
  };

  bool Connect() override { return true; }
  bool Connected() const override { return connected; }
  plat::KeyAnswer ProcessKey(const plat::RawKey& key, std::vector<plat::ImeEvent>* events) override {
    if (!key.press) return plat::KeyAnswer::kPassed;  // releases pass, as ibus-hangul lets them
    taken.push_back(key.keysym);
    takenCodes.push_back(key.keycode);
    if (answers.empty()) return plat::KeyAnswer::kPassed;
    const Answer a = answers.front();
    answers.pop_front();
    if (a.awaited) {
      held = a.events;
      return plat::KeyAnswer::kAwaited;
    }
    events->insert(events->end(), a.events.begin(), a.events.end());
    return a.used ? plat::KeyAnswer::kUsed : plat::KeyAnswer::kPassed;
  }
  plat::KeyAnswer AwaitedKey(std::vector<plat::ImeEvent>* events) override {
    ++awaitedAsked;
    if (settle == plat::KeyAnswer::kAwaited) return settle;
    if (settle != plat::KeyAnswer::kUnanswered) events->insert(events->end(), held.begin(), held.end());
    return std::exchange(settle, plat::KeyAnswer::kAwaited);
  }
  void Focus(bool in) override { focus.push_back(in); }
  void Reset() override { ++resets; }
  void SetCursorRect(int, int, int, int) override {}
  void Poll(std::vector<plat::ImeEvent>* events) override {
    events->insert(events->end(), later.begin(), later.end());
    later.clear();
  }

  static plat::ImeEvent Commit(const std::string& utf8) { return {plat::ImeEvent::Kind::kCommit, utf8, {}}; }
  static plat::ImeEvent Preedit(const std::string& utf8) { return {plat::ImeEvent::Kind::kPreedit, utf8, {}}; }
  static plat::ImeEvent Forward(std::uint32_t keysym, std::uint32_t keycode) {
    plat::ImeEvent e{plat::ImeEvent::Kind::kForward, "", {}};
    e.key.keysym = keysym;
    e.key.keycode = keycode;
    e.key.state = 1u << 25;  // IBus's forward bit
    return e;
  }

  std::deque<Answer> answers;
  std::vector<plat::ImeEvent> later;
  std::vector<plat::ImeEvent> held;  // the awaited key's
  plat::KeyAnswer settle = plat::KeyAnswer::kAwaited;
  int awaitedAsked = 0;
  bool connected = true;
  std::vector<std::uint32_t> taken, takenCodes;
  std::vector<bool> focus;
  int resets = 0;
};

LRESULT MainProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The input translation on an offscreen window, fed as SDL's X11 driver
// feeds it: each key's raw event of the window system first, then SDL's
// key event and a press's text.
class KeyPath : public testing::Test {
 protected:
  void SetUp() override {
    plat::ResetMessageQueue();
    plat::ClearKeyStates();
    plat::SetClockSource(&clock_);
    ASSERT_TRUE(plat::RegisterWindowClass("ime-test", MainProc));
  }
  // own: with the scripted method as the platform's own (keysFromSdl: as
  // under SDL's Wayland driver, which sends no raw keys); else SDL's input
  // method (fcitx) or none.
  void Open(bool own, bool keysFromSdl = false) {
    if (own) {
      auto method = std::make_unique<ScriptedMethod>();
      method_ = method.get();
      plat::SetInputMethodForTest(std::move(method), keysFromSdl);
    }
    main_ = window_.Create("ime-test", "t", 320, 240, false, {});
    ASSERT_NE(main_, nullptr);
    edit_ = plat::CreateEditControl(main_, false, 800);
    plat::SetFocus(edit_);
    Pump();
  }
  void TearDown() override {
    window_.DestroyWindow();
    plat::UnregisterWindowClass("ime-test");
    plat::SetClockSource(nullptr);
    plat::SetInputMethodForTest(nullptr);
  }
  void Pump() {
    MSG m;
    while (plat::PeekMessage(&m, true)) {
      if (m.message == WM_KEYDOWN) {
        keyDowns_.push_back(static_cast<int>(m.wParam));
        seenAtKey_.push_back(plat::GetEditText(m.hwnd));
      }
      chars_ += m.message == WM_CHAR;
      plat::TranslateMessage(m);
      plat::DispatchMessage(m);
    }
  }
  // One key as X and SDL send it: keysym, X key code, the virtual key SDL's
  // event carries (0: none, an unknown key) and the text of the press.
  void Key(std::uint32_t keysym, std::uint32_t keycode, int vk, const std::string& text, bool press = true) {
    plat::RawKey raw;
    raw.press = press;
    raw.keysym = keysym;
    raw.keycode = keycode;
    raw.text = press ? text : "";
    plat::SimulateRawKey(raw);
    if (vk) plat::SimulateKey(vk, press);
    if (press && !text.empty()) plat::SimulateText(text);
  }
  void Tap(std::uint32_t keysym, std::uint32_t keycode, int vk, const std::string& text) {
    Key(keysym, keycode, vk, text, true);
    Key(keysym, keycode, vk, text, false);
  }
  // ibus-hangul's answer to a jamo key: the syllable grows in the preedit.
  void Compose(const char* syllable) { method_->answers.push_back({true, {ScriptedMethod::Preedit(U8(syllable))}}); }
  int Count(int vk) const {
    int n = 0;
    for (int k : keyDowns_) n += k == vk;
    return n;
  }

  plat::FakeClock clock_{1000};
  plat::GLWindow window_;
  HWND main_ = nullptr;
  HWND edit_ = nullptr;
  ScriptedMethod* method_ = nullptr;
  std::vector<int> keyDowns_;
  std::vector<std::string> seenAtKey_;
  std::size_t chars_ = 0;
};

}  // namespace

// 안 then Enter with ibus-hangul at its defaults: the syllable is committed,
// then Enter handed back; the line holds it when Enter acts, once.
TEST_F(KeyPath, AKeyHandedBackActsAfterTheSyllableItCommitted) {
  Open(true);
  Compose("ㅇ");
  Tap('d', 40, 'D', "d");
  Compose("아");
  Tap('k', 45, 'K', "k");
  Compose("안");
  Tap('s', 39, 'S', "s");
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "");
  EXPECT_EQ(plat::GetEditComposition(edit_), "안");
  EXPECT_TRUE(keyDowns_.empty());  // the input method used them

  method_->answers.push_back(
      {true, {ScriptedMethod::Preedit(""), ScriptedMethod::Commit(U8("안")), ScriptedMethod::Forward(kReturn, 36)}});
  Tap(kReturn, 36, VK_RETURN, "");
  Pump();
  ASSERT_EQ(keyDowns_, std::vector<int>{VK_RETURN});
  EXPECT_EQ(seenAtKey_[0], "안");
  EXPECT_EQ(plat::GetEditText(edit_), "안");
  EXPECT_EQ(plat::GetEditComposition(edit_), "");
  EXPECT_EQ(method_->taken, (std::vector<std::uint32_t>{'d', 'k', 's', kReturn}));
}

// BackSpace inside a syllable is the input method's (안 becomes 아); with
// nothing composed it is handed back and removes the last character once.
TEST_F(KeyPath, BackSpaceEditsTheSyllableOrIsHandedBackOnce) {
  Open(true);
  plat::SendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  Compose("안");
  Tap('s', 39, 'S', "s");
  method_->answers.push_back({true, {ScriptedMethod::Preedit(U8("아"))}});
  Tap(kBackSpace, 22, VK_BACK, "");
  Pump();
  EXPECT_EQ(Count(VK_BACK), 0);
  EXPECT_EQ(plat::GetEditText(edit_), "ab");
  EXPECT_EQ(plat::GetEditComposition(edit_), "아");

  // 녕 after it: ㄴ ends 아 in the preedit, ㅕ commits 아, ㅇ closes 녕.
  Compose("안");
  Tap('s', 39, 'S', "s");
  method_->answers.push_back({true, {ScriptedMethod::Commit(U8("아")), ScriptedMethod::Preedit(U8("녀"))}});
  Tap('u', 30, 'U', "u");
  Compose("녕");
  Tap('d', 40, 'D', "d");
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "ab아");
  EXPECT_EQ(plat::GetEditComposition(edit_), "녕");

  method_->answers.push_back({true, {ScriptedMethod::Commit(U8("녕")), ScriptedMethod::Preedit("")}});
  method_->answers.push_back({true, {ScriptedMethod::Forward(kBackSpace, 22)}});
  Tap(' ', 65, VK_SPACE, " ");  // 녕 committed, the space used up by the script
  Tap(kBackSpace, 22, VK_BACK, "");
  Pump();
  EXPECT_EQ(Count(VK_BACK), 1);
  EXPECT_EQ(plat::GetEditText(edit_), "ab아");
}

// A key the input method lets through (Latin mode, or use-event-forwarding
// off after a commit) acts once, after what it committed.
TEST_F(KeyPath, APassedKeyActsOnceAfterItsCommit) {
  Open(true);
  method_->answers.push_back({false, {}});  // Latin: a letter passes
  Tap('a', 38, 'A', "a");
  Compose("한");
  Tap('g', 42, 'G', "g");
  method_->answers.push_back({false, {ScriptedMethod::Commit(U8("한")), ScriptedMethod::Preedit("")}});
  Tap('1', 10, '1', "1");
  method_->answers.push_back({false, {}});
  Tap(kReturn, 36, VK_RETURN, "");
  Pump();
  EXPECT_EQ(keyDowns_, (std::vector<int>{'A', '1', VK_RETURN}));
  EXPECT_EQ(plat::GetEditText(edit_), "a한1");
  EXPECT_EQ(seenAtKey_.back(), "a한1");
}

// A handed-back key that is not the key taken is made from its symbol: its
// key message and its text; the taken key's own events go nowhere.
TEST_F(KeyPath, AnotherKeyHandedBackIsMadeFromItsSymbol) {
  Open(true);
  method_->answers.push_back({true, {ScriptedMethod::Forward('1', 10)}});
  Tap('q', 24, 'Q', "q");
  Pump();
  EXPECT_EQ(keyDowns_, std::vector<int>{'1'});
  EXPECT_EQ(plat::GetEditText(edit_), "1");
}

// A key without an edit, or an unknown key (SDL sends only its text), goes
// past the input method as it came.
TEST_F(KeyPath, KeysOutsideAnEditAndUnknownKeysPassAsTheyCame) {
  Open(true);
  Tap(0x0100c548, 200, 0, U8("안"));  // xdotool's Unicode key: no SDL key event
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "안");
  EXPECT_EQ(method_->taken, std::vector<std::uint32_t>{0x0100c548});
  plat::SetFocus(main_);
  method_->answers.push_back({true, {}});
  Tap(kReturn, 36, VK_RETURN, "");
  Pump();
  EXPECT_EQ(keyDowns_, std::vector<int>{VK_RETURN});
  EXPECT_EQ(method_->taken.size(), 1u);
}

// Leaving the edit commits the syllable into it once: the engine's own
// commit at the reset is not typed again; the method loses the focus.
TEST_F(KeyPath, LeavingTheEditCommitsTheSyllableOnce) {
  Open(true);
  Compose("말");
  Tap('a', 38, 'A', "a");
  Pump();
  plat::SetFocus(main_);
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "말");
  EXPECT_EQ(method_->resets, 1);
  EXPECT_EQ(method_->focus, (std::vector<bool>{true, false}));
  plat::SetFocus(edit_);
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "말");
}

// What the method sends between keys reaches the focused edit.
TEST_F(KeyPath, ALateCommitBetweenKeysIsTyped) {
  Open(true);
  method_->later = {ScriptedMethod::Commit(U8("가"))};
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "가");
}

// SDL's own input method (fcitx5-hangul) lets a key through first and
// commits the syllable after it: the line takes the syllable before the
// key, and the late commit is not typed again; Shift keeps the syllable.
TEST_F(KeyPath, SdlsInputMethodsSyllableGoesBeforeTheKeyItLetThrough) {
  Open(false);
  plat::SimulateComposition(U8("안"));
  Key(kShift, 50, VK_SHIFT, "");
  Pump();
  EXPECT_EQ(plat::GetEditComposition(edit_), "안");
  Key(kShift, 50, VK_SHIFT, "", false);
  const std::pair<const char*, const char*> syllableThenKey[] = {{"안", " "}, {"녕", "1"}};
  for (const auto& [syllable, key] : syllableThenKey) {
    plat::SimulateComposition(U8(syllable));
    Tap(key[0], 65, key[0] == ' ' ? VK_SPACE : '1', key);
    plat::SimulateText(U8(syllable));
    plat::SimulateComposition("");
  }
  plat::SimulateComposition(U8("요"));
  Tap(kReturn, 36, VK_RETURN, "");
  plat::SimulateText(U8("요"));  // right after Enter's key event: no text of Enter's
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "안 녕1요");
  EXPECT_EQ(seenAtKey_.back(), "안 녕1요");
}

// Without an input method every key acts as it came, once.
TEST_F(KeyPath, WithoutAnInputMethodKeysActOnce) {
  Open(false);
  Tap('a', 38, 'A', "a");
  Tap(kBackSpace, 22, VK_BACK, "");
  Tap('b', 56, 'B', "b");
  Tap(kReturn, 36, VK_RETURN, "");
  Pump();
  EXPECT_EQ(keyDowns_, (std::vector<int>{'A', VK_BACK, 'B', VK_RETURN}));
  EXPECT_EQ(plat::GetEditText(edit_), "b");
}

// While the method's answer to a key is still to come, nothing behind the
// key is read and the loop goes on (the queue runs dry, so frames are
// drawn); the answer acts in its place, then the keys behind it.
TEST_F(KeyPath, KeysBehindAKeyAwaitingTheMethodWaitAndKeepTheirOrder) {
  Open(true);
  method_->answers.push_back({true, {ScriptedMethod::Preedit(U8("ㅎ"))}, true});
  method_->answers.push_back({false, {ScriptedMethod::Commit(U8("ㅎ")), ScriptedMethod::Preedit("")}});
  Tap('g', 42, 'G', "g");
  Tap('1', 10, '1', "1");
  Pump();
  Pump();
  EXPECT_GE(method_->awaitedAsked, 1);
  EXPECT_EQ(method_->taken, std::vector<std::uint32_t>{'g'});
  EXPECT_TRUE(keyDowns_.empty());
  EXPECT_EQ(plat::GetEditComposition(edit_), "");

  method_->settle = plat::KeyAnswer::kUsed;
  Pump();
  EXPECT_EQ(method_->taken, (std::vector<std::uint32_t>{'g', '1'}));
  EXPECT_EQ(keyDowns_, std::vector<int>{'1'});
  EXPECT_EQ(seenAtKey_, std::vector<std::string>{"ㅎ"});
  EXPECT_EQ(plat::GetEditText(edit_), "ㅎ1");
}

// A key the method cannot answer (it stopped answering, or went away) acts
// as without it, once, after what it showed is committed; so does every
// key once the method no longer answers.
TEST_F(KeyPath, WhatTheMethodShowedIsCommittedWhenItStopsAnswering) {
  Open(true);
  Compose("한");
  Tap('g', 42, 'G', "g");
  method_->answers.push_back({true, {}, true});
  Tap('s', 39, 'S', "s");
  Pump();
  method_->settle = plat::KeyAnswer::kUnanswered;
  Pump();
  EXPECT_EQ(keyDowns_, std::vector<int>{'S'});
  EXPECT_EQ(seenAtKey_, std::vector<std::string>{"한"});
  EXPECT_EQ(plat::GetEditText(edit_), "한s");

  Compose("글");
  Tap('r', 27, 'R', "r");
  Pump();
  method_->connected = false;  // gone between keys
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "한s글");
  EXPECT_EQ(plat::GetEditComposition(edit_), "");
  Tap('a', 38, 'A', "a");
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "한s글a");
}

// The window losing the focus commits the shown syllable for every input
// method, as Tab does: the platform's own (which is reset and commits it
// after, as ibus-hangul does) and SDL's; the late commit is not typed again.
TEST_F(KeyPath, TheWindowLosingTheFocusCommitsTheShownSyllable) {
  Open(true);
  Compose("말");
  Tap('a', 38, 'A', "a");
  Pump();
  plat::SimulateWindowFocus(false);
  Pump();
  method_->later = {ScriptedMethod::Commit(U8("말")), ScriptedMethod::Preedit("")};
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "말");
  EXPECT_EQ(plat::GetEditComposition(edit_), "");
  EXPECT_EQ(method_->resets, 1);
  plat::SimulateWindowFocus(true);
  Pump();
  EXPECT_EQ(method_->focus, (std::vector<bool>{true, false, true}));

  window_.DestroyWindow();
  Open(false);
  plat::SimulateComposition(U8("글"));
  plat::SimulateWindowFocus(false);
  plat::SimulateText(U8("글"));
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "글");
}

// Under SDL's Wayland driver no raw key comes: SDL's key event, with the
// text behind it, is the key the method takes (the key symbol of its
// text, the X key code of its scan code).
TEST_F(KeyPath, WithoutRawKeysSdlsKeyEventsGoToTheMethod) {
  Open(true, true);
  Compose("한");
  plat::SimulateKey('G', true);
  plat::SimulateText("g");
  plat::SimulateKey('G', false);
  method_->answers.push_back(
      {true, {ScriptedMethod::Preedit(""), ScriptedMethod::Commit(U8("한")), ScriptedMethod::Forward(kReturn, 36)}});
  plat::SimulateKey(VK_RETURN, true);
  Pump();
  EXPECT_EQ(method_->taken, (std::vector<std::uint32_t>{'g', kReturn}));
  EXPECT_EQ(method_->takenCodes, (std::vector<std::uint32_t>{42, 36}));
  EXPECT_EQ(keyDowns_, std::vector<int>{VK_RETURN});
  EXPECT_EQ(seenAtKey_, std::vector<std::string>{"한"});
  method_->answers.push_back({false, {}});  // Latin: a letter passes with its text
  plat::SimulateKey('B', true);
  plat::SimulateText("b");
  Pump();
  EXPECT_EQ(plat::GetEditText(edit_), "한b");
}

// Text from outside is cut to what the field can still take before it is
// converted: 100,000 characters that code page 949 lacks take one pass
// (the frame's bound, 250 ms, holds in the sanitizer build on a loaded
// machine), and a commit or a composition of 100,000 syllables posts no
// more than the line's room.
TEST_F(KeyPath, TextFromOutsideIsBoundedBeforeItIsConverted) {
  Open(true);  // an 800-pixel line: 100 bytes
  std::string emoji;
  for (int i = 0; i < 100000; ++i) emoji += "\xf0\x9f\x98\x80";
  method_->later = {ScriptedMethod::Commit(emoji + U8("가"))};
  const auto start = std::chrono::steady_clock::now();
  Pump();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, 250);
  EXPECT_EQ(plat::GetEditText(edit_), "가");

  const std::string ga = U8("가");
  std::string syllables;
  for (int i = 0; i < 100000; ++i) syllables += ga;
  method_->later = {ScriptedMethod::Preedit(syllables)};
  Pump();
  EXPECT_EQ(plat::GetEditComposition(edit_).size(), 98u);
  chars_ = 0;
  method_->later = {ScriptedMethod::Commit(syllables)};
  Pump();
  EXPECT_EQ(chars_, 98u);
  EXPECT_EQ(plat::GetEditText(edit_).size(), 100u);
}

TEST(KeySymbols, TextAndVirtualKeys) {
  EXPECT_EQ(plat::KeysymText('a'), "a");
  EXPECT_EQ(plat::KeysymText(0xe9), "\xc3\xa9");
  EXPECT_EQ(plat::KeysymText(0x0100c548), U8("안"));
  EXPECT_EQ(plat::KeysymText(kReturn), "");
  EXPECT_EQ(plat::PressText('a', 1u << 2), "");  // Control held
  EXPECT_EQ(plat::PressText('A', 1u), "A");      // Shift held
  EXPECT_EQ(plat::VirtualKeyFromKeysym('q'), 'Q');
  EXPECT_EQ(plat::VirtualKeyFromKeysym(kReturn), VK_RETURN);
  EXPECT_EQ(plat::VirtualKeyFromKeysym(kBackSpace), VK_BACK);
  EXPECT_EQ(plat::VirtualKeyFromKeysym(0xffff), VK_DELETE);
  EXPECT_EQ(plat::VirtualKeyFromKeysym(0xff51), VK_LEFT);
  EXPECT_EQ(plat::VirtualKeyFromKeysym(0xffbe), VK_F1);
  EXPECT_EQ(plat::VirtualKeyFromKeysym(0x0100c548), 0);
}

// The daemon's address as libibus finds it: IBUS_ADDRESS, else the address
// file of this display while the daemon it names runs.
TEST(IbusAddress, FromTheVariableOrTheFileOfARunningDaemon) {
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return std::pair<std::string, bool>(v ? v : "", v != nullptr);
  };
  const auto put = [](const char* name, const std::pair<std::string, bool>& v) {
    if (v.second)
      setenv(name, v.first.c_str(), 1);
    else
      unsetenv(name);
  };
  const auto address = keep("IBUS_ADDRESS"), config = keep("XDG_CONFIG_HOME"), display = keep("DISPLAY");
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ibus_address_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "ibus" / "bus");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  setenv("DISPLAY", ":42.0", 1);
  unsetenv("IBUS_ADDRESS");
  EXPECT_EQ(plat::IbusClient::DaemonAddress(), "");

  std::string machine;
  std::ifstream("/etc/machine-id") >> machine;
  if (machine.empty()) std::ifstream("/var/lib/dbus/machine-id") >> machine;
  ASSERT_FALSE(machine.empty());
  const auto write = [&](long pid) {
    std::ofstream(dir / "ibus" / "bus" / (machine + "-unix-42"))
        << "# made by the test\nIBUS_ADDRESS=unix:abstract=/tmp/x,guid=1\nIBUS_DAEMON_PID=" << pid << "\n";
  };
  write(getpid());
  EXPECT_EQ(plat::IbusClient::DaemonAddress(), "unix:abstract=/tmp/x,guid=1");
  write(999999999);  // no such process: the daemon is gone
  EXPECT_EQ(plat::IbusClient::DaemonAddress(), "");
  setenv("IBUS_ADDRESS", "unix:path=/run/y", 1);
  EXPECT_EQ(plat::IbusClient::DaemonAddress(), "unix:path=/run/y");
  plat::IbusClient client;
  EXPECT_FALSE(client.Connect());  // nothing listens there
  EXPECT_FALSE(client.Connected());

  put("IBUS_ADDRESS", address);
  put("XDG_CONFIG_HOME", config);
  put("DISPLAY", display);
  std::filesystem::remove_all(dir);
}
