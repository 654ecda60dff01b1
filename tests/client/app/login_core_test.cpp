/*
 * Plays the login screens from the account panel to the choice of a character, with a test peer in
 * the place of the login server. A test sets up a screen through the login core's fields or a
 * built character list, sends clicks and keys along the main loop's path, and then reads the
 * frames that reach the peer. Server answers go the other way and are checked by the state,
 * prompts and message text they leave. The login core is a singleton, so the fixture starts its
 * screens before each test and releases them afterwards. Time comes from a fake clock, which lets
 * waits be checked to the millisecond.
 */
#include "client/app/login_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_login.h"
#include "platform/audio.h"
#include "platform/message_queue.h"
#include "tests/client/net/hub_fixture.h"

using hub_test::Body;

namespace {

gLoginCore& Login() { return gLoginCore::GetInstance(); }

// The login screens on a real context with the login server's peer.
class LoginTest : public hub_test::HubFixture {
 protected:
  // The base fixture goes up first and comes down last, so the login screens are created and
  // released while it is still in place.
  void SetUp() override {
    HubFixture::SetUp();
    UseLoginScreens();
    Login().Start();
    ConnectLogin();
  }
  void TearDown() override {
    Login().ReleaseUI();
    HubFixture::TearDown();
  }

  // A message on the main loop's road: the login core looks first, then the
  // window procedure has it (the mouse stores the pointer there).
  int Send(UINT message, int x = 0, int y = 0, HWND target = nullptr, WPARAM wParam = 0) {
    const MSG m{target ? target : window_, message, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), 0};
    // A message the login core consumes stops here and never reaches the window procedure, just as
    // in the main loop. The result is returned so that a test can tell the two cases apart.
    const int consumed = Login().PreTransMsg(m);
    if (!consumed) {
      plat::TranslateMessage(m);
      plat::DispatchMessage(m);
    }
    return consumed;
  }
  int Key(HWND target, int vk) { return Send(WM_KEYDOWN, 0, 0, target, static_cast<WPARAM>(vk)); }
  // Moves first: a press is tested where the move before it left the pointer.
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  // The number is the next one to be used and starts at 1, so subtracting one gives 0 while
  // nothing has been sent.
  std::uint32_t Sent() const { return Hub().LoginConnection().NextSequence() - 1; }
  test_peer::Frame Read() {
    auto frame = loginPeer_->ReadFrame(5000, Idle());
    EXPECT_TRUE(frame);
    // A missing frame fails the test but gives back an empty one, so the caller's own checks can
    // run without touching an empty optional.
    return frame ? *frame : test_peer::Frame{};
  }

  // A character list of (slot, class, name) records.
  struct Character {
    std::uint16_t slot;
    std::uint32_t classId;
    std::string name;
  };
  // Fills the same block a server answer would carry and hands it to the login core directly, so
  // no frame is exchanged and Sent() stays at 0.
  static void SetCharacters(const std::vector<Character>& characters) {
    using R = gLoginMsg::CharacterListRep;
    // The braces zero the block, so records past the count are empty.
    gLoginCore::CharacterList block{};
    gBodyWriter w(block.data(), block.size());
    w.U16(R::kCount, static_cast<std::uint16_t>(characters.size()));
    for (std::size_t k = 0; k < characters.size(); ++k) {
      // Records follow each other at a fixed size, and the field offsets count from the start of
      // the record.
      const std::size_t at = R::kRecords + k * R::kRecordSize;
      w.U16(at + R::kSlot, characters[k].slot);
      w.Text(at + R::kName, R::kNameField, characters[k].name);
      w.U32(at + R::kClass, characters[k].classId);
    }
    Login().SetCharacterList(block);
    Login().SetState(gLoginCore::kCharacterSelect);
  }
};

// Card centres and button centres of the screens.
constexpr int kCardY = 300;
// Cards are 182.6 apart and the sum is cut to whole pixels: cards 0 to 3 give 125, 307, 490 and
// 672.
int CardX(int card) { return static_cast<int>(39 + 182.6 * card + 86); }
constexpr int kOkX = 710, kOkY = 539, kCancelY = 574, kNewX = 90;

}  // namespace

