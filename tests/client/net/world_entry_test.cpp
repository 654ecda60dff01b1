// The client's road into the world and through a server move against the
// local test servers in process, on the sample data: the hub and the login
// core's records as built, the login requests sent as the login screens
// send them.

#include "client/character/script_char.h"
#include "client/world/effect_ctrl.h"
#include <gtest/gtest.h>

#include <memory>

#include "client/core/registry.h"
#include "client/net/game_core.h"
#include "client/ui/ui_win_hp.h"
#include "client/world/map_ctrl.h"
#include "tests/client/net/world_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/local_servers/local_servers.h"
#include "tools/sample_data/sample_data.h"

using namespace world_test;

namespace {

constexpr const char* kAccounts =
    "account tester test1234 1\n"
    "group 1 1 Orlune\n"
    "server 1 101 20 1 0 Field\n"
    "character tester 101 1 1 Hero\n";

class WorldEntryTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteSampleData(dir_ / "Data"));
    gFeatureFlags &= ~FEATURE_SOUND;
    gCharCtrl::GetInstance().Clear();  // the sample scripts' templates, not the fixture's
    gSfxEffectCtrl::GetInstance().Init();
    gScriptChar::LoadAll();
    gWinGL::GetInstance().Resize(800, 600);
    log_ = std::make_unique<local_servers::ServerLog>(dir_ / "servers.log", clock_);
    servers_ = std::make_unique<local_servers::LocalServers>(
        local_servers::Config{}, local_servers::AccountBook::Parse(kAccounts, nullptr), *log_, clock_);
    ASSERT_TRUE(servers_->Start());
    alsoEachPump_ = [this] { servers_->Poll(0); };
    Hub().SetLoginPort(servers_->LoginPort());
  }
  void TearDown() override {
    alsoEachPump_ = nullptr;
    gMapCtrl::GetInstance().Unload();
    WorldFixture::TearDown();
    servers_.reset();
  }

  // Runs the client's messages and the servers' passes until `done`.
  template <typename Done>
  bool Run(Done done) {
    return PumpUntil(done);
  }
  bool Logged(const std::string& line) const { return dir_.Read("servers.log").find(line) != std::string::npos; }
  static bool InState(int state) { return Login().GetState() == state; }

  // The world entry that login state 7's frame makes.
  static void EnterTheWorld() {
    ASSERT_TRUE(Login().EnterGame());
    gWinGL::GetInstance().SetState(APP_GAME);
  }

  testing_support::GLContext gl_{64, 64};
  gUIWinHP hp_;
  std::unique_ptr<local_servers::ServerLog> log_;
  std::unique_ptr<local_servers::LocalServers> servers_;
};

TEST_F(WorldEntryTest, ASelectedCharacterEntersTheWorldAndAServerMoveBringsItBack) {
  ASSERT_EQ(Hub().ConnectLogin(window_), 1);
  ASSERT_TRUE(Run([this] { return loginConnected_; }));
  ASSERT_EQ(Hub().SendPlayerInAsk("tester", "test1234"), 1);
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kServerGroups); }));
  const auto group = gLoginMsg::BuildSelectDbServerAsk(1);
  Hub().SendLogin(gLoginMsg::VP_SELECTDBSERVER_ASK, static_cast<int>(group.size()), group.data());
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kServers); }));
  Login().m_selectedServer = 0;
  Login().SendSelectMapServer();
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kCharacterSelect); }));
  Login().m_characterName = "Hero";
  Login().m_waitingForGameServer = 1;
  const auto select = gLoginMsg::BuildSelectCharacterAsk("Hero");
  Hub().SendLogin(gLoginMsg::VP_SELECTCHARACTER_ASK, static_cast<int>(select.size()), select.data());
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kEnterGame); }));
  EXPECT_TRUE(Logged("re-entry 0: accepted"));

  EnterTheWorld();
  ASSERT_NE(Player().GetCharInst(), nullptr);
  ASSERT_TRUE(Run([this] { return Logged("recv 117 vp_ready_ask"); }));
  ASSERT_TRUE(Run([] { return !Chars().m_groundItems.empty(); }));  // the visible area's refresh
  EXPECT_TRUE(Login().m_pendingPlayers.empty());

  servers_->RequestMoveServer();
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kMapChangeWait); }));
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
  EXPECT_EQ(Player().GetCharInst(), nullptr);
  ASSERT_TRUE(Run([this] { return Logged("recv 39 VP_MOVESERVER_ASK"); }));
  EXPECT_TRUE(Logged("recv 121 vp_logout_ask"));
  clock_.Advance(2000);  // the login server's pause before the next game server
  ASSERT_TRUE(Run([] { return InState(gLoginCore::kEnterGame); }));
  EXPECT_TRUE(Logged("re-entry 1: accepted"));
  EnterTheWorld();
  EXPECT_NE(Player().GetCharInst(), nullptr);
}

}  // namespace
