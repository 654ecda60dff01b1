/*
 * Carries the client's traffic with the login and the game server. Socket events enter through
 * OnLoginSocketEvent and OnGameSocketEvent: a complete message goes to the registered sink, while
 * a closed or broken connection can lead to a message box, a closing countdown or a call to the
 * login sink, depending on the server and the application state. The login comes first, because it
 * sets the window and the account name that the game connection reuses.
 */
#include "client/net/server_msg.h"

#include <cstdio>
#include <memory>

#include "client/core/crash_handler.h"
#include "client/core/crypt.h"
#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_post.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kConnectionLost = "서버 접속이 끊어졌습니다.";
// Both values are the same delay, this one for the shown text and the next for the queue, so they
// must change together.
constexpr int kCountdownSeconds = 5;
constexpr std::uint32_t kCountdownMs = 5000;

// Overwrites the bytes in a way the compiler keeps.
void Wipe(void* bytes, std::size_t n) {
  volatile auto* p = static_cast<volatile std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < n; ++i) p[i] = 0;
}

void WipeString(std::string& s) {
  // clear() alone would leave the characters in the buffer, so they are overwritten while size()
  // still covers them.
  Wipe(s.data(), s.size());
  s.clear();
}

// Runs inside the crash signal handler.
void CloseConnectionsOnCrash() {
  gServerMsg& hub = gServerMsg::GetInstance();
  hub.LoginConnection().CloseForCrash();
  hub.GameConnection().CloseForCrash();
}

// The game handlers of a program that did not wire them.
class UnwiredGameHandlers : public gGameMessageSink {
 public:
  int Dispatch(std::uint16_t id, std::uint8_t*, std::size_t, LoginSocket&) override {
    gLog::Failure("gServerMsg", "no game handlers registered: game message %u skipped", static_cast<unsigned>(id));
    return 0;
  }
};

}  // namespace

gServerMsg::gServerMsg() : m_loginAddress(plat::SettingString(kLoginAddressSetting, kDefaultLoginAddress)) {
  // Registered by the constructor, so the hub gives the crash handler no closer before its first
  // use.
  CCrashHandler::SetSocketCloser(&CloseConnectionsOnCrash);
}

// The login address comes from the settings at the first use.
gServerMsg& gServerMsg::GetInstance() { return gLazyInstance<gServerMsg>::Get(); }

gGameMessageSink* gServerMsg::s_gameSink = nullptr;
gLoginMessageSink* gServerMsg::s_loginSink = nullptr;

void gServerMsg::ResetForTest() { gLazyInstance<gServerMsg>::Reset(); }
const plat::ProcessReset kReset(plat::Floor::kNet, "gServerMsg", &gServerMsg::ResetForTest);

int gServerMsg::ConnectLogin(HWND window) {
  m_login.SetWindow(window);
  return m_login.Connect(m_loginAddress, m_loginPort, kLoginNotify) > 0 ? 1 : 0;
}

int gServerMsg::SendPlayerInAsk(const std::string& account, const std::string& password) {
  // Kept after the request, as the game server login is built from the same name.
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
  // Takes over the array Encrypt handed out, so each return below frees it; the raw pointer stays
  // usable until then.
  const std::unique_ptr<unsigned char[]> owned(cipher);
  WipeString(m_password);
  auto body = gLoginMsg::BuildPlayerInAsk(m_account, cipher, cipherLength);
  // Comes before the check of the body, so the cipher text is cleared whether or not it fitted.
  Wipe(cipher, cipherLength);
  if (!body) return 0;  // a password over 16 bytes: its cipher text does not fit
  const int sent = SendLogin(gLoginMsg::VP_PLAYERIN_ASK, static_cast<int>(body->size()), body->data());
  Wipe(body->data(), body->size());
  return sent;
}

int gServerMsg::SendGame(std::uint16_t id, int length, const void* body) { return m_game.Send(id, length, body); }

int gServerMsg::SendLogin(std::uint16_t id, int length, const void* body) {
  if (m_login.Send(id, length, body)) return 1;
  if (gLoginMessageSink* login = LoginSink("report of the failed login send")) login->OnLoginSendFailed();
  return 0;
}

void gServerMsg::SendLogouts() {
  const auto logout = gLoginMsg::BuildLogoutAsk();
  // Sent directly and not through SendLogin, so a failed logout is not reported to the login sink.
  if (m_login.GetSocket()) m_login.Send(gLoginMsg::VP_LOGOUT_ASK, static_cast<int>(logout.size()), logout.data());
  if (m_game.GetSocket()) m_game.Send(gGameMsg::vp_logout_ask, 0, nullptr);
}

void gServerMsg::KeepAliveTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  const auto body = gLoginMsg::BuildAliveAsk(frameStartMs);
  // A failed keep-alive reaches the login sink like any other failed login send.
  GetInstance().SendLogin(gLoginMsg::VP_ALIVE_ASK, static_cast<int>(body.size()), body.data());
}

int gServerMsg::OnLoginSocketEvent(WPARAM socket, LPARAM event) {
  switch (m_login.OnSocketEvent(socket, event)) {
    case SOCK_CONNECTED:
      plat::SetTimer(m_login.GetWindow(), kKeepAliveTimer, kKeepAliveMs, &gServerMsg::KeepAliveTimerProc);
      break;
    case SOCK_MESSAGE: DispatchLogin(); break;
    case SOCK_CLOSED: OnLoginServerClosed(); break;
    case SOCK_ERROR:
    case SOCK_BAD_MESSAGE: OnLoginLost(); break;
    default: break;
  }
  return 1;
}