TEST_F(LoginTest, EnterAndTabMoveTheFocusOnTheLoginPanel) {
  gLoginCore& l = Login();
  HWND account = l.m_accountField.m_hWnd, password = l.m_passwordField.m_hWnd;
  const struct {
    HWND from;
    int vk;
    int consumed;
    HWND to;
  } cases[] = {{account, VK_RETURN, 1, password}, {account, VK_TAB, 1, password},   {password, VK_TAB, 1, account},
               {window_, VK_TAB, 1, account},     {window_, VK_RETURN, 0, window_}, {window_, 'A', 0, window_}};
  for (const auto& c : cases) {
    plat::SetFocus(c.from);
    EXPECT_EQ(Key(c.from, c.vk), c.consumed) << c.vk;
    EXPECT_EQ(plat::GetFocus(), c.to) << c.vk;
  }
  // Moving between the fields, even by return in the account field, sends nothing.
  EXPECT_EQ(Sent(), 0u);

  l.m_accountField.SetText("tester");
  l.m_passwordField.SetText("test1234");
  plat::SetFocus(password);
  // Return in the password field is the key that sends the login, and it takes the focus away from
  // that field.
  EXPECT_EQ(Key(password, VK_RETURN), 1);
  EXPECT_EQ(Read().id, gLoginMsg::VP_PLAYERIN_ASK);
  EXPECT_NE(plat::GetFocus(), password);
  EXPECT_EQ(l.m_passwordField.GetText(), "test1234");  // the field keeps it until the logout
}

TEST_F(LoginTest, AnEmptyAccountReconnectsOnceAndThenGivesUp) {
  Login().m_passwordField.SetText("test1234");
  Login().TryLogin();
  // The peer first sees its connection end and then accepts a second one: this is the single
  // reconnection. The account is still empty after it, so the attempt ends with the text below,
  // which asks the user to try connecting again.
  EXPECT_TRUE(loginPeer_->WaitForEnd(5000, Idle()));
  EXPECT_TRUE(loginServer_.Accept(5000, Idle()));
  EXPECT_STREQ(Login().m_messageText, "계정 접속 실패, 접속을 다시 시도하세요.");
  EXPECT_EQ(Sent(), 0u);
}

