/*
 * Checks how the game core answers keys, attacks, server messages and queued events while the
 * player is in the world. The fixture gives each test a player with handle 1, the game windows,
 * loaded sounds and the server's end of a game connection. A test triggers an action, then reads
 * the local effect from shared singletons and the outgoing frames from the peer. Those frames
 * arrive in order, so one left unread is taken for the next one awaited. Where nothing may be
 * sent, the connection's sequence number is compared before and after. Rules that depend on time
 * are reached by moving the frame clocks by hand.
 */
#include "client/app/game_core.h"
#include "client/app/app_shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "client/app/server_act.h"
#include "client/character/char_inst_act.h"
#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_under.h"
#include "platform/audio.h"
#include "platform/keyboard_input.h"
#include "tests/client/app/world_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/ssx_writer/ssx_writer.h"

using namespace world_test;

namespace {

gGameCore& Core() { return gGameCore::GetInstance(); }

// The player in the world with the game windows, the interface sounds and
// a game server peer that has read the game login.
class GameCoreTest : public WorldFixture {
 protected:
  // The order matters: the sound files have to exist before the sound control starts, and the
  // login frame is read off here so that the first Next() in a test returns what the test itself
  // caused.
  void SetUp() override {
    WorldFixture::SetUp();
    testing_support::UseDataRootIn(dir_);
    for (const char* name : {"ui_error.ssx", "ui_win.ssx", "ui_button7.ssx"})
      dir_.Write(std::string("Data/Sound/") + name, ssx::Build(ssx::Tone(22050, 1, 16, 0.5, 440, 0.5)));
    plat::UseLoopbackAudio(true);
    gSoundCtrl::GetInstance().Init(0);
    peer_ = ConnectGame();
    ASSERT_EQ(Next(*peer_).id, gGameMsg::VP_PLAYERIN_ASK);
    own_ = &AddPlayer(1, 1000, 1000);
    Player().SetCharInst(own_);
    gWinGL::GetInstance().SetState(APP_GAME);
  }
  // Held keys and sounds live in process-wide state, so they are cleared here as well: a test that
  // stops at a failed ASSERT never reaches its own key release.
  void TearDown() override {
    plat::ClearKeyStates();
    gSoundCtrl::GetInstance().Shutdown();
    WorldFixture::TearDown();
  }

  // A sound that was not loaded also counts as not playing, so an EXPECT_FALSE on a misspelt name
  // would pass.
  static bool Playing(const std::string& name) {
    gSound* sound = gSoundCtrl::GetInstance().FindSound(name);
    return sound && sound->IsPlaying();
  }
  // Calls the key handler directly with the shell's key table, past the message queue. It does not
  // mark the key as held; tests that need a held key use plat::SetKeyDown.
  static void Press(int key) { Core().OnKeyDown(gAppShell::GetInstance().KeyStates(), key); }
  // The sequence number the next game frame will carry. An equal value before and after an action
  // shows that the action sent nothing, without waiting on the peer for a timeout.
  static std::uint32_t Sent() { return Hub().GameConnection().NextSequence(); }

