// Entering the world: the game login's records kept by the login core, the
// world built from them on the start message, and the map-change wait.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include "client/app/game_core.h"
#include "client/character/char_ctrl.h"
#include "client/core/draw_text.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/session/session.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_hp.h"
#include "client/world/map_ctrl.h"
#include "platform/audio.h"
#include "platform/stop_signals.h"
#include "tests/client/app/world_fixture.h"
#include "tests/support/gl_context.h"
#include "tests/support/loading_text_recorder.h"
#include "tools/data_writers/rpgmap_writer.h"
#include "tools/data_writers/ui_art.h"

using namespace world_test;
namespace dw = data_writers;

namespace {

std::vector<std::string>& LoadingTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// A data root with the map "test.map" (raised ground, 300 units up), the
// general loading picture and that map's own.
class EnterGameTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    testing_support::UseDataRootIn(dir_);
    gFeatureFlags &= ~FEATURE_SOUND;
    gWinGL::GetInstance().Resize(800, 600);  // a size the fonts know
    dw::RpgMap map;
    map.folder = "test";
    map.textures = {"default.bmx"};
    dw::FlatGrid(map, 30, 30, 158);
    map.npcScript = "test";
    Write("map/test.map", dw::WriteRpgMap(map));
    dir_.Write("Data/NPC/test/local.txt", "// no characters of its own\n");
    Write("Terrain/test/default.bmx", dw::SolidBmx(2, 2, 3, 40, 160, 40));
    for (const char* picture : {"loading.blk", "test.blk"}) {
      Write(std::string("ui/loading/") + picture, dw::WriteBlk(dw::ScreenQuad({0, 0, 800, 600}, "pic.bmx", 8, 8)));
    }
    Write("ui/loading/pic.bmx", dw::SolidBmx(8, 8, 3, 90, 90, 200));
    LoadingTexts().clear();
  }
  void TearDown() override {
    gMapCtrl::GetInstance().Unload();
    WorldFixture::TearDown();
  }
  void Write(const std::string& name, const dw::Bytes& bytes) const {
    dir_.Write("Data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  static void PendingPlayer(std::uint32_t handle) {
    gCharCtrl::GetInstance().m_pendingPlayers.push_back(
        Copied<std::array<std::uint8_t, 84>>(PlayerRecord(handle, 1000, 1000)));
  }
  static void PendingBase(std::uint32_t handle) {
    Login().m_pendingBase =
        std::make_unique<std::array<std::uint8_t, 128>>(Copied<std::array<std::uint8_t, 128>>(BaseRecord(handle)));
  }

  // The road from the game server's address (27, naming `map` and the
  // server code) to its start message (118), the peer being that server.
  std::unique_ptr<test_peer::Connection> RoadToStart(const std::string& map, std::uint32_t code) {
    ConnectLogin();
    Login().m_waitingForGameServer = 1;
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerRep(gameServer_.Port(), map, code));
    auto peer = AcceptGame();
    EXPECT_EQ(Next(*peer).id, gGameMsg::VP_PLAYERIN_ASK);
    std::uint32_t sequence = 1;
    auto send = [&](std::uint16_t id, const Bytes& body) {
      ASSERT_TRUE(peer->WriteFrame(id, sequence++, body.data(), body.size()));
    };
    send(gGameMsg::vp_playerin_rep, {1, 0});
    send(gGameMsg::vp_player_base, BaseRecord(1));
    send(gGameMsg::vp_inventorylist_rep, Body(2 + 2 * 80, [](gBodyWriter& w) {
           w.U16(0, 2);
           w.U32(2, 501);
           w.U32(82, 502);
         }));
    send(gGameMsg::vp_player_list, PlayerRecord(1, 1000, 1000));
    send(gGameMsg::vp_player_list, PlayerRecord(2, 1100, 1000));
    send(gGameMsg::vp_npclist_rep, NpcRecord(3, 1200, 1000));
    send(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(9, 1000, 1100));
    send(gGameMsg::vp_start, {});
    EXPECT_TRUE(PumpUntil([] { return Login().GetState() == gLoginCore::kEnterGame; }));
    return peer;
  }

  testing_support::GLContext gl_{64, 64};
  testing_support::LoadingTextRecorder loadingTexts_{LoadingTexts()};
  gUIWinHP hp_;
  gUIWinExit exit_;
};

