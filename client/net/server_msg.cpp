#include "client/net/server_msg.h"

#include <cstdio>
#include <memory>

#include "client/character/char_main_player.h"
#include "client/core/crash_handler.h"
#include "client/core/crypt.h"
#include "client/core/frame_time.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/app/login_core.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_post.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kConnectionLost = "서버 접속이 끊어졌습니다.";
constexpr int kCountdownSeconds = 5;
constexpr std::uint32_t kCountdownMs = 5000;

// Overwrites the bytes in a way the compiler keeps.
void Wipe(void* bytes, std::size_t n) {
  volatile auto* p = static_cast<volatile std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < n; ++i) p[i] = 0;
}

void WipeString(std::string& s) {
  Wipe(s.data(), s.size());
  s.clear();
}

// The map name becomes a path under "map" and "ui/loading": a plain file name only.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Runs inside the crash signal handler.
void CloseConnectionsOnCrash() {
  gServerMsg& hub = gServerMsg::GetInstance();
  hub.LoginConnection().CloseForCrash();
  hub.GameConnection().CloseForCrash();
}

}  // namespace

gServerMsg::gServerMsg() : m_loginAddress(plat::SettingString(kLoginAddressSetting, kDefaultLoginAddress)) {
  CCrashHandler::SetSocketCloser(&CloseConnectionsOnCrash);
}

// The login address comes from the settings at the first use.
gServerMsg& gServerMsg::GetInstance() { return gLazyInstance<gServerMsg>::Get(); }

void gServerMsg::ResetForTest() { gLazyInstance<gServerMsg>::Reset(); }

int gServerMsg::ConnectLogin(HWND window) {
  m_login.SetWindow(window);
  return m_login.Connect(m_loginAddress, m_loginPort, kLoginNotify) > 0 ? 1 : 0;
}

int gServerMsg::SendPlayerInAsk(const std::string& account, const std::string& password) {
  m_account = account;
  m_password = password;
  if (m_account.empty() || m_password.empty()) {
    WipeString(m_password);
    return 0;
  }
  unsigned char* cipher = nullptr;
  std::size_t cipherLength = 0;
  gCrypt().Encrypt(m_account, reinterpret_cast<const unsigned char*>(m_password.data()), m_password.size(), &cipher,
                   &cipherLength);
  const std::unique_ptr<unsigned char[]> owned(cipher);
  WipeString(m_password);
  auto body = gLoginMsg::BuildPlayerInAsk(m_account, cipher, cipherLength);
  Wipe(cipher, cipherLength);
  if (!body) return 0;  // a password over 16 bytes: its cipher text does not fit
  const int sent = SendLogin(gLoginMsg::VP_PLAYERIN_ASK, static_cast<int>(body->size()), body->data());
  Wipe(body->data(), body->size());
  return sent;
}

int gServerMsg::SendGame(std::uint16_t id, int length, const void* body) { return m_game.Send(id, length, body); }

int gServerMsg::SendLogin(std::uint16_t id, int length, const void* body) {
  if (m_login.Send(id, length, body)) return 1;
  gLoginCore::GetInstance().ShowMessage("로그인 서버 접속에 실패했습니다.");
  return 0;
}

void gServerMsg::KeepAliveTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  const auto body = gLoginMsg::BuildAliveAsk(frameStartMs);
  GetInstance().SendLogin(gLoginMsg::VP_ALIVE_ASK, static_cast<int>(body.size()), body.data());
}

int gServerMsg::OnLoginSocketEvent(WPARAM socket, LPARAM event) {
  switch (m_login.OnSocketEvent(socket, event)) {
    case SOCK_CONNECTED:
      plat::SetTimer(m_login.GetWindow(), kKeepAliveTimer, kKeepAliveMs, &gServerMsg::KeepAliveTimerProc);
      break;
    case SOCK_MESSAGE:
      DispatchLogin();
      break;
    case SOCK_CLOSED:
      OnLoginServerClosed();
      break;
    case SOCK_ERROR:
    case SOCK_BAD_MESSAGE:
      OnLoginLost();
      break;
    default:
      break;
  }
  return 1;
}

void gServerMsg::OnLoginServerClosed() {
  plat::KillTimer(m_login.GetWindow(), kKeepAliveTimer);
  gWinGL& app = gWinGL::GetInstance();
  if (app.GetState() == APP_GAME)
    QueueClosingCountdown();
  else if (app.GetState() != APP_LOGIN)
    app.KillGLWindow();
}

