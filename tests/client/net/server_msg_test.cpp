/*
 * Checks how the client's hub takes part in the login and game protocols, with the test itself
 * playing both servers over loopback sockets. A frame written by the test's peer is pumped through
 * the client's socket events into the hub, and its effect is read from the login core, the system
 * lines, the post queue or the recorded message boxes. Some tests skip the socket and hand a body
 * straight to the dispatcher. The client objects are process-wide singletons, so a loop over cases
 * must put back what the previous case left. Two times are steered separately: `clock_` drives
 * timers, while `frameStartMs` drives the post queue and the keep-alive stamp.
 */
#include "client/net/server_msg.h"
#include "client/app/app_shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "client/app/app_wiring.h"
#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/crypt.h"
#include "client/core/registry.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/async_socket.h"
#include "platform/log_output.h"
#include "tests/client/net/hub_fixture.h"
#include "tools/sample_data/sample_data.h"

using hub_test::Body;

namespace {

// The same object serves each case in a loop, so fields such as `m_messageText` keep an earlier
// case's value until they are cleared.
gLoginCore& Login() { return gLoginCore::GetInstance(); }
// These lines accumulate within a test, so the counts checked below are totals and not the lines
// of the last step.
const std::vector<gUIStringList::Line>& SystemLines() { return gUIWinCtrl::GetInstance().GetSystemLines().Lines(); }

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return gBodyReader(b.data(), b.size()).U32(at);
}

// Login message 27.
std::vector<std::uint8_t> GameServerRep(const std::string& address, std::uint16_t port, const std::string& map,
                                        std::uint8_t ok, std::uint32_t code) {
  using R = gLoginMsg::GameServerRep;
  // Fields go in at the offsets the message type itself declares, so a change of layout there
  // moves the test data along with the client's reader.
  return Body(R::kSize, [&](gBodyWriter& w) {
    w.Text(R::kAddress, R::kAddressField, address);
    w.U16(R::kPort, port);
    w.Text(R::kMapName, R::kMapNameField, map);
    w.U8(R::kOk, ok);
    w.U32(R::kServerCode, code);
  });
}

// A frame that fails the client's checksum test.
std::vector<std::uint8_t> BadFrame() {
  // The header is ten bytes: length at 0, id at 2, sequence at 4 and checksum at 8. Flipping one
  // bit of byte 8 leaves length and payload whole, so the frame arrives complete and only its
  // checksum disagrees.
  auto frame = test_peer::BuildFrame(100, 1, "abcd", 4);
  frame[8] ^= 0x01;
  return frame;
}

class HubTest : public hub_test::HubFixture {
 protected:
  // Names the port the fixture listens on, so a client that accepts this answer connects to where
  // AcceptGame waits. The tests expect server index 2 from the default code.
  std::vector<std::uint8_t> GameServerHere(std::uint32_t code = 10305) {
    return GameServerRep("127.0.0.1", gameServer_.Port(), "field.map", 1, code);
  }
};

}  // namespace

// The whole start: the window's creation opens the login connection, whose
// connect starts the keep-alive on the application window.
TEST_F(HubTest, TheClientConnectsAtStartUpAndKeepsTheLoginConnectionAlive) {
  testing_support::UseDataRootIn(dir_);
  ASSERT_TRUE(sample_data::WriteSampleData(dir_ / "Data"));
  new CRegistry;
  ASSERT_EQ(gAppShell::GetInstance().CreateGLWindow(kWindowTitle, 800, 600, 32, 1), 1);
  // ConnectLogin is not used here because the window creation above has already started the
  // connection; the test only accepts it.
  loginPeer_ = loginServer_.Accept(5000, Idle());
  ASSERT_TRUE(loginPeer_);
  const LoginSocket& login = Hub().LoginConnection();
  EXPECT_EQ(login.GetWindow(), gWinGL::GetInstance().GetWindow());
  // The clock may move only after the connect events have been handled, since the keep-alive
  // period starts with them. Advancing sooner would shift the 30,000 ms boundary tested next.
  ASSERT_TRUE(PumpUntil([&login] { return login.LastEvent() == plat::FD_WRITE; }));

  // One millisecond short of the period. A next sequence of 1 means that no frame has gone out on
  // this connection yet.
  clock_.Advance(29999);
  Pump();
  EXPECT_EQ(login.NextSequence(), 1u);
  // The stamp in the payload is the frame time and not the timer's clock, so two unrelated values
  // are used. The second is also reached by a full period, which shows that the timer repeats.
  for (std::uint32_t stamp : {123456u, 654321u}) {
    frameStartMs = stamp;
    // The first pass adds the missing millisecond, 29,999 + 1 = 30,000; the second waits a whole
    // period more.
    clock_.Advance(stamp == 123456u ? 1 : 30000);
    Pump();
    const auto alive = loginPeer_->ReadFrame(5000, Idle());
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->id, gLoginMsg::VP_ALIVE_ASK);
    EXPECT_EQ(alive->payload.size(), 4u);
    EXPECT_EQ(U32(alive->payload, 0), stamp);
  }
}

