/*
 * Turns login server messages and game connection events into changes of the login core, which
 * holds the state the handlers share. Dispatch picks a handler by message id; the handler reads
 * the body through a reader type, then fills lists, moves the login state or shows a text.
 * m_waitingForGameServer links the steps of an entry: a game server address is taken only while it
 * is set, and refusals and failed connections clear it. The game connection's start hands back the
 * login values and drops records left over from an earlier entry.
 */
#include "client/app/login_messages.h"

#include <string>

#include "client/app/login_core.h"
#include "client/character/char_main_player.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"

namespace {

// The map name becomes a path under "map" and "ui/loading": a plain file name only.
bool IsPlainFileName(const std::string& name) {
  // An empty name, either slash, a colon or two dots in a row fail the test: "field.map" passes,
  // "../field.map" and "a..map" do not.
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

gLoginMessages& gLoginMessages::GetInstance() {
  static gLoginMessages handlers;
  return handlers;
}

void gLoginMessages::OnLoginSendFailed() { gLoginCore::GetInstance().ShowMessage("로그인 서버 접속에 실패했습니다."); }

gGameLogin gLoginMessages::OnGameConnected() {
  gLoginCore& login = gLoginCore::GetInstance();
  // A new game login: records left from an aborted entry belong to another map.
  login.ClearPending();
  // Copied before m_reentry is set below, so this login still carries the old flag; the next one
  // carries 1 unless AbandonEntry has cleared it in between.
  const gGameLogin values{login.m_characterName, static_cast<std::uint8_t>(login.m_reentry)};
  gCharMainPlayer::GetInstance().m_name = login.m_characterName;
  login.m_reentry = 1;
  return values;
}

void gLoginMessages::OnGameConnectFailed() {
  gLoginCore& login = gLoginCore::GetInstance();
  if (login.ScreensReleased()) login.Start();
  login.SetState(gLoginCore::kCharacterSelect);
  login.ShowMessage("[E1054] 게임서버 접속실패");
  // Ends the waiting prompt of the character screen and makes a close event that follows do
  // nothing in OnGameClosedOutsideWorld.
  login.m_waitingForGameServer = 0;
}

// The waiting flag stays set from the character's selection until the world
// is left (a server move keeps it): outside the world it marks an entry.
void gLoginMessages::OnGameClosedOutsideWorld() {
  if (gLoginCore::GetInstance().m_waitingForGameServer) OnGameConnectFailed();
}

void gLoginMessages::Dispatch(std::uint16_t id, const std::uint8_t* body, std::size_t length) {
  switch (id) {
    case gLoginMsg::VP_PLAYERIN_REP: OnPlayerInRep(body, length); break;
    case gLoginMsg::VP_FATALMSG_REP: OnFatalMsgRep(body, length); break;
    case gLoginMsg::VP_DBSERVERLIST_REP: OnDbServerListRep(body, length); break;
    case gLoginMsg::VP_MAPSERVERLIST_REP: OnMapServerListRep(body, length); break;
    case gLoginMsg::VP_GAMESERVER_REP: OnGameServerRep(body, length); break;
    case gLoginMsg::VP_CHARACTERLIST_REP: OnCharacterListRep(body, length); break;
    case gLoginMsg::VP_ADDCHARACTER_REP:
    case gLoginMsg::VP_DELETECHARACTER_REP: OnCharacterChangeRep(body, length); break;
    case gLoginMsg::VP_SELECTCHARACTER_REP: OnSelectCharacterRep(body, length); break;
    // An unknown id is dropped without a trace, so a new message needs its own case here.
    default: break;
  }
}

void gLoginMessages::OnPlayerInRep(const std::uint8_t* body, std::size_t length) {
  using gLoginMsg::PlayerInRep;
  const PlayerInRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_accountStatus = rep.AccountStatus();
  // Written on each answer, so a ban from an earlier login does not outlast a new answer without
  // one.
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
      // This answer asks a question, so it goes to the two-button prompt of DrawLoginPanel, which
      // leaves out the account field meanwhile.
      login.m_disconnectPrompt = 1;
      login.m_disconnectPromptText = rep.Message();
      break;
    default: break;
  }
}

void gLoginMessages::OnFatalMsgRep(const std::uint8_t* body, std::size_t length) {
  // The server's text is an argument and not the format, so a percent sign in it is shown as it
  // stands.
  gUtil::FatalError(0, "%s", gLoginMsg::FatalMsgRep(body, length).Message().c_str());
  gWinGL::GetInstance().KillGLWindow();
}

void gLoginMessages::OnDbServerListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::DbServerListRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  // The three lists run in parallel, one entry per row, and must be cleared and filled together.
  // An empty answer leaves no rows.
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

void gLoginMessages::OnMapServerListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::MapServerListRep rep(body, length);
  // An empty list changes nothing: the state and the rows of the last list stay.
  if (rep.Count() == 0) return;
  gLoginCore& login = gLoginCore::GetInstance();
  login.SetState(gLoginCore::kServers);
  login.m_serverCount = static_cast<std::uint32_t>(rep.Count());
  // Five parallel lists with the row as index. EnterGame looks the chosen server's name up by the
  // same index.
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

void gLoginMessages::OnGameServerRep(const std::uint8_t* body, std::size_t length) {
  gLoginCore& login = gLoginCore::GetInstance();
  gServerMsg& hub = gServerMsg::GetInstance();
  // A repeated or late address is ignored: it counts only while a selection waits and no game
  // socket exists yet.
  if (hub.GameConnection().GetSocket() || !login.m_waitingForGameServer) return;
  const gLoginMsg::GameServerRep rep(body, length);
  // The name is checked before connecting because the world entry later opens a map file and a
  // loading picture by it.
  if (!rep.Ok() || !IsPlainFileName(rep.MapName())) {
    login.m_waitingForGameServer = 0;
    login.ShowMessage("서버 접속에 실패했습니다.");
    return;
  }
  login.m_selectedServer = rep.ServerIndex();
  // A failure shows as a connect event (102), or not at all.
  hub.ConnectGame(rep.Address(), rep.Port(), rep.MapName());
  login.m_messageShown = 0;
}

void gLoginMessages::OnCharacterListRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::CharacterListRep rep(body, length);
  // Zeroed first, so bytes that CopyTo does not write are 0 and not leftovers of the stack.
  gLoginCore::CharacterList block{};
  rep.CopyTo(0, block.data(), block.size());
  // The block is kept whole; its count never names more records than it holds.
  const std::size_t count = rep.Count();
  // Written back low byte first: a count of 3 becomes the bytes 3 and 0.
  block[gLoginMsg::CharacterListRep::kCount] = static_cast<std::uint8_t>(count);
  block[gLoginMsg::CharacterListRep::kCount + 1] = 0;
  gLoginCore& login = gLoginCore::GetInstance();
  login.SetCharacterList(block);
  login.SetState(gLoginCore::kCharacterSelect);
}

void gLoginMessages::OnCharacterChangeRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::ResultRep rep(body, length);
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_messageShown = 0;
  if (rep.Ok())
    login.SendSelectMapServer();
  else
    login.ShowMessage(rep.Message());
}

void gLoginMessages::OnSelectCharacterRep(const std::uint8_t* body, std::size_t length) {
  const gLoginMsg::ResultRep rep(body, length);
  if (rep.Ok()) return;  // the game server's address (27) follows
  gLoginCore& login = gLoginCore::GetInstance();
  // With the flag cleared the waiting prompt goes, and OnGameServerRep ignores an address that
  // still arrives.
  login.m_waitingForGameServer = 0;
  login.ShowMessage(rep.Message());
}