// Closed on our side at once: a send into the half-closed socket would
// succeed and wait for an answer that cannot come, where a send without a
// socket fails at once (and the next login attempt reconnects).
void gServerMsg::OnLoginServerClosed() {
  // Stopped along with the connection: a later tick would find no socket and make SendLogin report
  // a failed send.
  plat::KillTimer(m_login.GetWindow(), kKeepAliveTimer);
  m_login.Close();
  gLog::Failure("gServerMsg", "the login server closed the connection: closed here too");
  gWinGL& app = gWinGL::GetInstance();
  // In the world the player gets the countdown, on the login screen nothing more happens, and in
  // any other state the window is closed at once.
  if (app.GetState() == APP_GAME)
    QueueClosingCountdown();
  else if (app.GetState() != APP_LOGIN)
    app.KillGLWindow();
}

void gServerMsg::OnLoginLost() {
  if (!m_reportLoginLoss) return;
  // Cleared before the box opens, because window messages can still arrive while a modal box is
  // up, and a second error event must not open another.
  m_reportLoginLoss = false;
  plat::MessageBox(m_login.GetWindow(), kConnectionLost, "LOGIN", MB_OK);
  gWinGL::GetInstance().KillGLWindow();
}

// One countdown at a time: one server's crash closes both connections.
void gServerMsg::QueueClosingCountdown() {
  // The quit entry marks a running countdown: if the game connection is lost a second after the
  // login server closed, the first deadline stands.
  if (gServerPost::GetInstance().Holds(gServerPost::kQuitGame)) return;
  char text[64];
  std::snprintf(text, sizeof text, "%i초 후에 게임을 종료", kCountdownSeconds);
  const auto body = gGameMsg::BuildLogMsg('e', text);
  gServerPost& queue = gServerPost::GetInstance();
  // The line goes out with delay 0 and the end follows after 5000 ms, matching the 5 seconds in
  // the text.
  queue.Post(gGameMsg::vp_logmsg_rep, body.data(), body.size(), 0);
  queue.Post(gServerPost::kQuitGame, nullptr, 0, kCountdownMs);
}

int gServerMsg::OnGameSocketEvent(WPARAM socket, LPARAM event) {
  switch (m_game.OnSocketEvent(socket, event)) {
    case SOCK_CONNECTED: OnGameConnected(); break;
    case SOCK_CONNECT_FAILED: OnGameConnectFailed(); break;
    case SOCK_MESSAGE: DispatchGame(); break;
    case SOCK_CLOSED: OnGameServerClosed(); break;
    case SOCK_ERROR:
    case SOCK_BAD_MESSAGE: OnGameLost(); break;
    default: break;
  }
  return 1;
}

void gServerMsg::OnGameConnected() {
  gLoginMessageSink* login = LoginSink("game login");
  // Without a sink there is no character name to log in with, so nothing is sent and the
  // connection stays open.
  if (!login) return;
  const gGameLogin who = login->OnGameConnected();
  SendGameBody(gGameMsg::VP_PLAYERIN_ASK, gGameMsg::BuildPlayerInAsk(m_account, who.characterName, who.reentry));
}

void gServerMsg::OnGameConnectFailed() {
  if (gLoginMessageSink* login = LoginSink("report of the failed game connection")) login->OnGameConnectFailed();
  m_game.Close();
}

// The server ended the current game connection: in the world that is a lost
// connection; outside it the login sink decides (a world entry under way
// fails), and the next 27 may open another.
void gServerMsg::OnGameServerClosed() {
  const int state = gWinGL::GetInstance().GetState();
  if (state == APP_GAME) {
    OnGameLost();
    return;
  }
  if (state == APP_LOGIN)
    if (gLoginMessageSink* login = LoginSink("report of the closed game connection")) login->OnGameClosedOutsideWorld();
  m_game.Close();
}

void gServerMsg::OnGameLost() {
  // Closed, so that a later game server address (27) is taken again.
  m_game.Close();
  // The close above runs on each loss, the system line and the countdown only on the first in a
  // run.
  if (!m_reportGameLoss) return;
  m_reportGameLoss = false;
  gUtil::SystemMessage(1, "%s", kConnectionLost);
  QueueClosingCountdown();
}

void gServerMsg::DispatchLogin() {
  DispatchLoginMessage(m_login.ReceivedHeader().id, m_login.ReceivedBody(), m_login.ReceivedBodyLength());
}

void gServerMsg::DispatchGame() {
  Handlers().Dispatch(m_game.ReceivedHeader().id, m_game.ReceivedBody(), m_game.ReceivedBodyLength(), m_game);
}

void gServerMsg::DispatchLoginMessage(std::uint16_t id, const std::uint8_t* body, std::size_t length) {
  if (gLoginMessageSink* login = LoginSink("login message")) login->Dispatch(id, body, length);
}

void gServerMsg::ConnectGame(const std::string& address, int port, const std::string& mapName) {
  // The game connection gets no window of its own, so ConnectLogin must have set one before.
  m_game.SetWindow(m_login.GetWindow());
  m_mapName = mapName;
  m_game.Connect(address, port, kGameNotify);
}

gGameMessageSink& gServerMsg::Handlers() {
  // Lets callers dispatch without a null check: with no sink registered, a message costs a log
  // line and returns 0.
  static UnwiredGameHandlers unwired;
  return s_gameSink ? *s_gameSink : unwired;
}

gLoginMessageSink* gServerMsg::LoginSink(const char* skipped) {
  if (!s_loginSink) gLog::Failure("gServerMsg", "no login sink registered: %s skipped", skipped);
  return s_loginSink;
}