// Runs without the hub fixture, as nothing connects here. The setting has to be checked before the
// command line is parsed, because the parsed address then takes its place in the shared hub.
TEST(HubAddress, TheSettingGivesTheLoginAddressAndTheCommandLineReplacesIt) {
  testing_support::TempDir dir;
  plat::SettingsStore(testing_support::UseSettingsIn(dir, true)).SetString("LoginServerAddress", "10.1.2.3");
  gServerMsg& hub = gServerMsg::GetInstance();
  EXPECT_EQ(hub.LoginAddress(), "10.1.2.3");
  // The setting holds an address and no port, so the port is the one used when nothing else gives
  // it.
  EXPECT_EQ(hub.LoginPort(), 2010);
  ASSERT_EQ(gAppShell::GetInstance().ParseCommandLine("-start -ip:192.168.0.9 -port:4000"), 1);
  EXPECT_EQ(hub.LoginAddress(), "192.168.0.9");
  EXPECT_EQ(hub.LoginPort(), 4000);
}

TEST_F(HubTest, TheLoginRequestCarriesThePasswordEncipheredUnderTheAccount) {
  struct Case {
    std::string account, password;
    bool sent;
  };
  // A password of 1 or 16 characters gives 32 bytes of cipher text, and 17 characters give 48. The
  // cipher text starts at offset 22 of a 68-byte body: 22 + 32 = 54 fits, while 22 + 48 = 70 runs
  // past the end.
  const Case cases[] = {
      {"hero", "p", true},
      {"hero", "0123456789abcdef", true},
      {"a-very-long-account-name", "secret", true},  // the account field keeps 19 bytes
      {"hero", "0123456789abcdefg", false},          // 48 bytes of cipher text do not fit
      {"hero", "", false},
      {"", "secret", false},
  };
  ConnectLogin();
  for (const Case& c : cases) {
    // A refused login must not use up a sequence number, so the counter is compared with its value
    // before the call. That also proves nothing was sent without waiting for a frame that never
    // comes.
    const std::uint32_t before = Hub().LoginConnection().NextSequence();
    EXPECT_EQ(Hub().SendPlayerInAsk(c.account, c.password), c.sent ? 1 : 0) << c.password;
    // The account is kept even when the request is refused. The game login test below relies on
    // this to set an account without sending anything.
    EXPECT_EQ(Hub().Account(), c.account);
    if (!c.sent) {
      EXPECT_EQ(Hub().LoginConnection().NextSequence(), before) << c.password;
      continue;
    }
    const auto frame = loginPeer_->ReadFrame(5000, Idle());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, gLoginMsg::VP_PLAYERIN_ASK);
    ASSERT_EQ(frame->payload.size(), 68u);
    const gBodyReader body(frame->payload.data(), frame->payload.size());
    // The 20-byte field keeps room for a terminating zero, so the 24-character account arrives as
    // "a-very-long-account".
    EXPECT_EQ(body.Text(0, 20), c.account.substr(0, 19));
    EXPECT_EQ(body.U16(20), 32);
    EXPECT_EQ(body.U32(64), 0u);
    // Decrypt allocates the plain text and hands it over, so it has to be released with delete[]
    // after the comparison.
    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    gCrypt().Decrypt(c.account, frame->payload.data() + 22, 32, &plain, &plainLength);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), plainLength), c.password);
    delete[] plain;
  }
}