void gServerMsg::OnLoginLost() {
  if (!m_reportLoginLoss) return;
  m_reportLoginLoss = false;
  plat::MessageBox(m_login.GetWindow(), kConnectionLost, "LOGIN", MB_OK);
  gWinGL::GetInstance().KillGLWindow();
}

void gServerMsg::QueueClosingCountdown() {
  char text[64];
  std::snprintf(text, sizeof text, "%i초 후에 게임을 종료", kCountdownSeconds);
  const auto body = gGameMsg::BuildLogMsg('e', text);
  gServerPost& queue = gServerPost::GetInstance();
  queue.Post(gGameMsg::vp_logmsg_rep, body.data(), body.size(), 0);
  queue.Post(gServerPost::kQuitGame, nullptr, 0, kCountdownMs);
}

int gServerMsg::OnGameSocketEvent(WPARAM socket, LPARAM event) {
  switch (m_game.OnSocketEvent(socket, event)) {
    case SOCK_CONNECTED:
      OnGameConnected();
      break;
    case SOCK_CONNECT_FAILED:
      OnGameConnectFailed();
      break;
    case SOCK_MESSAGE:
      DispatchGame();
      break;
    case SOCK_CLOSED:
      // The server ended the current game connection: in the world that is
      // a lost connection; on the login screens the next 27 may open another.
      if (gWinGL::GetInstance().GetState() == APP_GAME)
        OnGameLost();
      else
        m_game.Close();
      break;
    case SOCK_ERROR:
    case SOCK_BAD_MESSAGE:
      OnGameLost();
      break;
    default:
      break;
  }
  return 1;
}

void gServerMsg::OnGameConnected() {
  gLoginCore& login = gLoginCore::GetInstance();
  // A new game login: records left from an aborted entry belong to another map.
  login.ClearPending();
  const auto body =
      gGameMsg::BuildPlayerInAsk(m_account, login.m_characterName, static_cast<std::uint8_t>(login.m_reentry));
  gCharMainPlayer::GetInstance().m_name = login.m_characterName;
  login.m_reentry = 1;
  SendGame(gGameMsg::VP_PLAYERIN_ASK, static_cast<int>(body.size()), body.data());
}

void gServerMsg::OnGameConnectFailed() {
  gLoginCore& login = gLoginCore::GetInstance();
  if (login.ScreensReleased()) login.Start();
  login.SetState(gLoginCore::kCharacterSelect);
  login.ShowMessage("[E1054] 게임서버 접속실패");
  login.m_waitingForGameServer = 0;
  m_game.Close();
}

void gServerMsg::OnGameLost() {
  // Closed, so that a later game server address (27) is taken again.
  m_game.Close();
  if (!m_reportGameLoss) return;
  m_reportGameLoss = false;
  gUtil::SystemMessage(1, "%s", kConnectionLost);
  QueueClosingCountdown();
}

void gServerMsg::DispatchLogin() {
  DispatchLoginMessage(m_login.ReceivedHeader().id, m_login.ReceivedBody(), m_login.ReceivedBodyLength());
}

void gServerMsg::DispatchGame() {
  m_act.Dispatch(m_game.ReceivedHeader().id, m_game.ReceivedBody(), m_game.ReceivedBodyLength(), m_game);
}

void gServerMsg::DispatchLoginMessage(std::uint16_t id, const std::uint8_t* body, std::size_t length) {
  switch (id) {
    case gLoginMsg::VP_PLAYERIN_REP:
      OnPlayerInRep(body, length);
      break;
    case gLoginMsg::VP_FATALMSG_REP:
      OnFatalMsgRep(body, length);
      break;
    case gLoginMsg::VP_DBSERVERLIST_REP:
      OnDbServerListRep(body, length);
      break;
    case gLoginMsg::VP_MAPSERVERLIST_REP:
      OnMapServerListRep(body, length);
      break;
    case gLoginMsg::VP_GAMESERVER_REP:
      OnGameServerRep(body, length);
      break;
    case gLoginMsg::VP_CHARACTERLIST_REP:
      OnCharacterListRep(body, length);
      break;
    case gLoginMsg::VP_ADDCHARACTER_REP:
    case gLoginMsg::VP_DELETECHARACTER_REP:
      OnCharacterChangeRep(body, length);
      break;
    case gLoginMsg::VP_SELECTCHARACTER_REP:
      OnSelectCharacterRep(body, length);
      break;
    default:
      break;
  }
}

