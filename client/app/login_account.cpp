// The start-up logo and the login panel: its keys and buttons, the title
// music, the login attempt with its one reconnection, the prompt for an
// account that is logged in already, and the logout.

#include <GL/gl.h>

#include <algorithm>

#include "client/app/login_core.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "platform/clock.h"
#include "platform/message_queue.h"

namespace {

constexpr const char* kTitleMusic = "Data/Music/Title_The Hollow Tide.ogg";
// All in milliseconds: the pause per fade step, the logo's hold, and the waits after reconnecting
// and before closing on logout.
constexpr std::uint32_t kLogoStepMs = 5, kLogoHoldMs = 2000, kReconnectWaitMs = 500, kLogoutWaitMs = 10;

// Overwrites the bytes in a way the compiler keeps, then empties the string.
void Wipe(std::string& secret) {
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  // Must follow the loop, which counts by size(); after clear() it would overwrite nothing.
  secret.clear();
}

// Returns null when the file cannot be read, and an object that was never played when its data
// does not load. The sound folder is popped on both paths.
std::unique_ptr<gSound> PlayLogoSound() {
  gUtil::PushFolder("sound");
  unsigned char* data = nullptr;
  std::size_t size = 0;
  std::unique_ptr<gSound> sound;
  if (gUtil::ReadFile("logo.ssx", &data, &size)) {
    sound = std::make_unique<gSound>();
    if (sound->Load("logo.ssx", data, size, 1, 0)) sound->Play(0);
  }
  delete[] data;
  gUtil::PopFolder();
  return sound;
}

// Covers the 800 by 600 screen. Texturing is off so that the bound texture does not colour the
// quad; the current colour stays black, so the caller must set its own before drawing.
void DrawBlackScreen() {
  gGL::Disable(GL_TEXTURE_2D);
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(0, 0);
  glVertex2f(0, 600);
  glVertex2f(800, 600);
  glVertex2f(800, 0);
  glEnd();
  gGL::Enable(GL_TEXTURE_2D);
}

HWND AppWindow() { return gWinGL::GetInstance().GetWindow(); }

// Sleeps `ms` by the clock, or less once a stop signal has come (the start
// then ends at its next check).
void SleepUnlessStopped(std::uint32_t ms) {
  constexpr std::uint32_t kSliceMs = 250;  // a stop waits at most this long
  const std::uint32_t start = plat::TimeGetTime();
  for (;;) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 gives 512
    // ms.
    const std::uint32_t slept = plat::TimeGetTime() - start;
    if (slept >= ms || gWinGL::StopBetweenSteps()) return;
    // A wait of 600 ms sleeps 250, 250 and then about 100, looking for the stop signal between
    // slices.
    plat::Sleep(std::min(ms - slept, kSliceMs));
  }
}

}  // namespace

void gLoginCore::ShowLogo(const std::function<void()>& whileHolding) {
  gWinGL& app = gWinGL::GetInstance();
  glClear(GL_COLOR_BUFFER_BIT);
  app.SwapBuffers();
  m_logoSound = PlayLogoSound();
  auto logo = std::make_unique<gUIWin>();
  auto title = std::make_unique<gUIWin>();
  logo->LoadSkin("ui/loading", "logo.blk");
  title->LoadSkin("ui/loading", "orlune.blk");

  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_DEPTH_TEST);
  gMouse::GetInstance().Set2DProjection();
  // The grey level climbs from 0 to 254 in 128 steps, which makes at least 640 ms of sleeping.
  for (int i = 0; i < 255 && !gWinGL::StopBetweenSteps(); i += 2) {
    DrawBlackScreen();
    glColor3ub(static_cast<GLubyte>(i), static_cast<GLubyte>(i), static_cast<GLubyte>(i));
    logo->Draw();
    app.SwapBuffers();
    plat::Sleep(kLogoStepMs);
  }
  const std::uint32_t holdStart = plat::TimeGetTime();
  if (whileHolding && !gWinGL::StopBetweenSteps()) whileHolding();
  const std::uint32_t spent = plat::TimeGetTime() - holdStart;
  // Work of 1200 ms leaves 800 ms to wait. The comparison keeps the unsigned difference from
  // wrapping to a huge wait when the work took longer than the hold.
  SleepUnlessStopped(spent < kLogoHoldMs ? kLogoHoldMs - spent : 0);
  title->Draw();
  app.SwapBuffers();
  gGL::Enable(GL_CULL_FACE);
}

void gLoginCore::StartTitleMusicOnce() {
  if (gTitleMusicStarted) return;
  if (CSoundOgg* music = CSoundOgg::GetInstance()) music->Play(kTitleMusic, 0);
  // Set even when there is no music player, so the start is tried only once.
  gTitleMusicStarted = 1;
}