TEST_F(EnterGameTest, TheStartMessageBuildsTheWorldFromTheRecordsOfTheGameLogin) {
  Login().m_serverNames = {"하나", "둘", "셋"};
  Player().m_runMode = 1;
  auto peer = RoadToStart("test.map", 10305);
  EXPECT_EQ(gCharCtrl::GetInstance().m_pendingPlayers.size(), 2u);

  ASSERT_TRUE(Login().EnterGame());
  gCharInst* own = Player().GetCharInst();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, Chars().FindChar(1));
  EXPECT_EQ(own->m_run, 1);
  EXPECT_EQ(Player().m_handle, 1u);
  ASSERT_EQ(Player().m_items.size(), 2u);
  EXPECT_EQ(Player().m_items[1]->dwItemHandle, 502u);
  ASSERT_NE(Chars().FindChar(3), nullptr);
  for (std::uint32_t h : {1u, 2u, 3u}) EXPECT_FLOAT_EQ(Chars().FindChar(h)->m_pos.y, 300.0f) << h;
  EXPECT_FALSE(LoadingTexts().empty());  // drawn on the loading screen
  EXPECT_EQ(Next(*peer).id, gGameMsg::vp_ready_ask);
  EXPECT_EQ(gSession::GetInstance().ServerName(), "셋");
  EXPECT_EQ(Login().GetState(), gLoginCore::kEnterGame);
  EXPECT_FALSE(Login().m_pendingBase);
  EXPECT_TRUE(Login().m_pendingItems.empty());
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingPlayers.empty());
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingNpcs.empty());

  // The ground item of the game login waits for the first refresh.
  EXPECT_EQ(gCharCtrl::GetInstance().m_pendingGroundItems.size(), 1u);
  EXPECT_TRUE(Chars().m_groundItems.empty());
  Dispatch(gGameMsg::vp_cell_refresh_rep, Refresh(0, 0, 29, 29));
  ASSERT_EQ(Chars().m_groundItems.count(9), 1u);
  EXPECT_FLOAT_EQ(Chars().m_groundItems.at(9)->y, 300.0f);
}

// A stop signal that comes while the map loads ends the entry after that
// step, as the logo's fade ends: no NPC is added, the server is not told
// the client is ready, and a later frame does not start the entry again.
TEST_F(EnterGameTest, AStopSignalDuringTheLoadingEndsTheEntryAfterItsStep) {
  class StopAtTheFirstLoadingText : public testing_support::LoadingTextRecorder {
   public:
    using LoadingTextRecorder::LoadingTextRecorder;
    void LoadingText(const std::string& text) override {
      if (LoadingTexts().empty()) pthread_kill(pthread_self(), SIGTERM);
      LoadingTextRecorder::LoadingText(text);
    }
  };
  auto peer = RoadToStart("test.map", 10305);
  plat::HoldStopSignals();
  {
    const StopAtTheFirstLoadingText stop(LoadingTexts());
    EXPECT_FALSE(Login().EnterGame());
  }
  EXPECT_FALSE(LoadingTexts().empty());
  EXPECT_NE(Player().GetCharInst(), nullptr);  // the steps before it ran
  EXPECT_EQ(Chars().FindChar(3), nullptr);
  EXPECT_EQ(gCharCtrl::GetInstance().m_pendingNpcs.size(), 1u);
  EXPECT_FALSE(Login().EnterGame());
  EXPECT_EQ(Chars().FindChar(3), nullptr);
  Hub().SendGame(gGameMsg::vp_move_ask, 0, nullptr);  // a mark: no ready (117) before it
  EXPECT_EQ(Next(*peer).id, gGameMsg::vp_move_ask);
  plat::ReleaseStopSignals();
}

TEST_F(EnterGameTest, TheWorldIsHeardAsARoom) {
  gFeatureFlags |= FEATURE_SOUND;
  plat::UseLoopbackAudio(true);
  ASSERT_EQ(gSoundCtrl::GetInstance().Init(1), 1);
  gSoundCtrl::GetInstance().eax_SetListenerEnv("hangar");
  auto peer = RoadToStart("test.map", 10305);
  ASSERT_TRUE(Login().EnterGame());
  EXPECT_EQ(gSoundCtrl::GetInstance().GetEaxEnvironment(), 2);  // "room"
  gSoundCtrl::GetInstance().Shutdown();
  gFeatureFlags &= ~FEATURE_SOUND;
}