void gServerMsg::OnPlayerInRep(const std::uint8_t* body, std::size_t length) {
  using gLoginMsg::PlayerInRep;
  const PlayerInRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_accountStatus = rep.AccountStatus();
  gCharMainPlayer::GetInstance().m_chatBan = rep.AccountStatus() == PlayerInRep::kChatBanned ? 1 : 0;
  login.m_accountGrade = rep.AccountGrade();
  switch (rep.Result()) {
    case PlayerInRep::kRefused:
      login.m_messageShown = 1;
      login.ShowMessage(rep.Message());
      break;
    case PlayerInRep::kAccepted:
      login.m_messageShown = 0;
      login.SetState(gLoginCore::kServerGroups);
      break;
    case PlayerInRep::kAlreadyLoggedIn:
      login.m_messageShown = 1;
      login.m_disconnectPrompt = 1;
      login.m_disconnectPromptText = rep.Message();
      break;
    default:
      break;
  }
}

void gServerMsg::OnFatalMsgRep(const std::uint8_t* body, std::size_t length) {
  gUtil::FatalError(0, "%s", gLoginMsg::FatalMsgRep(body, length).Message().c_str());
  gWinGL::GetInstance().KillGLWindow();
}

void gServerMsg::OnDbServerListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::DbServerListRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_groupNames.clear();
  login.m_groupIds.clear();
  login.m_groupStates.clear();
  for (std::size_t i = 0; i < rep.Count(); ++i) {
    const auto group = rep.At(i);
    login.m_groupNames.push_back(group.name);
    login.m_groupIds.push_back(group.groupId);
    login.m_groupStates.push_back(group.state);
  }
}

void gServerMsg::OnMapServerListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::MapServerListRep rep(body, length);
  if (rep.Count() == 0) return;
  gLoginCore& login = gLoginCore::GetInstance();
  login.SetState(gLoginCore::kServers);
  login.m_serverCount = static_cast<std::uint32_t>(rep.Count());
  login.m_serverIds.clear();
  login.m_serverNames.clear();
  login.m_serverLoads.clear();
  login.m_serverOpen.clear();
  login.m_serverMinGrades.clear();
  for (std::size_t i = 0; i < rep.Count(); ++i) {
    const auto server = rep.At(i);
    login.m_serverIds.push_back(server.serverId);
    login.m_serverNames.push_back(server.name);
    login.m_serverLoads.push_back(server.load);
    login.m_serverOpen.push_back(server.open);
    login.m_serverMinGrades.push_back(server.minGrade);
  }
}

void gServerMsg::OnGameServerRep(const std::uint8_t* body, std::size_t length) {
  gLoginCore& login = gLoginCore::GetInstance();
  if (m_game.GetSocket() || !login.m_waitingForGameServer) return;
  const gLoginMsg::GameServerRep rep(body, length);
  if (!rep.Ok() || !IsPlainFileName(rep.MapName())) {
    login.m_waitingForGameServer = 0;
    login.ShowMessage("서버 접속에 실패했습니다.");
    return;
  }
  login.m_selectedServer = rep.ServerIndex();
  m_game.SetWindow(m_login.GetWindow());
  m_mapName = rep.MapName();
  // A failure shows as a connect event (102), or not at all.
  m_game.Connect(rep.Address(), rep.Port(), kGameNotify);
  login.m_messageShown = 0;
}

void gServerMsg::OnCharacterListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::CharacterListRep rep(body, length);
  gLoginCore::CharacterList block{};
  rep.CopyTo(0, block.data(), block.size());
  // The block is kept whole; its count never names more records than it holds.
  const std::size_t count = rep.Count();
  block[gLoginMsg::CharacterListRep::kCount] = static_cast<std::uint8_t>(count);
  block[gLoginMsg::CharacterListRep::kCount + 1] = 0;
  gLoginCore& login = gLoginCore::GetInstance();
  login.SetCharacterList(block);
  login.SetState(gLoginCore::kCharacterSelect);
}

void gServerMsg::OnCharacterChangeRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::ResultRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_messageShown = 0;
  if (rep.Ok())
    login.SendSelectMapServer();
  else
    login.ShowMessage(rep.Message());
}

void gServerMsg::OnSelectCharacterRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::ResultRep rep(body, length);
  if (rep.Ok()) return;  // the game server's address (27) follows
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_waitingForGameServer = 0;
  login.ShowMessage(rep.Message());
}