int gLoginCore::OnLoginPanelInput(const MSG& msg) {
  StartTitleMusicOnce();
  if (m_disconnectPrompt) {
    // The answer decides the prompt; the message still reaches the panel.
    const int answer = OnPromptInput(msg, true);
    // Only the left button, 1, sends the request; either button closes the prompt, while -1 leaves
    // it open.
    if (answer == 1) SendDisconnectLogin();
    if (answer >= 0) m_disconnectPrompt = 0;
  }
  if (OnLoginPanelKey(msg)) return 1;
  OnLoginPanelMouse(msg);
  return 0;
}

bool gLoginCore::OnLoginPanelKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_TAB)) return false;
  const bool enter = msg.wParam == VK_RETURN;
  // The null test keeps a message without a window from matching a field whose control does not
  // exist.
  if (msg.hwnd && msg.hwnd == m_accountField.m_hWnd) {
    plat::SetFocus(m_passwordField.m_hWnd);
    return true;
  }
  if (msg.hwnd && msg.hwnd == m_passwordField.m_hWnd) {
    if (enter) {
      TryLogin();
      PlayClickSound();
    } else {
      plat::SetFocus(m_accountField.m_hWnd);
    }
    return true;
  }
  // With the focus elsewhere, Enter is left unconsumed and Tab enters the account field.
  if (enter) return false;
  plat::SetFocus(m_accountField.m_hWnd);
  return true;
}

void gLoginCore::OnLoginPanelMouse(const MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE:
      if (m_buttonHeld) return;
      // Cleared first because HighlightButtons only sets a code for a button under the pointer;
      // otherwise the last highlight would stay lit.
      m_buttonState = 0;
      HighlightButtons(kLoginPanelButtons);
      return;
    case WM_LBUTTONDOWN:
      PressButtons(kLoginPanelButtons);
      // These rectangles repeat the places where Start creates the fields: x 335 to 464.
      if (IsOver(335, 319, 129, 20)) plat::SetFocus(m_accountField.m_hWnd);
      if (IsOver(335, 367, 129, 20)) plat::SetFocus(m_passwordField.m_hWnd);
      return;
    case WM_LBUTTONUP: break;
    default: return;
  }
  // Buttons act on release, not on press, so sliding off before letting go cancels the click.
  const ScreenButton* released = ReleasedButton(kLoginPanelButtons);
  if (!released) return;
  PlayClickSound();
  if (released->kind == kOkKind) {
    TryLogin();
  } else if (released->kind == kExitKind) {
    gWinGL& app = gWinGL::GetInstance();
    app.SetState(APP_SHUTDOWN);
    app.KillGLWindow();
  }
}

void gLoginCore::TryLogin() {
  const std::string account = m_accountField.GetText();
  // Not const, so that each way out of this method can wipe this copy.
  std::string password = m_passwordField.GetText();
  plat::SetFocus(AppWindow());
  gServerMsg& hub = gServerMsg::GetInstance();
  // Tries the existing connection first. Success means the request went out; the server's answer
  // arrives later as a message.
  if (hub.SendPlayerInAsk(account, password)) return Wipe(password);

  LoginSocket& login = hub.LoginConnection();
  if (login.GetSocket()) login.Close();
  if (!hub.ConnectLogin(login.GetWindow() ? login.GetWindow() : AppWindow())) {
    ShowMessage("로그인 서버접속 실패");
    return Wipe(password);
  }
  // ConnectLogin only starts the attempt, whose outcome is notified later, so the second send is
  // given this time. The sleep blocks the calling thread.
  plat::Sleep(kReconnectWaitMs);
  if (!hub.SendPlayerInAsk(account, password)) ShowMessage("계정 접속 실패, 접속을 다시 시도하세요.");
  Wipe(password);
}

void gLoginCore::SendDisconnectLogin() {
  // The name is read from the field again, so it must still hold the account that raised the
  // prompt.
  const auto body = gLoginMsg::BuildDisconnectLoginAsk(m_accountField.GetText());
  gServerMsg::GetInstance().SendLogin(gLoginMsg::VP_DISCONNECTLOGIN_ASK, static_cast<int>(body.size()), body.data());
}

void gLoginCore::SendLogout() {
  gServerMsg& hub = gServerMsg::GetInstance();
  const auto body = gLoginMsg::BuildLogoutAsk();
  hub.SendLogin(gLoginMsg::VP_LOGOUT_ASK, static_cast<int>(body.size()), body.data());
  // Gives the request a moment to leave before the connection is closed.
  plat::Sleep(kLogoutWaitMs);
  hub.LoginConnection().Close();
  m_accountField.SetText("");
  m_passwordField.SetText("");
  plat::SetFocus(m_accountField.m_hWnd);
  m_loginState = kLoginPanel;
}