TEST_F(EnterGameTest, AServerIndexOutsideTheListLeavesTheExitWindowsNameEmpty) {
  Login().m_serverNames = {"하나"};
  gSession::GetInstance().SetServerName("old");
  auto peer = RoadToStart("test.map", 10505);
  ASSERT_TRUE(Login().EnterGame());
  EXPECT_EQ(gSession::GetInstance().ServerName(), "");
}

// The start message without the player's own records, or naming a map the
// installation lacks: the login core's frame leaves the game server, and
// the player is back at character selection with the failure; the next
// frame draws that screen.
TEST_F(EnterGameTest, AnEntryThatCannotBeMadeIsBackAtCharacterSelectionWithItsMessage) {
  ASSERT_TRUE(sample_data::WriteLoginScreens(dir_ / "Data"));
  ASSERT_TRUE(sample_data::WriteSounds(dir_ / "Data"));
  struct Case {
    const char* what;
    const char* map;
    bool base;
    std::vector<std::uint32_t> players;
    const char* message;
  };
  const char* kNoLogin = "[E1001] 로그인 실패";
  ConnectLogin();
  for (const Case& c :
       {Case{"no base", "test.map", false, {1}, kNoLogin}, Case{"no own player", "test.map", true, {2}, kNoLogin},
        Case{"no player", "test.map", true, {}, kNoLogin},
        Case{"no such map", "absent.map", true, {1}, "[E1000] 맵을 불러오기 실패 = absent.map"}}) {
    SCOPED_TRACE(c.what);
    Login().m_waitingForGameServer = 1;
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerRep(gameServer_.Port(), c.map, 10305));
    auto peer = AcceptGame();
    ASSERT_EQ(Next(*peer).id, gGameMsg::VP_PLAYERIN_ASK);
    if (c.base) PendingBase(1);
    for (std::uint32_t h : c.players) PendingPlayer(h);
    Login().SetState(gLoginCore::kEnterGame);

    Login().Process();
    EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
    EXPECT_STREQ(Login().m_messageText, c.message);
    EXPECT_EQ(Login().m_messageShown, 1);
    EXPECT_EQ(Login().m_waitingForGameServer, 0);
    EXPECT_FALSE(Login().ScreensReleased());
    EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
    EXPECT_FALSE(Login().m_pendingBase);
    EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingPlayers.empty());
    EXPECT_TRUE(Chars().m_chars.empty());
    EXPECT_EQ(Player().GetCharInst(), nullptr);
    EXPECT_TRUE(gMapCtrl::GetInstance().GetMapFolder().empty());
    const auto logout = peer->ReadFrame(2000, Idle());
    EXPECT_TRUE(logout && logout->id == gGameMsg::vp_logout_ask);
    EXPECT_TRUE(peer->WaitForEnd(2000, Idle()));
    EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);

    Login().Process();
    EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
  }
}

TEST_F(EnterGameTest, TheTestMapInTheDataRootReplacesTheServersMap) {
  const std::string bytes = dir_.Read("Data/map/test.map");
  dir_.Write("Data/__temp_test__.map", bytes);
  PendingBase(1);
  PendingPlayer(1);
  ASSERT_TRUE(Login().EnterGame());  // the server named no map at all
  EXPECT_FLOAT_EQ(Player().GetCharInst()->m_pos.y, 300.0f);
}

TEST_F(EnterGameTest, TheLoadingPictureIsTheMapsOwnWhenTheFolderHoldsIt) {
  for (const auto& [map, picture] : std::vector<std::pair<std::string, std::string>>{
           {"test.map", "test.blk"}, {"other.map", "loading.blk"}, {"test", "loading.blk"}, {"", "loading.blk"}}) {
    EXPECT_EQ(gLoginCore::LoadingPicture(map), picture) << map;
  }
}

TEST_F(EnterGameTest, ANewGameConnectionForgetsTheRecordsOfAnAbortedEntry) {
  PendingBase(7);
  PendingPlayer(7);
  Dispatch(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(9, 100, 100));
  auto peer = ConnectGame();
  EXPECT_FALSE(Login().m_pendingBase);
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingPlayers.empty());
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingGroundItems.empty());
}