  std::unique_ptr<test_peer::Connection> peer_;
  gCharInst* own_ = nullptr;
  gUIWinInven inventory_;
  gUIWinExit exit_;
  gUIWinDlg dialog_;
  gUIWinTrade trade_;
  gUIWinUnder bar_;
};

// The trade window is open so that Escape has something it would otherwise close. The unchanged
// sequence number shows that no trade cancel went out either.
TEST_F(GameCoreTest, EscWithAnItemOnThePointerOnlyPlaysTheErrorSound) {
  gPlayerItem held;
  gUIHeld::GetInstance().HoldItem(&held, nullptr);
  trade_.Show(1);
  const std::uint32_t sent = Sent();
  Press(VK_ESCAPE);
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_FALSE(Playing("ui_win.ssx"));
  EXPECT_TRUE(trade_.IsShow());
  EXPECT_FALSE(exit_.IsShow());
  EXPECT_EQ(Sent(), sent);
}

TEST_F(GameCoreTest, EscWithNothingOpenShowsTheExitWindowAndAgainHidesIt) {
  Press(VK_ESCAPE);
  EXPECT_TRUE(exit_.IsShow());
  EXPECT_TRUE(Playing("ui_win.ssx"));
  const float distance = gView::GetInstance().GetCameraDistance();
  Press(VK_TAB);  // ignored while the exit window is shown
  EXPECT_EQ(gView::GetInstance().GetCameraDistance(), distance);
  Press(VK_ESCAPE);
  EXPECT_FALSE(exit_.IsShow());
}

TEST_F(GameCoreTest, EscCancelsTheTradeOrTheDialogWithoutTheExitWindow) {
  trade_.Show(1);
  Press(VK_ESCAPE);
  EXPECT_EQ(Next(*peer_).id, gGameMsg::vp_tradeoffer_ask);  // the trade's cancel
  EXPECT_FALSE(trade_.IsShow());
  EXPECT_FALSE(exit_.IsShow());

  // With both windows open the dialog takes the Escape. The trade staying open and the unchanged
  // sequence number show that its cancel did not run as well.
  dialog_.Show(1);
  trade_.Show(1);
  const std::uint32_t sent = Sent();
  Press(VK_ESCAPE);
  EXPECT_FALSE(dialog_.IsShow());
  EXPECT_TRUE(trade_.IsShow());  // the dialog goes first, alone
  EXPECT_FALSE(exit_.IsShow());
  EXPECT_EQ(Sent(), sent);
}

// R is used because it has a visible effect of its own: it would set m_run to 1 if the dialog let
// it through.
TEST_F(GameCoreTest, WithTheDialogShownAnotherKeyConfirmsIt) {
  dialog_.Show(1);
  Press('R');
  EXPECT_FALSE(dialog_.IsShow());
  EXPECT_EQ(own_->m_run, 0);  // and does nothing else
}

// The handler looks at the held keys before the key it is passed, so Tab acts as C while C is
// down. The second Tab, after the release, proves that Tab itself was able to move the camera.
TEST_F(GameCoreTest, AHeldLetterWinsOverThePressedKey) {
  const float distance = gView::GetInstance().GetCameraDistance();
  plat::SetKeyDown('C', true);
  Press(VK_TAB);
  EXPECT_EQ(gView::GetInstance().GetCameraDistance(), distance);
  EXPECT_TRUE(Playing("ui_win.ssx"));  // the character window's toggle
  plat::SetKeyDown('C', false);
  Press(VK_TAB);
  EXPECT_NE(gView::GetInstance().GetCameraDistance(), distance);
}

// F3 stands for an empty slot and F1 for slot 0, the one filled below. The payload byte 0 in the
// frame sent is that slot's index.
TEST_F(GameCoreTest, AQuickSlotSelectsItsSkillAndAnEmptyOneOnlyPlaysTheErrorSound) {
  const std::uint32_t sent = Sent();
  Press(VK_F3);
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_EQ(Sent(), sent);

  gSkillRecord skill;
  bar_.m_quickSlots[0] = &skill;
  own_->SetAnimType(33);  // in a skill animation: nothing
  Press(VK_F1);
  EXPECT_EQ(bar_.m_selectedSkill, nullptr);
  own_->SetAnimType(AT_STAND);
  Press(VK_F1);
  EXPECT_EQ(bar_.m_selectedSkill, &skill);
  EXPECT_TRUE(Playing("ui_button7.ssx"));
  const test_peer::Frame slot = Next(*peer_);
  EXPECT_EQ(slot.id, gGameMsg::vp_quickslot_ask);
  EXPECT_EQ(slot.payload, (Bytes{0}));
}

// The clock moves 3,000 ms before each press, so the three keys come at 4,000, 7,000 and 10,000 ms
// and none is held back by the interval. F11 comes at 13,000 ms, when a return could be asked for
// again, so its silence is due to the key.
TEST_F(GameCoreTest, WhileDyingEveryKeyButF11AsksForTheReturn) {
  frameClockMs = 1000;
  gCharInstAct(own_).Die();
  // The return is asked for at most every 3,000 ms.
  for (int key : {static_cast<int>('I'), VK_ESCAPE, VK_TAB}) {
    SCOPED_TRACE(key);
    frameClockMs += 3000;
    Press(key);
    const test_peer::Frame back = Next(*peer_);
    EXPECT_EQ(back.id, gGameMsg::vp_movezone_ask);
    EXPECT_EQ(back.payload, (Bytes{0}));
  }
  EXPECT_FALSE(exit_.IsShow());
  const std::uint32_t sent = Sent();
  frameClockMs += 3000;
  Press(VK_F11);
  EXPECT_EQ(Sent(), sent);
}

// With Ctrl held the own swing at a player asks for the hit (111), then
// reports where the attacker stands (105).
TEST_F(GameCoreTest, ACtrlMeleeSwingAtAPlayerSendsTheAttackThenThePosition) {
  // The handle's bytes all differ, so the payload also proves the byte order: after the attacker's
  // 1, 0, 0, 0 the target goes out low byte first as 4, 3, 2, 1.
  AddPlayer(0x01020304, 1234, 2345);
  gCharMainPlayer::GetInstance().m_targetHandle = 0x01020304;
  // The fractions show that positions are cut, not rounded: 1000.75 is sent as 1000 (E8 03) and
  // 999.5 as 999 (E7 03), where rounding would give 1001 for the first.
  own_->m_pos = {1000.75f, 0, 999.5f};
  plat::SetKeyDown(VK_CONTROL, true);
  gCharInstAct(own_).RequestPhysicalAttack();
  const test_peer::Frame attack = Next(*peer_);
  EXPECT_EQ(attack.id, gGameMsg::vp_physical_attack_ask);
  EXPECT_EQ(attack.payload, (Bytes{1, 0, 0, 0, 4, 3, 2, 1}));
  const test_peer::Frame position = Next(*peer_);
  EXPECT_EQ(position.id, gGameMsg::vp_playerpos_ask);
  EXPECT_EQ(position.payload, (Bytes{1, 0, 0, 0, 0xE8, 0x03, 0xE7, 0x03}));
  // Without Ctrl a player is not attacked.
  plat::SetKeyDown(VK_CONTROL, false);
  // Set again so that the second request has a target whatever the first swing left there; only
  // the missing Ctrl can then explain the silence.
  gCharMainPlayer::GetInstance().m_targetHandle = 0x01020304;
  const std::uint32_t sent = Sent();
  gCharInstAct(own_).RequestPhysicalAttack();
  EXPECT_EQ(Sent(), sent);
}

// Tab goes to the next of the stops 700, 1684 and 2800 above the current distance, and from 2800
// back to 700. A distance between stops moves up to the next one: 1000 gives 1684 and 2000 gives
// 2800.
TEST_F(GameCoreTest, TabStepsTheCameraFromTheMinimumToTheDefaultToTheMaximum) {
  gView& camera = gView::GetInstance();
  for (const auto& [from, to] :
       std::vector<std::pair<float, float>>{{700, 1684}, {1684, 2800}, {2800, 700}, {1000, 1684}, {2000, 2800}}) {
    SCOPED_TRACE(from);
    camera.SetCameraDistance(from);
    Press(VK_TAB);
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), to);
    // The pitch follows the distance along a quarter sine: 2800 gives about 1, and 700 gives
    // sin(0.393), about 0.383.
    EXPECT_FLOAT_EQ(camera.GetPitchFactor(), std::sin(to / 2800.0f * 1.570796f));
  }
}