TEST_F(HubTest, TheLoginAnswerSetsTheStateTheChatBanAndThePrompts) {
  UseLoginScreens();
  using R = gLoginMsg::PlayerInRep;
  struct Case {
    std::uint32_t result;
    std::uint8_t status, grade;
    int state;
    std::uint8_t chatBan, shown, prompt;
    const char* message;
  };
  // The chat ban follows the status and not the result: it is 1 for status 11, even in the last
  // row, whose result is none of the named ones. A refusal fills the message text, while an
  // account already logged in raises the prompt and leaves that text empty.
  const Case cases[] = {
      {R::kAccepted, 11, 3, gLoginCore::kServerGroups, 1, 0, 0, ""},
      {R::kRefused, 0, 0, gLoginCore::kLoginPanel, 0, 1, 0, "틀린 비밀번호"},
      {R::kAlreadyLoggedIn, 10, 1, gLoginCore::kLoginPanel, 0, 1, 1, ""},
      {3, 11, 7, gLoginCore::kLoginPanel, 1, 0, 0, ""},  // only the two bytes are kept
  };
  ConnectLogin();
  for (const Case& c : cases) {
    // Row three leaves the prompt at 1, which would fail row four if it were not cleared here.
    // `m_messageShown` is not cleared by hand, so row four's 0 also needs Start or the answer to
    // reset it.
    Login().Start();
    Login().m_messageText[0] = 0;
    Login().m_disconnectPrompt = 0;
    // Every answer carries the same text, including the accepted one, so an empty message in the
    // table means that the text was ignored and not that it was missing.
    SendToClient(gLoginMsg::VP_PLAYERIN_REP, Body(R::kSize, [&](gBodyWriter& w) {
                   w.U32(R::kResult, c.result);
                   w.Text(R::kText, R::kTextField, "틀린 비밀번호");
                   w.U8(R::kAccountStatus, c.status);
                   w.U8(R::kAccountGrade, c.grade);
                 }));
    EXPECT_EQ(Login().GetState(), c.state) << c.result;
    EXPECT_EQ(Login().m_accountStatus, c.status);
    EXPECT_EQ(Login().m_accountGrade, c.grade);
    EXPECT_EQ(gCharMainPlayer::GetInstance().m_chatBan, c.chatBan) << c.result;
    EXPECT_EQ(Login().m_messageShown, c.shown) << c.result;
    EXPECT_EQ(Login().m_disconnectPrompt, c.prompt) << c.result;
    EXPECT_STREQ(Login().m_messageText, c.message) << c.result;
  }
  // Checked after the loop: the text stored by the third answer must outlive the fourth, which
  // raises no prompt.
  EXPECT_EQ(Login().m_disconnectPromptText, "틀린 비밀번호");
}

TEST_F(HubTest, ListsAreClampedToTheRecordsThere) {
  using Groups = gLoginMsg::DbServerListRep;
  using Servers = gLoginMsg::MapServerListRep;
  using Chars = gLoginMsg::CharacterListRep;
  ConnectLogin();
  // Three groups declared, two there.
  SendToClient(gLoginMsg::VP_DBSERVERLIST_REP, Body(2 + 2 * Groups::kRecordSize, [](gBodyWriter& w) {
                 // The count says 3 but the body ends after two records, so the reader has to take
                 // the smaller of the declared count and what the length allows.
                 w.U16(Groups::kCount, 3);
                 for (int i = 0; i < 2; ++i) {
                   const std::size_t at = Groups::kRecords + i * Groups::kRecordSize;
                   w.U16(at + Groups::kGroupId, static_cast<std::uint16_t>(40 + i));
                   w.Text(at + Groups::kName, Groups::kNameField, i ? "둘" : "하나");
                   w.U8(at + Groups::kState, static_cast<std::uint8_t>(i + 1));
                 }
               }));
  EXPECT_EQ(Login().m_groupNames, (std::vector<std::string>{"하나", "둘"}));
  EXPECT_EQ(Login().m_groupIds, (std::vector<std::uint32_t>{40, 41}));
  EXPECT_EQ(Login().m_groupStates, (std::vector<std::uint8_t>{1, 2}));
  // The group list only fills the vectors; it does not change the screen, unlike the server and
  // character lists below.
  EXPECT_EQ(Login().GetState(), gLoginCore::kLoginPanel);

  // Five servers declared, one there; then a list without servers changes nothing.
  const auto oneServer = Body(2 + Servers::kRecordSize, [](gBodyWriter& w) {
    w.U16(Servers::kCount, 5);
    w.U16(Servers::kRecords + Servers::kServerId, 7);
    w.Text(Servers::kRecords + Servers::kName, Servers::kNameField, "서버");
    w.U16(Servers::kRecords + Servers::kLoad, 100);
    w.U8(Servers::kRecords + Servers::kOpen, 1);
    w.U8(Servers::kRecords + Servers::kMinGrade, 2);
  });
  // The second body has a count of zero and no records. The checks are the same for both passes,
  // so the one server from the first must still be there.
  for (const auto& body : {oneServer, Body(2, [](gBodyWriter&) {})}) {
    SendToClient(gLoginMsg::VP_MAPSERVERLIST_REP, body);
    EXPECT_EQ(Login().GetState(), gLoginCore::kServers);
    EXPECT_EQ(Login().m_serverCount, 1u);
    EXPECT_EQ(Login().m_serverIds, std::vector<std::uint32_t>{7});
    EXPECT_EQ(Login().m_serverNames, std::vector<std::string>{"서버"});
    EXPECT_EQ(Login().m_serverLoads, std::vector<std::uint32_t>{100});
    EXPECT_EQ(Login().m_serverOpen, std::vector<std::uint8_t>{1});
    EXPECT_EQ(Login().m_serverMinGrades, std::vector<std::uint8_t>{2});
  }

  // Nine characters declared: the kept block names the four it can hold.
  SendToClient(gLoginMsg::VP_CHARACTERLIST_REP, Body(Chars::kSize, [](gBodyWriter& w) {
                 w.U16(Chars::kCount, 9);
                 w.Text(Chars::kRecords + Chars::kName, Chars::kNameField, "용사");
               }));
  EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
  ASSERT_TRUE(Login().m_characterList);
  const auto& block = *Login().m_characterList;
  // The count is read back from the block the client kept, not from the message: 9 was sent and 4
  // is stored, so later readers of the block stay within its records.
  EXPECT_EQ(Chars(block.data(), block.size()).DeclaredCount(), 4);
  EXPECT_EQ(Chars(block.data(), block.size()).At(0).name, "용사");
}

