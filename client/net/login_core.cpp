/*
 * Holds the state behind the login screens and asks the login server for a game server and its
 * characters. Init clears the old selection, starts the connection and then lets Start reset the
 * panel state. The message hub carries the requests.
 */
#include "client/net/login_core.h"

#include <algorithm>
#include <cstring>

#include "client/core/win_gl.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"

gLoginCore& gLoginCore::GetInstance() {
  static gLoginCore core;
  return core;
}

bool gLoginCore::Init() {
  m_characterList.reset();
  m_selectedCard = 0;
  m_selectedGroup = -1;
  m_selectedServer = -1;
  m_disconnectPrompt = 0;
  // The outcome of the attempt arrives later as a socket notification.
  if (!gServerMsg::GetInstance().ConnectLogin(gWinGL::GetInstance().GetWindow())) return false;
  // Start returns 1, so Init fails only when the connection attempt cannot be started.
  return Start() != 0;
}

int gLoginCore::Shutdown() { return 1; }
void gLoginCore::ShowLogo() {}
void gLoginCore::Process() {}
int gLoginCore::PreTransMsg(const MSG&) { return 0; }

// Leaves the selections and the character list alone; Init is what clears those.
int gLoginCore::Start() {
  m_loginState = kLoginPanel;
  m_serverCount = 0;
  m_messageShown = 0;
  m_waitingForGameServer = 0;
  return 1;
}

int gLoginCore::ShowMessage(const std::string& text) {
  // One byte is kept for the NUL: a text of 70 bytes is cut to 63, and the result is 64.
  const std::size_t n = std::min(text.size(), kMessageTextSize - 1);
  std::memcpy(m_messageText, text.data(), n);
  m_messageText[n] = 0;
  m_messageShown = 1;
  return static_cast<int>(n + 1);
}

void gLoginCore::SetCharacterList(const CharacterList& block) {
  m_characterList = std::make_unique<CharacterList>(block);
  // The old index belonged to the previous list.
  m_selectedCard = 0;
}

void gLoginCore::SendSelectMapServer() {
  // Init leaves the index at -1, which ends here until a server is chosen.
  if (m_selectedServer < 0 || static_cast<std::size_t>(m_selectedServer) >= m_serverIds.size()) return;
  // Both requests carry the same id, narrowed to 16 bits.
  const auto id = static_cast<std::uint16_t>(m_serverIds[static_cast<std::size_t>(m_selectedServer)]);
  gServerMsg& hub = gServerMsg::GetInstance();
  const auto select = gLoginMsg::BuildSelectMapServerAsk(id);
  hub.SendLogin(gLoginMsg::VP_SELECTMAPSERVER_ASK, static_cast<int>(select.size()), select.data());
  const auto list = gLoginMsg::BuildCharacterListAsk(id);
  if (!hub.SendLogin(gLoginMsg::VP_CHARACTERLIST_ASK, static_cast<int>(list.size()), list.data()))
    SetState(kLoginPanel);
}