// The flag on the character and the run mode on the player have to change together. The gait
// follows only when the character is already moving: run to walk on the second press, walk to run
// on the third.
TEST_F(GameCoreTest, RFlipsTheRunFlagAndSwitchesAMovingGait) {
  Press('R');
  EXPECT_EQ(own_->m_run, 1);
  EXPECT_EQ(Player().m_runMode, 1);
  EXPECT_EQ(own_->m_animType, AT_STAND);  // standing changes only the flag
  own_->SetAnimType(AT_RUN);
  Press('R');
  EXPECT_EQ(own_->m_run, 0);
  EXPECT_EQ(Player().m_runMode, 0);
  EXPECT_EQ(own_->m_animType, AT_WALK);
  Press('R');
  EXPECT_EQ(own_->m_animType, AT_RUN);
}

TEST_F(GameCoreTest, TheChatEditTakesOnlyItsEnterAndEsc) {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  const MSG noEdit{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0};
  EXPECT_EQ(Core().PreTransMsg(noEdit), 0);  // no chat edit yet: a window of 0 is no edit

  windows.ChatEdit().Create(20, 551, 471, 573, 0);
  const HWND edit = windows.GetChatEditWindow();
  ASSERT_NE(edit, nullptr);
  plat::SetFocus(edit);
  // A message is taken only if it is a key press, addressed to the edit, and Enter or Escape. Each
  // of these three breaks one of the conditions and has to leave the focus where it is.
  EXPECT_EQ(Core().PreTransMsg(MSG{edit, WM_KEYDOWN, 'A', 0, 0}), 0);
  EXPECT_EQ(Core().PreTransMsg(MSG{edit, WM_CHAR, VK_ESCAPE, 0, 0}), 0);
  EXPECT_EQ(Core().PreTransMsg(MSG{window_, WM_KEYDOWN, VK_ESCAPE, 0, 0}), 0);
  EXPECT_EQ(plat::GetFocus(), edit);
  EXPECT_EQ(Core().PreTransMsg(MSG{edit, WM_KEYDOWN, VK_RETURN, 0, 0}), 1);
  EXPECT_EQ(Core().PreTransMsg(MSG{edit, WM_KEYDOWN, VK_ESCAPE, 0, 0}), 1);
  EXPECT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
  windows.ChatEdit().Destroy();
}