TEST_F(HubTest, CharacterChangesAskForTheListAgainOrShowTheRefusal) {
  ConnectLogin();
  // Index 1 selects id 9, so the requests must carry the id and not the index. Two different ids
  // keep a mix-up from going unnoticed.
  Login().m_serverIds = {7, 9};
  Login().m_selectedServer = 1;
  for (std::uint16_t id : {gLoginMsg::VP_ADDCHARACTER_REP, gLoginMsg::VP_DELETECHARACTER_REP}) {
    // Set beforehand so that the 0 expected after a success shows the message being taken down,
    // not merely never shown.
    Login().m_messageShown = 1;
    SendToClient(id, {1});
    EXPECT_EQ(Login().m_messageShown, 0);
    // The order matters: the server is selected again before its characters are asked for. Id 9
    // goes out as two little-endian bytes in the first request and as four in the second.
    const auto select = loginPeer_->ReadFrame(5000, Idle());
    const auto list = loginPeer_->ReadFrame(5000, Idle());
    ASSERT_TRUE(select && list);
    EXPECT_EQ(select->id, gLoginMsg::VP_SELECTMAPSERVER_ASK);
    EXPECT_EQ(select->payload, (std::vector<std::uint8_t>{9, 0}));
    EXPECT_EQ(list->id, gLoginMsg::VP_CHARACTERLIST_ASK);
    EXPECT_EQ(list->payload, (std::vector<std::uint8_t>{9, 0, 0, 0}));

    // A first byte of 0 means refusal, and a zero-terminated reason follows it.
    SendToClient(id, {0, 'n', 'o', 0});
    EXPECT_EQ(Login().m_messageShown, 1);
    EXPECT_STREQ(Login().m_messageText, "no");
  }
}

TEST_F(HubTest, TheGameServerAnswerConnectsAndTheGameLoginCarriesTheReentryFlag) {
  ConnectLogin();
  Hub().SendPlayerInAsk("hero01", "");  // keeps the account, sends nothing
  Login().m_characterName = "용사";
  // An answer is taken only while this flag is 1. It is set once for both passes, so the second
  // works only if the flag survives the first connection or leaving the server sets it again.
  Login().m_waitingForGameServer = 1;
  Login().m_messageShown = 1;
  for (std::uint8_t reentry : {0, 1}) {
    // Cleared before the answer that starts the connect, so that a connection noted in the first
    // pass cannot stand for the one of the second.
    gameConnected_ = false;
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerHere());
    EXPECT_EQ(Login().m_selectedServer, 2);
    EXPECT_EQ(Login().m_messageShown, 0);
    EXPECT_EQ(Hub().MapName(), "field.map");
    auto game = AcceptGame();
    ASSERT_TRUE(game);
    const auto login = game->ReadFrame(5000, Idle());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->id, gGameMsg::VP_PLAYERIN_ASK);
    ASSERT_EQ(login->payload.size(), 48u);
    // Layout of the 48 bytes: account at 0, character at 20, a 32-bit zero at 40, the re-entry
    // flag at 44 and three zero bytes to the end.
    const gBodyReader body(login->payload.data(), login->payload.size());
    EXPECT_EQ(body.Text(0, 20), "hero01");
    EXPECT_EQ(body.Text(20, 20), "용사");
    EXPECT_EQ(body.U32(40), 0u);
    EXPECT_EQ(body.U8(44), reentry);
    // The three bytes are joined with OR, so the result is 0 only when each of them is 0.
    EXPECT_EQ(body.U8(45) | body.U8(46) | body.U8(47), 0);
    // The flag is raised once the first game login is out, so that login carries 0 and the one
    // after the server move carries 1.
    EXPECT_EQ(Login().m_reentry, 1u);
    EXPECT_EQ(gCharMainPlayer::GetInstance().m_name, "용사");

    // While that connection is open another answer is ignored.
    const UINT_PTR socket = Hub().GameConnection().GetSocket();
    // Uses a code different from the first. An unchanged socket and server index show that the
    // answer was dropped whole, not partly stored.
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerHere(20105));
    EXPECT_EQ(Hub().GameConnection().GetSocket(), socket);
    EXPECT_EQ(Login().m_selectedServer, 2);
    gGameCore::GetInstance().DestoryLocal();  // leaves that server, as a server move does
  }
}