namespace {

// Notes the status line at each sleep: the reconnection's wait comes
// between the two attempts.
class NotingClock : public plat::FakeClock {
 public:
  using plat::FakeClock::FakeClock;
  void SleepMs(std::uint32_t ms) override {
    // The line is noted before the sleep, while it still shows the result of the first attempt;
    // the second attempt replaces it.
    lines.push_back(Login().m_messageText);
    plat::FakeClock::SleepMs(ms);
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(LoginTest, AnUnreachableServerFailsTheFirstAttemptAndTheReconnectedOne) {
  Hub().LoginConnection().Close();
  // Nothing listens on this port, so both connection attempts fail.
  Hub().SetLoginPort(test_peer::UnusedPort());
  NotingClock clock(50000);
  plat::SetClockSource(&clock);
  Login().m_accountField.SetText("tester");
  Login().m_passwordField.SetText("test1234");
  Login().TryLogin();
  // One sleep means one reconnection. During it the line says that connecting to the login server
  // failed, and the final text appears after the second failure.
  ASSERT_EQ(clock.lines.size(), 1u);
  EXPECT_EQ(clock.lines[0], "로그인 서버 접속에 실패했습니다.");
  // The wait between the attempts is 500 ms: 50000 + 500.
  EXPECT_EQ(clock.NowMs(), 50500u);
  EXPECT_STREQ(Login().m_messageText, "계정 접속 실패, 접속을 다시 시도하세요.");
}

TEST_F(LoginTest, AnAccountLoggedInElsewhereIsAskedAboutAndTheLeftButtonEndsTheOtherLogin) {
  using R = gLoginMsg::PlayerInRep;
  SendToClient(gLoginMsg::VP_PLAYERIN_REP, Body(R::kSize, [](gBodyWriter& w) {
                 w.U32(R::kResult, R::kAlreadyLoggedIn);
                 w.Text(R::kText, R::kTextField, "이미 접속중인 계정입니다.");
               }));
  // The answer alone opens the prompt; nothing is sent until a button is chosen.
  ASSERT_EQ(Login().m_disconnectPrompt, 1);
  Login().m_accountField.SetText("a-very-long-account-name");
  Click(450, 310);  // between the buttons: undecided
  EXPECT_EQ(Login().m_disconnectPrompt, 1);
  Click(309, 310);
  EXPECT_EQ(Login().m_disconnectPrompt, 0);
  const test_peer::Frame ask = Read();
  EXPECT_EQ(ask.id, gLoginMsg::VP_DISCONNECTLOGIN_ASK);
  // The name has a field of 20 bytes, one of them for the terminator, so the 24 characters are cut
  // to the first 19.
  ASSERT_EQ(ask.payload.size(), 20u);
  EXPECT_EQ(gBodyReader(ask.payload.data(), 20).Text(0), "a-very-long-account");
}

TEST_F(LoginTest, TheLogoutLeavesAnEmptyPanelAndTheKeepAliveRunning) {
  gLoginCore& l = Login();
  l.SetState(gLoginCore::kServers);
  l.m_accountField.SetText("tester");
  l.m_passwordField.SetText("test1234");
  l.SendLogout();
  const test_peer::Frame logout = Read();
  EXPECT_EQ(logout.id, gLoginMsg::VP_LOGOUT_ASK);
  // The request carries two zero bytes, and the connection is closed after it.
  EXPECT_EQ(logout.payload, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_TRUE(loginPeer_->WaitForEnd(5000, Idle()));
  EXPECT_EQ(l.GetState(), gLoginCore::kLoginPanel);
  EXPECT_EQ(l.m_accountField.GetText(), "");
  EXPECT_EQ(l.m_passwordField.GetText(), "");
  EXPECT_EQ(plat::GetFocus(), l.m_accountField.m_hWnd);

  // Cleared first, so that a 1 further down can come from nothing but the keep-alive after 30
  // seconds, which finds the connection closed and reports it.
  l.m_messageShown = 0;
  clock_.Advance(30000);
  Pump();
  EXPECT_EQ(l.m_messageShown, 1);
  EXPECT_STREQ(l.m_messageText, "로그인 서버 접속에 실패했습니다.");
}

TEST_F(LoginTest, TheTitleMusicStartsOnceARun) {
  plat::UseLoopbackAudio(true);
  gSoundCtrl::GetInstance().Init(0);
  // The flag is global and outlasts a single test, so it is put back to make this the first start
  // of a run.
  gTitleMusicStarted = 0;
  Login().CreateMusicPlayer();
  Send(WM_MOUSEMOVE, 1, 1);
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  // Entering the world stops it; the screens of the return do not start it.
  Login().ReleaseUI();
  EXPECT_FALSE(CSoundOgg::IsPlaying());
  Login().Start();
  Send(WM_MOUSEMOVE, 2, 2);
  EXPECT_FALSE(CSoundOgg::IsPlaying());
  // The login core shuts down before the sound control it plays through.
  Login().Shutdown();
  gSoundCtrl::GetInstance().Shutdown();
}

// The arguments are left, top, width and height: 10, 20, 30, 30 ends at 40 and 50. Points on those
// four lines are outside, (11, 21) and (39, 49) are the corners still inside.
TEST_F(LoginTest, ThePointerOnARectanglesEdgeIsOutside) {
  const struct {
    int x, y;
    bool over;
  } cases[] = {{10, 30, false}, {40, 30, false}, {25, 20, false}, {25, 50, false}, {11, 21, true}, {39, 49, true}};
  for (const auto& c : cases) {
    Send(WM_MOUSEMOVE, c.x, c.y);
    EXPECT_EQ(Login().IsOver(10, 20, 30, 30), c.over) << c.x << "," << c.y;
  }
}

TEST_F(LoginTest, TheHighlightStaysWhileTheButtonIsHeldExceptOnTheCreationScreen) {
  for (int state : {gLoginCore::kLoginPanel, gLoginCore::kCharacterSelect, gLoginCore::kCharacterCreate}) {
    Login().SetState(state);
    Send(WM_MOUSEMOVE, kOkX, kOkY);
    // No release follows in this loop, so the moves below happen with the OK button still held.
    Send(WM_LBUTTONDOWN, kOkX, kOkY);
    ASSERT_EQ(Login().m_buttonState, gLoginCore::kOkPressed) << state;
    Send(WM_MOUSEMOVE, kOkX, kCancelY);
    Send(WM_MOUSEMOVE, kOkX, kCancelY);
    // The lower button of the pair is the exit on the login panel and cancel on the other two
    // screens.
    const int lit = state == gLoginCore::kLoginPanel ? gLoginCore::kExitLit : gLoginCore::kCancelLit;
    EXPECT_EQ(Login().m_buttonState, state == gLoginCore::kCharacterCreate ? lit : gLoginCore::kOkPressed) << state;
    Login().IsReleased(0, 0, 0, 0);
  }
}

TEST_F(LoginTest, AServerUpToTheAccountsGradeCanBeChosen) {
  gLoginCore& l = Login();
  l.SetState(gLoginCore::kServers);
  l.m_accountGrade = 2;
  l.m_serverNames = {"a", "b", "c", "d"};
  l.m_serverIds = {101, 102, 103, 104};
  l.m_serverLoads = {20, 20, 100, 20};
  l.m_serverOpen = {1, 1, 1, 0};
  l.m_serverMinGrades = {2, 3, 0, 0};
  // Just the first server passes every test. The second asks for grade 3 while the account has 2,
  // the third is at load 100 and the fourth is not open.
  const bool selectable[] = {true, false, false, false};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(l.IsServerSelectable(i), selectable[i]) << i;
  // An index past the end of the lists is answered with false.
  EXPECT_FALSE(l.IsServerSelectable(4));

  Click(550, 227);  // row 1: its grade is above
  // -1 stands for no choice; the refused row leaves it as it was.
  EXPECT_EQ(l.m_selectedServer, -1);
  EXPECT_EQ(Sent(), 0u);
  Click(550, 197);  // row 0
  EXPECT_EQ(l.m_selectedServer, 0);
  // One click sends two requests in this order, the choice of the server and then the question for
  // its characters.
  const test_peer::Frame select = Read(), list = Read();
  EXPECT_EQ(select.id, gLoginMsg::VP_SELECTMAPSERVER_ASK);
  EXPECT_EQ(list.id, gLoginMsg::VP_CHARACTERLIST_ASK);
  // The server's id, 101, goes out as four bytes with the lowest first.
  EXPECT_EQ(list.payload, (std::vector<std::uint8_t>{101, 0, 0, 0}));
}

TEST_F(LoginTest, APressOnOneGroupAndAReleaseOnAnotherSendTheFirst) {
  gLoginCore& l = Login();
  l.SetState(gLoginCore::kServerGroups);
  l.m_groupNames = {"a", "b", "closed"};
  l.m_groupIds = {40, 41, 42};
  l.m_groupStates = {1, 1, 0};
  Send(WM_MOUSEMOVE, 400, 254);
  Send(WM_LBUTTONDOWN, 400, 254);
  Send(WM_MOUSEMOVE, 400, 284);
  // The press chose the group in the first row, and the release 30 pixels lower, over the second,
  // does not change that: the id sent is 40.
  Send(WM_LBUTTONUP, 400, 284);
  const test_peer::Frame select = Read();
  EXPECT_EQ(select.id, gLoginMsg::VP_SELECTDBSERVER_ASK);
  EXPECT_EQ(select.payload, (std::vector<std::uint8_t>{40, 0}));

  Click(400, 314);  // a closed group cannot be chosen
  EXPECT_EQ(l.m_selectedGroup, 0);
  l.m_selectedGroup = 7;  // outside the list: nothing is sent
  // The index is checked again when sending, so a stale choice beyond the three groups adds
  // nothing to the one request already counted.
  l.SendSelectDBServer();
  EXPECT_EQ(Sent(), 1u);
}

TEST_F(LoginTest, ANewCharacterTakesTheLowestFreeSlotAndANameOfAtMost16Bytes) {
  gLoginCore& l = Login();
  // Slots 2 and 3 are taken, so the new character is expected in slot 1, not after the last one.
  SetCharacters({{2, 1, "둘"}, {3, 2, "셋"}});
  Click(kNewX, kOkY);
  ASSERT_EQ(l.GetState(), gLoginCore::kCharacterCreate);
  l.m_nameField.SetText("0123456789abcdef");
  l.SendAddCharacter();  // no class chosen yet
  // The name is valid here, so the missing class alone holds the request back.
  EXPECT_EQ(Sent(), 0u);
  Click(CardX(3), kCardY);  // the cleric cannot be chosen
  EXPECT_EQ(l.m_chosenClass, -1);
  Click(CardX(1), kCardY);
  EXPECT_EQ(l.m_chosenClass, 1);

  // This is 17 bytes, one more than allowed. The message gives the limit as 16 Latin or 8 Hangul
  // characters, since a syllable takes two bytes.
  l.m_nameField.SetText("0123456789abcdefg");
  Click(kOkX, kOkY);
  EXPECT_EQ(Sent(), 0u);
  EXPECT_STREQ(l.m_messageText, "아이디는 영문 16이하, 한글 8이하입니다.");
  Click(400, 310);  // the message's ok button
  EXPECT_EQ(l.m_messageShown, 0);

  l.m_nameField.SetText("0123456789abcdef");
  plat::SetFocus(l.m_nameField.m_hWnd);
  // Return in the name field sends the request just as the OK button does.
  Key(l.m_nameField.m_hWnd, VK_RETURN);
  const test_peer::Frame add = Read();
  EXPECT_EQ(add.id, gLoginMsg::VP_ADDCHARACTER_ASK);
  const gBodyReader body(add.payload.data(), add.payload.size());
  // The 24 bytes are 2 for the slot, 20 for the name and 2 for the class.
  EXPECT_EQ(add.payload.size(), 24u);
  EXPECT_EQ(body.U16(0), 1);
  EXPECT_EQ(body.Text(2, 20), "0123456789abcdef");
  // The class is sent counting from 1, so the card with index 1 goes out as 2.
  EXPECT_EQ(body.U16(22), 2);
}

// The list that follows a creation is a new list: its first card is the
// selected one, whichever card was selected before and wherever the new
// character went.
TEST_F(LoginTest, TheListAfterACreationSelectsTheFirstCard) {
  gLoginCore& l = Login();
  // A chosen server is set up because the client asks for that server and its list again once the
  // creation has succeeded.
  l.m_serverIds = {7};
  l.m_selectedServer = 0;
  SetCharacters({{1, 1, "하나"}, {2, 2, "둘"}});
  Click(CardX(1), kCardY);
  ASSERT_EQ(l.m_selectedCard, 1);
  Click(kNewX, kOkY);
  // On the creation screen the same card positions choose a class, so this click does not select a
  // character.
  Click(CardX(0), kCardY);
  l.m_nameField.SetText("셋");
  Click(kOkX, kOkY);
  const test_peer::Frame add = Read();
  ASSERT_EQ(add.id, gLoginMsg::VP_ADDCHARACTER_ASK);
  // Slots 1 and 2 are in use, which makes 3 the lowest free one.
  EXPECT_EQ(gBodyReader(add.payload.data(), add.payload.size()).U16(0), 3);

  // A single byte of 1 reports success, and the client answers it with the two requests read next.
  SendToClient(gLoginMsg::VP_ADDCHARACTER_REP, {1});
  EXPECT_EQ(Read().id, gLoginMsg::VP_SELECTMAPSERVER_ASK);
  EXPECT_EQ(Read().id, gLoginMsg::VP_CHARACTERLIST_ASK);
  using R = gLoginMsg::CharacterListRep;
  SendToClient(gLoginMsg::VP_CHARACTERLIST_REP, Body(R::kSize, [](gBodyWriter& w) {
                 w.U16(R::kCount, 3);
                 const char* names[] = {"하나", "둘", "셋"};
                 for (std::uint16_t k = 0; k < 3; ++k) {
                   const std::size_t at = R::kRecords + k * R::kRecordSize;
                   w.U16(at + R::kSlot, static_cast<std::uint16_t>(k + 1));
                   w.Text(at + R::kName, R::kNameField, names[k]);
                   w.U32(at + R::kClass, 1);
                 }
               }));
  EXPECT_EQ(l.GetState(), gLoginCore::kCharacterSelect);
  // Card 1 was selected before the creation, so 0 shows that the new list resets the choice.
  EXPECT_EQ(l.m_selectedCard, 0);
  Click(kOkX, kOkY);
  const test_peer::Frame select = Read();
  EXPECT_EQ(select.id, gLoginMsg::VP_SELECTCHARACTER_ASK);
  // The name sent confirms that the reset choice is the one OK uses, not just the one displayed.
  EXPECT_EQ(gBodyReader(select.payload.data(), select.payload.size()).Text(0), "하나");
}

TEST_F(LoginTest, WithFourCharactersNewDoesNothing) {
  // All four slots are filled, so there is none to give to a new character and the screen does not
  // change.
  SetCharacters({{1, 1, "a"}, {2, 1, "b"}, {3, 1, "c"}, {4, 1, "d"}});
  Click(kNewX, kOkY);
  EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
}

TEST_F(LoginTest, CardsTakeTheSlotOfTheirRecordAndAnEmptyCardKeepsTheSelection) {
  gLoginCore& l = Login();
  // Slots count from 1 and cards from 0: the records land on cards 1 and 2, and slot 7 has no
  // card.
  SetCharacters({{2, 1, "둘"}, {3, 2, "셋"}, {7, 1, "nowhere"}});
  // The first card is selected even though it is empty, which is why OK has to check for a record.
  EXPECT_EQ(l.m_selectedCard, 0);
  Click(kOkX, kOkY);  // no record in the first slot: nothing is sent
  EXPECT_EQ(Sent(), 0u);
  EXPECT_EQ(l.m_waitingForGameServer, 0);
  Click(CardX(2), kCardY);
  EXPECT_EQ(l.m_selectedCard, 2);
  Click(CardX(3), kCardY);  // empty
  EXPECT_EQ(l.m_selectedCard, 2);

  Click(kOkX, kOkY);
  const test_peer::Frame select = Read();
  EXPECT_EQ(select.id, gLoginMsg::VP_SELECTCHARACTER_ASK);
  EXPECT_EQ(select.payload.size(), 21u);
  EXPECT_EQ(gBodyReader(select.payload.data(), 21).Text(0), "셋");
  EXPECT_EQ(l.m_characterName, "셋");
  EXPECT_EQ(l.m_waitingForGameServer, 1);
}

TEST_F(LoginTest, CancellingTheConnectingBoxMakesTheGameServerAnswerConnectNowhere) {
  gLoginCore& l = Login();
  SetCharacters({{1, 1, "용사"}});
  Send(WM_MOUSEMOVE, CardX(0), kCardY);
  // A double click on a card selects it and asks for it at once, without OK.
  Send(WM_LBUTTONDBLCLK, CardX(0), kCardY);
  ASSERT_EQ(l.m_waitingForGameServer, 1);
  // The selection request is taken off the stream before the box is cancelled.
  Read();
  Click(400, 310);  // the box's cancel button
  EXPECT_EQ(l.m_waitingForGameServer, 0);
  using R = gLoginMsg::GameServerRep;
  SendToClient(gLoginMsg::VP_GAMESERVER_REP, Body(R::kSize, [this](gBodyWriter& w) {
                 w.Text(R::kAddress, R::kAddressField, "127.0.0.1");
                 // The port belongs to a listening server, so a connection would succeed if the
                 // client tried one. The socket staying 0 shows that the late answer was ignored.
                 w.U16(R::kPort, gameServer_.Port());
                 w.Text(R::kMapName, R::kMapNameField, "field.map");
                 w.U8(R::kOk, 1);
               }));
  EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
}

TEST_F(LoginTest, DeletingAsksFirstAndSendsTheSelectedName) {
  gLoginCore& l = Login();
  SetCharacters({{1, 1, "용사"}, {2, 2, "마법사"}});
  Click(CardX(1), kCardY);
  // The delete button sits below the new button, in the same column, and opens a prompt before
  // anything is sent.
  Click(kNewX, kCancelY);
  ASSERT_EQ(l.m_deletePrompt, 1);
  Click(490, 310);  // the right button: no
  EXPECT_EQ(l.m_deletePrompt, 0);
  EXPECT_EQ(Sent(), 0u);
  // Having been refused once, the prompt must open again for the same card, and this time the left
  // button confirms.
  Click(kNewX, kCancelY);
  Click(309, 310);
  EXPECT_EQ(l.m_deletePrompt, 0);
  const test_peer::Frame del = Read();
  EXPECT_EQ(del.id, gLoginMsg::VP_DELETECHARACTER_ASK);
  EXPECT_EQ(gBodyReader(del.payload.data(), del.payload.size()).Text(0), "마법사");
}

// The card of a class above 3 is refused with a message, by a double click
// or by OK; the screen stays and another card may still be chosen.
TEST_F(LoginTest, SelectingAClassAboveThreeIsRefusedWithAMessage) {
  gLoginCore& l = Login();
  // The refused card comes first and is therefore selected, so both the double click and the OK
  // that follows hit class 4.
  SetCharacters({{1, 4, "성직자"}, {2, 1, "용사"}});
  Send(WM_MOUSEMOVE, CardX(0), kCardY);
  Send(WM_LBUTTONDBLCLK, CardX(0), kCardY);
  Click(kOkX, kOkY);
  EXPECT_STREQ(l.m_messageText, "궁수, 성직자 사용불가");
  EXPECT_EQ(l.m_messageShown, 1);
  EXPECT_EQ(l.m_waitingForGameServer, 0);
  EXPECT_EQ(l.GetState(), gLoginCore::kCharacterSelect);
  EXPECT_EQ(Sent(), 0u);

  // The refusal message was not dismissed beforehand, and the other card can be chosen all the
  // same.
  Click(CardX(1), kCardY);
  Click(kOkX, kOkY);
  EXPECT_EQ(l.m_waitingForGameServer, 1);
  const test_peer::Frame select = Read();
  EXPECT_EQ(select.id, gLoginMsg::VP_SELECTCHARACTER_ASK);
  EXPECT_EQ(gBodyReader(select.payload.data(), select.payload.size()).Text(0), "용사");
}

TEST_F(LoginTest, TheMessageIsCutAt63BytesOnACharacterBoundary) {
  const std::string ascii(70, 'a');
  const std::string korean = std::string(62, 'a') + "한";  // the syllable would pass byte 63
  const struct {
    std::string text;
    std::size_t kept;
  } cases[] = {{"", 0}, {ascii, 63}, {korean, 62}, {std::string(61, 'a') + "한", 63}};
  for (const auto& c : cases) {
    // The result counts the terminator too, so the empty text gives 1 and the longest 64. Even an
    // empty text shows the message box.
    EXPECT_EQ(Login().ShowMessage(c.text), static_cast<int>(c.kept + 1));
    EXPECT_EQ(std::string(Login().m_messageText), c.text.substr(0, c.kept));
    EXPECT_EQ(Login().m_messageShown, 1);
  }
}

TEST_F(LoginTest, TheLogoWaitsItsStepsAndItsHoldOnTheClock) {
  const std::uint32_t before = clock_.NowMs();
  Login().ShowLogo();
  // 128 steps of 5 ms are 640 ms, and the hold adds 2000, so the call takes 2640 ms.
  EXPECT_EQ(clock_.NowMs() - before, 128u * 5 + 2000);
}

// What runs while the logo holds takes its time from the hold, which lasts
// 2 s in all unless the work takes longer.
TEST_F(LoginTest, WorkWhileTheLogoHoldsShortensTheHold) {
  for (const std::uint32_t work : {0u, 300u, 1999u, 2000u, 2500u}) {
    const std::uint32_t before = clock_.NowMs();
    std::uint32_t stepsBefore = 0;
    Login().ShowLogo([&] {
      // Taken as the first thing in the callback, this shows that the work starts after all the
      // steps and before the hold is waited out.
      stepsBefore = clock_.NowMs() - before;
      clock_.Advance(work);
    });
    EXPECT_EQ(stepsBefore, 128u * 5) << work;
    // Work of 300 ms leaves 1700 to wait, 2640 in all; work of 2500 ms leaves nothing to wait and
    // makes it 3140.
    EXPECT_EQ(clock_.NowMs() - before, 128u * 5 + std::max(work, 2000u)) << work;
  }
}