// The second half has only a login connection open. Leaving and shutting down must then neither
// send on it nor open a new game connection, which the 100 ms accept checks.
TEST_F(GameCoreTest, LeavingSendsTheLogoutOnceAndNothingWithoutAConnection) {
  Core().DestoryLocal();
  EXPECT_EQ(Next(*peer_).id, gGameMsg::vp_logout_ask);
  EXPECT_TRUE(peer_->WaitForEnd(2000, Idle()));
  EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
  EXPECT_TRUE(Chars().m_chars.empty());
  EXPECT_EQ(Player().GetCharInst(), nullptr);

  ConnectLogin();
  const std::uint32_t loginSent = Hub().LoginConnection().NextSequence();
  Core().DestoryLocal();
  Core().Shutdown();
  EXPECT_EQ(Hub().LoginConnection().NextSequence(), loginSent);
  EXPECT_FALSE(gameServer_.Accept(100, Idle()));
}

// 187 from the game server: the world goes, the login server is asked (39)
// and its next game server is logged in to with re-entry 1.
TEST_F(GameCoreTest, AServerMoveLeavesTheWorldAndReentersWithTheFlagSet) {
  // The login connection has to be open before the move arrives, since the request for the next
  // game server goes out over it. The value 10305 from the game server's message must come back
  // unchanged in that request.
  ConnectLogin();
  Login().SetState(gLoginCore::kEnterGame);
  Login().m_waitingForGameServer = 1;
  Login().m_characterName = "용사";
  const Bytes move = Body(4, [](gBodyWriter& w) { w.U32(0, 10305); });
  ASSERT_TRUE(peer_->WriteFrame(gGameMsg::vp_moveserver_rep, 1, move.data(), move.size()));
  ASSERT_TRUE(PumpUntil([] { return Login().GetState() == gLoginCore::kMapChangeWait; }));
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
  EXPECT_EQ(Next(*peer_).id, gGameMsg::vp_logout_ask);
  EXPECT_TRUE(peer_->WaitForEnd(2000, Idle()));
  EXPECT_EQ(Player().GetCharInst(), nullptr);
  const auto ask = loginPeer_->ReadFrame(2000, Idle());
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->id, gLoginMsg::VP_MOVESERVER_ASK);
  EXPECT_EQ(gBodyReader(ask->payload.data(), ask->payload.size()).U32(0), 10305u);

  SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerRep(gameServer_.Port(), "field.map", 10305));
  auto next = AcceptGame();
  const test_peer::Frame login = Next(*next);
  ASSERT_EQ(login.id, gGameMsg::VP_PLAYERIN_ASK);
  EXPECT_EQ(login.payload[gGameMsg::PlayerInAsk::kReentry], 1);
}

// Leaving through the exit window's events: the logout, the login screens,
// and the next game login with re-entry 0.
TEST_F(GameCoreTest, LeavingForTheServersOrTheCharactersResetsTheReentryFlag) {
  UseLoginScreens();
  for (const auto& [event, state] : std::vector<std::pair<std::uint32_t, int>>{
           {gServerPost::kBackToServerSelect, gLoginCore::kServerGroups},
           {gServerPost::kBackToCharacterSelect, gLoginCore::kCharacterSelect}}) {
    SCOPED_TRACE(event);
    // The first round uses the connection and player from SetUp. Leaving ends both, so the second
    // round, where peer_ was reset, builds them again before posting its event.
    if (!peer_) {
      peer_ = ConnectGame();
      Next(*peer_);
      own_ = &AddPlayer(1, 1000, 1000);
      Player().SetCharInst(own_);
      gWinGL::GetInstance().SetState(APP_GAME);
    }
    Queue().Post(event, nullptr, 0, 0);
    // The frame time moves past the moment of posting before the queue is processed.
    frameStartMs += 1;
    Queue().Process();
    EXPECT_EQ(Next(*peer_).id, gGameMsg::vp_logout_ask);
    EXPECT_TRUE(peer_->WaitForEnd(2000, Idle()));
    EXPECT_EQ(Login().GetState(), state);
    EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
    auto next = ConnectGame();
    EXPECT_EQ(Next(*next).payload[gGameMsg::PlayerInAsk::kReentry], 0);
    next->Close();
    Hub().GameConnection().Close();
    peer_.reset();
  }
}