TEST_F(HubTest, TheGameServerAnswerIsTakenOnlyWhileWaitingWithOrWithoutTheSelectionAnswer) {
  ConnectLogin();
  // No character selection is pending here, so the answer must open no socket and leave the
  // selected server unset.
  SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerHere());
  EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
  EXPECT_EQ(Login().m_selectedServer, -1);

  for (bool withSelectionAnswer : {true, false}) {
    Login().m_waitingForGameServer = 1;
    // A positive selection answer does not end the wait; the server address still has to come. The
    // second pass omits it, so the client may not depend on it.
    if (withSelectionAnswer) SendToClient(gLoginMsg::VP_SELECTCHARACTER_REP, {1});
    EXPECT_EQ(Login().m_waitingForGameServer, 1);
    gameConnected_ = false;
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerHere());
    EXPECT_TRUE(AcceptGame()) << withSelectionAnswer;
    // Needed before the next pass, since an answer that arrives while the game connection is open
    // is ignored.
    Hub().GameConnection().Close();
  }

  // A refused selection ends the wait, so a game server answer that came after it would be
  // dropped.
  SendToClient(gLoginMsg::VP_SELECTCHARACTER_REP, {0, 'f', 'u', 'l', 'l', 0});
  EXPECT_EQ(Login().m_waitingForGameServer, 0);
  EXPECT_STREQ(Login().m_messageText, "full");
}

TEST_F(HubTest, ARefusedOrUnsafeGameServerAnswerIsAFailure) {
  // The map must be a bare file name. Empty names and names with a slash, a backslash, a colon or
  // two dots in a row are turned down, and so is "field..map", although it holds no separator.
  const struct {
    std::uint8_t ok;
    const char* map;
  } cases[] = {{0, "field.map"},   {1, ""},          {1, "../field.map"}, {1, "maps/field.map"}, {1, "maps\\field.map"},
               {1, "c:field.map"}, {1, "field..map"}};
  for (const auto& c : cases) {
    Login().m_waitingForGameServer = 1;
    Login().m_messageText[0] = 0;
    const auto body = GameServerRep("127.0.0.1", gameServer_.Port(), c.map, c.ok, 10305);
    // Handed straight to the dispatcher, so no login connection is needed. The port is one that
    // listens, so the missing socket below comes from the refusal and not from a failed connect.
    Hub().DispatchLoginMessage(gLoginMsg::VP_GAMESERVER_REP, body.data(), body.size());
    EXPECT_EQ(Login().m_waitingForGameServer, 0) << c.map;
    EXPECT_STREQ(Login().m_messageText, "서버 접속에 실패했습니다.") << c.map;
    EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u) << c.map;
    EXPECT_EQ(Hub().MapName(), "") << c.map;
  }
}

TEST_F(HubTest, AGameServerThatCannotBeReachedReturnsToCharacterSelection) {
  UseLoginScreens();
  // ConnectLogin is not called in this test, so the login connection gets the fixture's window by
  // hand before an answer is dispatched.
  Hub().LoginConnection().SetWindow(window_);
  // Two ways to fail: a host name that leads nowhere, and a valid address with a port where nobody
  // listens. Both must end in the same state and message.
  for (const char* address : {"game.example", "127.0.0.1"}) {
    Login().m_waitingForGameServer = 1;
    // Starts from the waiting screen, so that reaching the character selection proves the failure
    // was handled.
    Login().SetState(gLoginCore::kMapChangeWait);
    const auto body = GameServerRep(address, test_peer::UnusedPort(), "field.map", 1, 10305);
    Hub().DispatchLoginMessage(gLoginMsg::VP_GAMESERVER_REP, body.data(), body.size());
    // A refused connect may be reported only later, through a socket event, so the test pumps
    // until the state changes.
    ASSERT_TRUE(PumpUntil([] { return Login().GetState() == gLoginCore::kCharacterSelect; })) << address;
    EXPECT_STREQ(Login().m_messageText, "[E1054] 게임서버 접속실패");
    EXPECT_EQ(Login().m_messageShown, 1);
    EXPECT_EQ(Login().m_waitingForGameServer, 0);
    EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
  }
}

