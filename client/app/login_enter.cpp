// The login core's part in entering the world: the pending records of the
// game login, the world entry of login state 7 and the map-change wait of
// login state 6.

#include <GL/gl.h>

#include <cstdio>
#include <memory>

#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/log.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/session.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_loading.h"
#include "client/ui/ui_win_option.h"
#include "platform/clock.h"

namespace {

constexpr const char* kLoadingFolder = "ui/loading";
constexpr const char* kDefaultPicture = "loading.blk";
constexpr const char* kTestMap = "__temp_test__.map";

std::uint32_t HandleOf(const std::uint8_t* record) {
  return record[0] | (record[1] << 8) | (record[2] << 16) | (static_cast<std::uint32_t>(record[3]) << 24);
}

struct MapFile {
  const char* folder;
  std::string name;
};

// The map the server named, from the folder "map", unless the data root
// holds the test map, which takes its place.
MapFile WorldMapFile(const std::string& mapName) {
  gUtil::PushFolder("");
  const bool testMap = gUtil::FileExists("", kTestMap) != 0;
  gUtil::PopFolder();
  return testMap ? MapFile{"", kTestMap} : MapFile{"map", mapName};
}

bool Exists(const MapFile& map) {
  gUtil::PushFolder(map.folder);
  const bool found = gUtil::FileExists("", map.name) != 0;
  gUtil::PopFolder();
  return found;
}

void LoadWorldMap(const MapFile& map) {
  gUtil::PushFolder(map.folder);
  gGameCore::GetInstance().LoadMap(map.name);
  gUtil::PopFolder();
}

}  // namespace

std::string gLoginCore::LoadingPicture(const std::string& mapName) {
  const std::size_t dot = mapName.find(".map");
  if (dot == std::string::npos) return kDefaultPicture;
  std::string picture = mapName;
  picture.replace(dot, 4, ".blk");
  return gUtil::FileExists(kLoadingFolder, picture) ? picture : kDefaultPicture;
}

void gLoginCore::ClearPending() {
  m_pendingBase.reset();
  m_pendingItems.clear();
  gCharCtrl::GetInstance().ClearPending();
}

void gLoginCore::AbandonEntry(const std::string& text) {
  gLog::Failure("gLoginCore::EnterGame", "%s: back to character selection", text.c_str());
  gGameCore::GetInstance().DestoryLocal();  // logs out of the game server and closes the connection
  ClearPending();
  m_reentry = 0;
  m_waitingForGameServer = 0;
  if (ScreensReleased()) Start();
  SetState(kCharacterSelect);
  ShowMessage(text);
}

// A stop signal is looked at between the steps, as the logo does: the entry
// ends there, the loop takes the stop next, and the shutdown releases what
// the steps before had made.
bool gLoginCore::EnterGame() {
  if (gWinGL::StopBetweenSteps()) return false;
  const std::string& mapName = gServerMsg::GetInstance().MapName();
  const auto loading = std::make_unique<gUIWinLoading>();
  loading->Load(LoadingPicture(mapName), kLoadingFolder);
  // Without the player's own record there would be a world without its player.
  gCharCtrl& chars = gCharCtrl::GetInstance();
  const std::uint32_t own = m_pendingBase ? HandleOf(m_pendingBase->data()) : 0;
  bool ownListed = false;
  for (const auto& record : chars.m_pendingPlayers) ownListed = ownListed || HandleOf(record.data()) == own;
  if (!m_pendingBase || !ownListed) {
    AbandonEntry("[E1001] 로그인 실패");
    return false;
  }
  const MapFile map = WorldMapFile(mapName);
  if (!Exists(map)) {
    AbandonEntry("[E1000] 맵을 불러오기 실패 = " + map.name);
    return false;
  }

  if (gWinGL::StopBetweenSteps()) return false;
  ReleaseUI();
  SetState(kEnterGame);  // the world is login state 7
  for (const auto& record : chars.m_pendingPlayers) chars.AddPlayer(record);
  chars.m_pendingPlayers.clear();

  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.SetPlayerBase(*m_pendingBase);
  gCharInst* ownChar = chars.FindChar(own);
  player.SetCharInst(ownChar);
  ownChar->m_run = player.m_runMode;
  m_pendingBase.reset();
  for (auto& item : m_pendingItems) player.AddItem(std::move(item));
  m_pendingItems.clear();

  if (gWinGL::StopBetweenSteps()) return false;
  LoadWorldMap(map);
  if (gWinGL::StopBetweenSteps()) return false;
  for (auto& [handle, character] : chars.m_chars) character->UpdateGroundHeight();
  for (const auto& record : chars.m_pendingNpcs) chars.AddNpc(record);
  chars.m_pendingNpcs.clear();

  gServerMsg::GetInstance().SendGame(gGameMsg::vp_ready_ask, 0, nullptr);
  gSoundCtrl::GetInstance().eax_SetListenerEnv("room");
  const bool listed = m_selectedServer >= 0 && static_cast<std::size_t>(m_selectedServer) < m_serverNames.size();
  gSession::GetInstance().SetServerName(listed ? m_serverNames[static_cast<std::size_t>(m_selectedServer)]
                                               : std::string());
  if (auto* options = dynamic_cast<gUIWinOption*>(gUIWinCtrl::GetInstance().FindWindow("ui_option.blk")))
    options->SendGameOption();
  return true;
}

void gLoginCore::WaitMapServer() {
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Disable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gMouse::GetInstance().Set2DProjection();
  char text[64];
  std::snprintf(text, sizeof text, "맵이동을 준비하고 있습니다 : %i", static_cast<int>(plat::TimeGetTime()));
  float box[4] = {200, 360, 600, 424};
  gDrawText& renderer = gDrawText::GetInstance();
  renderer.AddText(text, box, nullptr, nullptr, 1, gDrawText::FONT_NORMAL, 0);
  renderer.Flush();
}