// 124 naming the player's own handle leaves the player in a world that is
// drawn and updated: Escape opens the exit window, and a lost connection's
// countdown runs in the next frame.
TEST_F(GameCoreTest, ThePlayersOwnHandleLeavingKeepsTheWorldEscapeAndTheCountdown) {
  testing_support::GLContext gl(64, 64);
  ASSERT_TRUE(gl.Ok());
  // The body holds handle 1, which SetUp gave the player's own character.
  Dispatch(gGameMsg::vp_player_delete, Body(4, [](gBodyWriter& w) { w.U32(0, 1); }));
  EXPECT_EQ(Player().GetCharInst(), own_);
  Press(VK_ESCAPE);
  EXPECT_TRUE(exit_.IsShow());

  peer_->Close();
  ASSERT_TRUE(PumpUntil([] { return Hub().GameConnection().GetSocket() == 0; }));
  frameStartMs += 1;
  Core().Draw();
  const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "5초 후에 게임을 종료");
  EXPECT_EQ(Queue().Count(), 1u);  // the end, 5 s on
}

// The game messages that the hub runs, counted, each taking 1 ms of the
// fake clock.
class TimedHandlers : public gGameMessageSink {
 public:
  // Keeps a reference to the clock, which has to outlive this object.
  explicit TimedHandlers(plat::FakeClock& clock) : clock_(clock) {}
  // The count and the clock move before the real handler runs, so a message that the handler
  // rejects still costs its 1 ms.
  int Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection) override {
    ++count;
    clock_.Advance(1);
    return gServerAct::GetInstance().Dispatch(id, body, length, connection);
  }
  std::size_t count = 0;

 private:
  plat::FakeClock& clock_;
};

// A flood of random game messages, always more of them waiting than the
// client has taken: the loop still draws the world every 50 ms of them.
TEST_F(GameCoreTest, AFloodOfGameMessagesLeavesTheWorldDrawn) {
  testing_support::GLContext gl(64, 64);
  ASSERT_TRUE(gl.Ok());
  ConnectLogin();  // the zone moves' keep-alive
  // Both frame times start at the fake clock's present time, so the first frame does not see a
  // jump.
  frameStartMs = frameClockMs = clock_.NowMs();
  TimedHandlers handlers(clock_);
  gServerMsg::SetGameSink(&handlers);
  const std::vector<std::uint16_t> ids = MessagesThatStayInTheWorld();
  const std::vector<std::uint32_t> values = {0, 1, 2, 77, 0xFFFFFFFFu};
  // A fixed seed repeats the same messages in each run, so a failure can be reproduced.
  std::mt19937 random(47);
  constexpr std::uint32_t kMessages = 3000;
  std::uint32_t written = 0;
  std::vector<std::uint32_t> frames;  // the clock at each frame
  // The limit of 30,000 passes ends the loop if messages stop being handled; the count is then
  // short and the ASSERT below fails.
  for (int pass = 0; handlers.count < kMessages && pass < 10 * static_cast<int>(kMessages); ++pass) {
    // Tops the backlog up to 50 unhandled messages before each pass, until all 3,000 are written,
    // so the queue does not run dry and let frames through for that reason.
    while (written < kMessages && written < handlers.count + 50) {
      const Bytes body = RandomBody(random, values);
      ASSERT_TRUE(peer_->WriteFrame(ids[random() % ids.size()], ++written, body.data(), body.size()));
    }
    // LoopPass returns false when it ran a frame. Frames before the first handled message are left
    // out, since they come from an idle loop.
    if (!gAppShell::GetInstance().LoopPass() && handlers.count > 0) frames.push_back(clock_.NowMs());
  }
  // The real sink goes back before the ASSERT, which would leave the test on failure while the hub
  // still pointed at the local object.
  gServerMsg::SetGameSink(&gServerAct::GetInstance());
  ASSERT_EQ(handlers.count, kMessages);
  // At 1 ms a message, 3,000 messages take 3,000 ms. A frame at least every 60 ms, the 50 ms rule
  // with 10 ms to spare, makes 50 frames.
  EXPECT_GE(frames.size(), kMessages / 60);
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LE(frames[i] - frames[i - 1], 60u) << i;
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_GAME);
  EXPECT_EQ(Player().GetCharInst(), own_);
}

}  // namespace