TEST_F(HubTest, GameMessagesGoToTheirHandlersWithBodyAndLength) {
  auto game = ConnectGame();
  ASSERT_TRUE(game);
  const auto line = Body(20, [](gBodyWriter& w) {
    w.U8(gGameMsg::LogMsgRep::kKind, 'f');
    w.Text(gGameMsg::LogMsgRep::kText, 11, "공지사항");
  });
  // Sent ahead of the known message on purpose: an id without a handler must be passed over
  // without closing the connection or losing the frame behind it.
  ASSERT_TRUE(game->WriteFrame(250, 1, line.data(), line.size()));  // no handler
  ASSERT_TRUE(game->WriteFrame(gGameMsg::vp_logmsg_rep, 2, line.data(), line.size()));
  ASSERT_TRUE(PumpUntil([] { return !SystemLines().empty(); }));
  ASSERT_EQ(SystemLines().size(), 1u);
  EXPECT_EQ(SystemLines()[0].text, "공지사항");
  EXPECT_EQ(SystemLines()[0].Kind(), 2);
}

// Both errors are reported once; each closes its connection so that the
// next game server answer is taken; the countdown waits for the world.
TEST_F(HubTest, GameConnectionErrorsGiveOneLineAndOneCountdownThatEndsTheClient) {
  const std::uint32_t before = clock_.NowMs();
  auto first = ConnectGame();
  // The first error comes from the data itself, by way of the checksum; the second, below, comes
  // from the socket's own error code.
  ASSERT_TRUE(first && first->Write(BadFrame()));
  ASSERT_TRUE(PumpUntil([] { return Hub().GameConnection().GetSocket() == 0; }));
  auto second = ConnectGame();
  ASSERT_TRUE(second);
  const UINT_PTR socket = Hub().GameConnection().GetSocket();
  // Winsock packs an asynchronous event with the event in the low word and the error in the high
  // word, so this is a read event that failed with a connection reset.
  Hub().OnGameSocketEvent(socket, MAKELPARAM(plat::FD_READ, plat::WSAECONNRESET));
  EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);

  ASSERT_EQ(SystemLines().size(), 1u);
  EXPECT_EQ(SystemLines()[0].text, "서버 접속이 끊어졌습니다.");
  EXPECT_EQ(SystemLines()[0].Kind(), 1);
  // Two records wait: the announcement of the end and the end itself. The second error added
  // neither, or there would be four.
  EXPECT_EQ(gServerPost::GetInstance().Count(), 2u);
  EXPECT_EQ(clock_.NowMs() - before, 100u);  // the end's post sleeps once

  gWinGL& app = gWinGL::GetInstance();
  gAppShell::GetInstance().Frame();  // the login screens: the queue waits
  EXPECT_EQ(SystemLines().size(), 1u);
  // The queue is worked off by the game's Draw only in the world, so the test needs the game state
  // and a character instance before it goes on.
  app.SetState(APP_GAME);
  gCharInst own;
  gCharMainPlayer::GetInstance().SetCharInst(&own);
  frameStartMs = 1001;
  gGameCore::GetInstance().Draw();
  ASSERT_EQ(SystemLines().size(), 2u);
  EXPECT_EQ(SystemLines()[1].text, "5초 후에 게임을 종료");
  EXPECT_EQ(SystemLines()[1].Kind(), 1);
  // The end is due 5,000 ms after the announcement at 1001. At 6000 the client must still run, and
  // at 6001 it stops.
  frameStartMs = 6000;
  gGameCore::GetInstance().Draw();
  EXPECT_EQ(app.IsRunning(), 1);
  frameStartMs = 6001;
  gGameCore::GetInstance().Draw();
  EXPECT_EQ(app.IsRunning(), 0);
  EXPECT_EQ(app.GetState(), APP_SHUTDOWN);
  // `own` is a local object, so the singleton must drop its pointer before the test returns.
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
}

TEST_F(HubTest, TheGameServerClosingIsALossOnlyInTheWorld) {
  // The login state comes first because lines and queue are not cleared between passes: its
  // expected zeros would fail after the loss in the world.
  for (int state : {APP_LOGIN, APP_GAME}) {
    gWinGL::GetInstance().SetState(state);
    auto game = ConnectGame();
    ASSERT_TRUE(game);
    game->Close();
    ASSERT_TRUE(PumpUntil([] { return Hub().GameConnection().GetSocket() == 0; })) << state;
    const bool lost = state == APP_GAME;
    EXPECT_EQ(SystemLines().size(), lost ? 1u : 0u) << state;
    EXPECT_EQ(gServerPost::GetInstance().Count(), lost ? 2u : 0u) << state;
  }
}

