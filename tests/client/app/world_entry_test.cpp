// The client's road into the world and through a server move against the
// local test servers in process, on the sample data: the hub and the login
// core's records as built, the login requests sent as the login screens
// send them.

#include <gtest/gtest.h>
#include "client/character/char_ctrl.h"
#include "client/character/script_char.h"
#include "client/world/effect_ctrl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "client/app/game_core.h"
#include "client/app/server_act.h"
#include "client/core/frame_time.h"
#include "client/core/registry.h"
#include "client/core/sound_ctrl.h"
#include "client/ui/ui_win_hp.h"
#include "client/world/map_ctrl.h"
#include "tests/client/app/world_fixture.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/gl_context.h"
#include "tools/local_servers/local_servers.h"
#include "tools/local_servers/world_view.h"
#include "tools/sample_data/sample_data.h"

using namespace world_test;

namespace {

constexpr const char* kAccounts =
    "account tester test1234 1\n"
    "group 1 1 Orlune\n"
    "server 1 101 20 1 0 Field\n"
    "character tester 101 1 1 Hero\n";

using local_servers::WorldView;

std::set<std::uint32_t> Handles(const std::vector<WorldView::Body>& records) {
  std::set<std::uint32_t> handles;
  for (const WorldView::Body& r : records) handles.insert(gBodyReader(r.data(), r.size()).U32(0));
  return handles;
}

// What the server lists in the area: its players and monsters, or its items.
std::set<std::uint32_t> CharsIn(const WorldView::TileRect& area) {
  const WorldView world;
  std::set<std::uint32_t> handles = Handles(world.PlayersIn(area));
  handles.merge(Handles(world.NpcsIn(area)));
  return handles;
}
std::set<std::uint32_t> ItemsIn(const WorldView::TileRect& area) { return Handles(WorldView().ItemsIn(area)); }

// The character or ground item of the handle (the server's handles of the
// two never meet), or null.
const void* Find(std::uint32_t handle) {
  const gCharCtrl& chars = gCharCtrl::GetInstance();
  if (const gCharInst* c = chars.FindChar(handle)) return c;
  const auto it = chars.m_groundItems.find(static_cast<std::int32_t>(handle));
  return it == chars.m_groundItems.end() ? nullptr : it->second.get();
}

std::map<std::uint32_t, const void*> Present(const std::set<std::uint32_t>& chars,
                                             const std::set<std::uint32_t>& items) {
  std::map<std::uint32_t, const void*> found;
  for (std::uint32_t h : chars) found[h] = Find(h);
  for (std::uint32_t h : items) found[h] = Find(h);
  return found;
}

bool AllPresent(const std::map<std::uint32_t, const void*>& found) {
  return std::all_of(found.begin(), found.end(), [](const auto& entry) { return entry.second != nullptr; });
}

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

  // Logs in, selects "Hero" and reaches login state 7 with the game login accepted.
  void ReachTheGameServer() {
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
    // The state may still be 7, and the re-entry flag 1, from an earlier
    // world entry in this process.
    ASSERT_TRUE(Run([this] { return Logged("\"Hero\" re-entry") && InState(gLoginCore::kEnterGame); }));
    EXPECT_TRUE(Logged(": accepted"));
  }