// The game server closes its connection after each step of the entry: before
// the world is entered the player is back at character selection with the
// failure, and the next frame enters nothing; in the world the loss is a
// system line and the countdown.
TEST_F(EnterGameTest, TheGameServerClosingDuringTheEntryEndsItOrTheWorld) {
  ASSERT_TRUE(sample_data::WriteLoginScreens(dir_ / "Data"));
  ASSERT_TRUE(sample_data::WriteSounds(dir_ / "Data"));
  const std::vector<std::pair<std::uint16_t, Bytes>> road = {
      {gGameMsg::vp_playerin_rep, {1, 0}},
      {gGameMsg::vp_player_base, BaseRecord(1)},
      {gGameMsg::vp_player_list, PlayerRecord(1, 1000, 1000)},
      {gGameMsg::vp_start, {}},
  };
  const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
  ConnectLogin();
  Login().Start();
  std::uint32_t sequence = 0;  // never repeated, so that the wait sees this connection's messages
  // After each step, and once more after the world's entry.
  for (std::size_t point = 0; point <= road.size() + 1; ++point) {
    SCOPED_TRACE(point);
    const std::size_t steps = std::min(point, road.size());
    const bool inWorld = point > road.size();
    Login().SetState(gLoginCore::kCharacterSelect);
    Login().m_waitingForGameServer = 1;
    Login().m_messageText[0] = 0;
    SendToClient(gLoginMsg::VP_GAMESERVER_REP, GameServerRep(gameServer_.Port(), "test.map", 10305));
    auto peer = AcceptGame();
    ASSERT_EQ(Next(*peer).id, gGameMsg::VP_PLAYERIN_ASK);
    for (std::size_t k = 0; k < steps; ++k)
      ASSERT_TRUE(peer->WriteFrame(road[k].first, ++sequence, road[k].second.data(), road[k].second.size()));
    ASSERT_TRUE(PumpUntil([steps, sequence] {
      const LoginSocket& s = Hub().GameConnection();
      return steps == 0 || (s.ReceivedHeader().sequence == sequence && s.Received() == 0);
    }));
    if (inWorld) {
      ASSERT_TRUE(Login().EnterGame());
      gWinGL::GetInstance().SetState(APP_GAME);
    }

    peer->Close();
    ASSERT_TRUE(PumpUntil([] { return Hub().GameConnection().GetSocket() == 0; }));
    if (inWorld) {
      EXPECT_EQ(Login().GetState(), gLoginCore::kEnterGame);
      EXPECT_STREQ(Login().m_messageText, "");
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, "서버 접속이 끊어졌습니다.");
      EXPECT_EQ(Queue().Count(), 2u);  // the countdown line and the end
    } else {
      Login().Process();
      EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
      EXPECT_STREQ(Login().m_messageText, "[E1054] 게임서버 접속실패");
      EXPECT_EQ(Login().m_waitingForGameServer, 0);
      EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
      EXPECT_EQ(Player().GetCharInst(), nullptr);
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(Queue().Count(), 0u);
    }
  }
}

// The frame of the map-change wait: black, with the waiting text (white)
// in the middle of the screen's lower half.
TEST(WaitMapServerTest, DrawsTheWaitingTextOnBlack) {
  testing_support::GLContext gl(800, 600);
  ASSERT_TRUE(gl.Ok());
  gWinGL::GetInstance().Resize(800, 600);
  gDrawText::GetInstance().RecreateFonts();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gLoginCore::GetInstance().WaitMapServer();
  int lit = 0;
  const std::vector<std::uint8_t> pixels = gl.ReadPixels();
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 800 + x) * 4];
      const std::uint32_t rgba = p[0] | (p[1] << 8) | (p[2] << 16);
      const int r = p[0];
      const bool inBox = x >= 200 && x < 600 && y >= 600 - 424 && y < 600 - 360;  // rows count from the bottom
      if (inBox) {
        if (r > 128) ++lit;
      } else {
        ASSERT_EQ(rgba & 0xFFFFFF, 0u) << x << "," << y;
      }
    }
  }
  EXPECT_GT(lit, 20);
}

}  // namespace