// Closed on the client's side too: the next request fails at once with the
// login screens' message instead of waiting in a half-closed socket for an
// answer that cannot come.
TEST_F(HubTest, TheLoginServerClosingClosesTheConnectionStopsTheKeepAliveAndActsByState) {
  // In the login screens the client runs on; in the world it queues the announcement and the end;
  // in the state that is neither it stops at once. That case is last, since nothing in the loop
  // sets the client running again.
  const struct {
    int state;
    bool running;
    std::size_t queued;
  } cases[] = {{APP_LOGIN, true, 0}, {APP_GAME, true, 2}, {APP_NONE, false, 0}};
  for (const auto& c : cases) {
    // The pass in the world leaves two records, which would spoil the count of the next one.
    gServerPost::GetInstance().Clear();
    ConnectLogin();
    gWinGL::GetInstance().SetState(c.state);
    loginPeer_->Close();
    ASSERT_TRUE(PumpUntil([] { return Hub().LoginConnection().LastEvent() == plat::FD_CLOSE; }));
    EXPECT_EQ(Hub().LoginConnection().GetSocket(), 0u) << c.state;
    // A full keep-alive period passes, so a timer still running would fire here and either send a
    // frame or show a failure.
    clock_.Advance(30000);
    Pump();
    EXPECT_EQ(Hub().LoginConnection().NextSequence(), 1u) << c.state;  // no keep-alive, nor a logout
    EXPECT_EQ(gWinGL::GetInstance().IsRunning(), c.running ? 1 : 0) << c.state;
    EXPECT_EQ(gServerPost::GetInstance().Count(), c.queued) << c.state;
  }
  EXPECT_TRUE(boxes_.empty());
  Login().m_messageText[0] = 0;
  EXPECT_EQ(Hub().SendLogin(gLoginMsg::VP_CHARACTERLIST_ASK, 4, "\0\0\0\0"), 0);
  EXPECT_STREQ(Login().m_messageText, "로그인 서버 접속에 실패했습니다.");
}

// One server's crash closes both connections in the world: one countdown.
TEST_F(HubTest, BothConnectionsLostQueueOneCountdown) {
  ConnectLogin();
  auto game = ConnectGame();
  ASSERT_TRUE(game);
  gWinGL::GetInstance().SetState(APP_GAME);
  loginPeer_->Close();
  game->Close();
  // Both losses must have been handled before the frame is drawn; otherwise a second countdown
  // could be queued after the check.
  ASSERT_TRUE(
      PumpUntil([] { return Hub().LoginConnection().GetSocket() == 0 && Hub().GameConnection().GetSocket() == 0; }));
  gCharInst own;
  gCharMainPlayer::GetInstance().SetCharInst(&own);
  frameStartMs += 1;  // the lines are due
  gGameCore::GetInstance().Draw();
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  std::vector<std::string> lines;
  // Comparing the whole list catches a repeated line as well as a missing one.
  for (const auto& line : SystemLines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"서버 접속이 끊어졌습니다.", "5초 후에 게임을 종료"}));
  EXPECT_EQ(gServerPost::GetInstance().Count(), 1u);  // the end, once
}

TEST_F(HubTest, ALoginConnectionErrorShowsOneBoxAndEndsTheClient) {
  ConnectLogin();
  ASSERT_TRUE(loginPeer_->Write(BadFrame()));
  ASSERT_TRUE(PumpUntil([this] { return !boxes_.empty(); }));
  EXPECT_EQ(boxes_, std::vector<std::string>{"LOGIN:서버 접속이 끊어졌습니다."});
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_SHUTDOWN);
  // The client is already shutting down, so a further error on the same connection must not open a
  // second box.
  Hub().OnLoginSocketEvent(Hub().LoginConnection().GetSocket(), MAKELPARAM(plat::FD_READ, plat::WSAECONNRESET));
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(HubTest, AFatalMessageIsShownAsItStandsAndEndsTheClient) {
  // The percent signs would be altered or read missing arguments if the text were used as a format
  // string, so it has to come out exactly as sent.
  const std::string text = "%s%n 100%";
  Hub().DispatchLoginMessage(gLoginMsg::VP_FATALMSG_REP, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                             text.size() + 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"에러:" + text});
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_SHUTDOWN);
}

TEST_F(HubTest, AFailedLoginSendShowsTheFailureAlsoForTheKeepAlive) {
  // Nothing has connected in this test, so the send fails at once and returns 0.
  EXPECT_EQ(Hub().SendLogin(gLoginMsg::VP_LOGOUT_ASK, 2, "\0\0"), 0);
  EXPECT_STREQ(Login().m_messageText, "로그인 서버 접속에 실패했습니다.");
  // Cleared so that the text checked next can only come from the keep-alive, whose timer procedure
  // is called directly instead of waiting 30 seconds.
  Login().m_messageText[0] = 0;
  gServerMsg::KeepAliveTimerProc(window_, WM_TIMER, gServerMsg::kKeepAliveTimer, 0);
  EXPECT_STREQ(Login().m_messageText, "로그인 서버 접속에 실패했습니다.");
  EXPECT_EQ(Hub().SendGame(gGameMsg::vp_ready_ask, 0, nullptr), 0);
}