  std::size_t TimesLogged(const std::string& line) const {
    const std::string log = dir_.Read("servers.log");
    std::size_t n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  // From character selection: "Hero" once more, up to the accepted game login.
  void SelectHeroAgain() {
    const std::size_t accepted = TimesLogged(": accepted");
    Login().m_characterName = "Hero";
    Login().m_waitingForGameServer = 1;
    const auto select = gLoginMsg::BuildSelectCharacterAsk("Hero");
    Hub().SendLogin(gLoginMsg::VP_SELECTCHARACTER_ASK, static_cast<int>(select.size()), select.data());
    ASSERT_TRUE(Run([&] { return TimesLogged(": accepted") > accepted && InState(gLoginCore::kEnterGame); }));
  }
  // What the world entry loads from the scripts.
  static std::vector<std::size_t> LoadedRecords() {
    return {Chars().m_charItems.size(), Chars().m_meshes.size(), Chars().m_animSets.size(), Chars().m_skills.size(),
            gSoundCtrl::GetInstance().GetRecords().size()};
  }

  testing_support::GLContext gl_{64, 64};
  gUIWinHP hp_;
  std::unique_ptr<local_servers::ServerLog> log_;
  std::unique_ptr<local_servers::LocalServers> servers_;
};

TEST_F(WorldEntryTest, ASelectedCharacterEntersTheWorldAndAServerMoveBringsItBack) {
  ASSERT_NO_FATAL_FAILURE(ReachTheGameServer());
  EXPECT_TRUE(Logged("re-entry 0: accepted"));

  EnterTheWorld();
  ASSERT_NE(Player().GetCharInst(), nullptr);
  ASSERT_TRUE(Run([this] { return Logged("recv 117 vp_ready_ask"); }));
  ASSERT_TRUE(Run([] { return !Chars().m_groundItems.empty(); }));  // the visible area's refresh
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingPlayers.empty());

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

TEST_F(WorldEntryTest, ARefusedGameLoginInTheWorldLeavesItAndTheNextEntryLoadsItAgain) {
  ASSERT_NO_FATAL_FAILURE(ReachTheGameServer());
  EnterTheWorld();
  const std::vector<std::size_t> loaded = LoadedRecords();
  ASSERT_TRUE(Run([this] { return Logged("recv 117 vp_ready_ask"); }));

  const std::uint8_t refused[] = "\0refused";
  EXPECT_EQ(Dispatch(gGameMsg::vp_playerin_rep, Bytes(refused, refused + sizeof refused)), 0);
  EXPECT_TRUE(InState(gLoginCore::kCharacterSelect));
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
  EXPECT_EQ(Player().GetCharInst(), nullptr);
  EXPECT_TRUE(Chars().m_chars.empty());
  EXPECT_TRUE(gMapCtrl::GetInstance().GetMapFolder().empty());

  ASSERT_NO_FATAL_FAILURE(SelectHeroAgain());
  EnterTheWorld();
  EXPECT_NE(Player().GetCharInst(), nullptr);
  EXPECT_EQ(LoadedRecords(), loaded);
}

// Every handled message that stays in the world, again and again, with
// random bodies, and a frame of the game core after each round: the client
// never takes the fatal path and is in the world at the end.
TEST_F(WorldEntryTest, AFloodOfRandomGameMessagesLeavesTheClientInTheWorld) {
  ASSERT_NO_FATAL_FAILURE(ReachTheGameServer());
  EnterTheWorld();
  ASSERT_TRUE(Run([this] { return Logged("recv 117 vp_ready_ask"); }));
  const std::vector<std::uint16_t> ids = MessagesThatStayInTheWorld();
  std::vector<std::uint32_t> values = {0, 1, 77, 4321, 60000, 0xFFFF, 0xFFFFFFFFu};
  for (const auto& [handle, c] : Chars().m_chars) values.push_back(static_cast<std::uint32_t>(handle));
  for (const auto& [index, item] : Chars().m_charItems) values.push_back(static_cast<std::uint32_t>(index));
  for (const auto& [id, skill] : Chars().m_skills) values.push_back(static_cast<std::uint32_t>(id));

  std::mt19937 random(20261215);
  const auto fatal = testing_support::FatalMessageOf([&] {
    for (int round = 0; round < 40; ++round) {
      for (std::uint16_t id : ids) Dispatch(id, RandomBody(random, values));
      frameSeconds = 0.05f;
      frameStartMs = frameClockMs += 50;
      gGameCore::GetInstance().Draw();
    }
  });
  EXPECT_EQ(fatal, std::nullopt);
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_GAME);
  EXPECT_NE(Player().GetCharInst(), nullptr);
}

// The start point's cell (1, 1) and the cell east of it (2, 1): what stands
// in the cell west goes with the walk, the rest is kept as it was.
TEST_F(WorldEntryTest, CharactersAndGroundItemsFollowTheCellsAndGoWithTheWorld) {
  ASSERT_NO_FATAL_FAILURE(ReachTheGameServer());
  EnterTheWorld();
  const WorldView::TileRect start = WorldView::AreaAround(WorldView::CellOf(1600, 1600));
  const WorldView::TileRect east = WorldView::AreaAround(WorldView::CellOf(2100, 1600));
  const std::set<std::uint32_t> startChars = CharsIn(start), startItems = ItemsIn(start);
  ASSERT_TRUE(Run([&] { return AllPresent(Present(startChars, startItems)); }));
  const std::map<std::uint32_t, const void*> before = Present(startChars, startItems);
  EXPECT_EQ(Chars().m_chars.size(), startChars.size() + 1);  // and the player's own

  gGameMsg::MoveAsk move;
  move.handle = static_cast<std::uint32_t>(Player().GetCharInst()->m_handle);
  move.fromX = move.fromZ = move.toZ = 1600;
  move.toX = 2100;
  const auto ask = gGameMsg::BuildMoveAsk(move);
  Hub().SendGame(gGameMsg::vp_move_ask, static_cast<int>(ask.size()), ask.data());
  const std::set<std::uint32_t> eastChars = CharsIn(east), eastItems = ItemsIn(east);
  ASSERT_TRUE(Run([&] { return AllPresent(Present(eastChars, eastItems)); }));

  int dropped = 0;
  for (const auto& [handle, was] : before) {
    const bool kept = eastChars.count(handle) || eastItems.count(handle);
    EXPECT_EQ(Find(handle), kept ? was : nullptr) << handle;
    dropped += !kept;
  }
  EXPECT_GE(dropped, 3);  // a player, a monster and an item stood west
  EXPECT_EQ(Chars().m_chars.size(), eastChars.size() + 1);
  EXPECT_EQ(Chars().m_groundItems.size(), eastItems.size());

  gGameCore::GetInstance().DestoryLocal();
  EXPECT_TRUE(Chars().m_chars.empty());
  EXPECT_TRUE(Chars().m_groundItems.empty());
  EXPECT_TRUE(Run([this] { return Logged("recv 121 vp_logout_ask"); }));
}

}  // namespace