// A program that did not wire: what arrives is skipped with a line in the
// log, and nothing is sent for it; wired, the same reaches its handlers.
TEST_F(HubTest, WithoutItsSinksTheHubSkipsWhatArrivesUntilTheProgramWires) {
  std::vector<std::string> log;
  // The handler holds a reference to the local `log`, so it has to be removed before the test
  // ends, as the last line does.
  plat::SetLogHandler([&log](const std::string& line) { log.push_back(line); });
  const auto accepted = Body(gLoginMsg::PlayerInRep::kSize, [](gBodyWriter& w) {
    w.U32(gLoginMsg::PlayerInRep::kResult, gLoginMsg::PlayerInRep::kAccepted);
  });
  const auto line = [](const char* text) {
    return Body(gPostRecord::kBodySize, [text](gBodyWriter& w) {
      w.U8(gGameMsg::LogMsgRep::kKind, 'f');
      w.Text(gGameMsg::LogMsgRep::kText, 11, text);
    });
  };
  const auto notice = line("공지"), queued = line("예고");
  std::unique_ptr<test_peer::Connection> game;
  std::uint32_t gameSequence = 0;
  // Runs each way in: a login message, a game message, a queued record and a failed send. A failed
  // ASSERT leaves only this lambda, and the test goes on after the call. `game` is captured by
  // reference because it is connected only later.
  const auto everyPath = [&] {
    SendToClient(gLoginMsg::VP_PLAYERIN_REP, accepted);
    // The numbering continues over both calls, since they share one game connection: 1 without
    // sinks, 2 once wired.
    const std::uint32_t sequence = ++gameSequence;
    ASSERT_TRUE(game->WriteFrame(gGameMsg::vp_logmsg_rep, sequence, notice.data(), notice.size()));
    // A skipped message leaves nothing to see in the client, so the wait looks at the socket: the
    // header with this number has been read and no received bytes remain.
    ASSERT_TRUE(PumpUntil([sequence] {
      const LoginSocket& s = Hub().GameConnection();
      return s.ReceivedHeader().sequence == sequence && s.Received() == 0;
    }));
    gServerPost::GetInstance().Post(gGameMsg::vp_logmsg_rep, queued.data(), queued.size(), 0);
    // A record posted with no delay is due only in a later frame, so the frame time has to move
    // before the queue is processed.
    frameStartMs += 1;
    gServerPost::GetInstance().Process();
    Hub().SendLogin(gLoginMsg::VP_LOGOUT_ASK, -1, nullptr);  // no frame has that length: the send fails
  };

  // The sinks go before the connections are made, so that the game connect itself finds no login
  // sink; this gives the first line of the expected log.
  gServerMsg::SetGameSink(nullptr);
  gServerMsg::SetLoginSink(nullptr);
  gServerPost::GetInstance().SetSink(nullptr);
  ConnectLogin();
  game = ConnectGame();
  ASSERT_TRUE(game);
  everyPath();
  EXPECT_EQ(Hub().GameConnection().NextSequence(), 1u);  // no game login went out
  EXPECT_EQ(Login().GetState(), gLoginCore::kLoginPanel);
  EXPECT_TRUE(SystemLines().empty());
  // A record without a handler is still taken off the queue, so it cannot come back once the
  // program is wired.
  EXPECT_EQ(gServerPost::GetInstance().Count(), 0u);
  EXPECT_STREQ(Login().m_messageText, "");
  // The first line stems from the connect, the other four from `everyPath` in the order of its
  // steps, so their order is part of the check.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "[gServerMsg] no login sink registered: game login skipped",
                     "[gServerMsg] no login sink registered: login message skipped",
                     "[gServerMsg] no game handlers registered: game message 100 skipped",
                     "[gServerPost] no handlers registered: record 100 skipped",
                     "[gServerMsg] no login sink registered: report of the failed login send skipped",
                 }));

  // Besides serving the second half, this puts back the sinks that later tests in the same process
  // need.
  app::WireSubsystems();
  everyPath();
  EXPECT_EQ(Login().GetState(), gLoginCore::kServerGroups);
  // One line came over the socket and the other through the queue, in that order, and neither is a
  // late delivery of a message skipped earlier.
  ASSERT_EQ(SystemLines().size(), 2u);
  EXPECT_EQ(SystemLines()[0].text, "공지");
  EXPECT_EQ(SystemLines()[1].text, "예고");
  EXPECT_STREQ(Login().m_messageText, "로그인 서버 접속에 실패했습니다.");
  // Still the five lines from before: the wired run skipped nothing.
  EXPECT_EQ(log.size(), 5u);
  plat::SetLogHandler({});
}
