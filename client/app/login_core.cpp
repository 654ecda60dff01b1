/*
 * Runs the login front end as a state machine around one long-lived object. Init opens the login
 * connection and calls Start, which resets the screens' state and builds what they need; ReleaseUI
 * and Shutdown take it down again. Each frame Process draws the screen of m_loginState between
 * BeginFrame and EndFrame, while PreTransMsg sends window messages to the input handler of the
 * same state. A state change therefore redirects both drawing and input.
 */
#include "client/app/login_core.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "client/app/input_router.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound_ctrl.h"
#include "client/core/sound_ogg.h"
#include "client/core/tex.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "platform/codepage.h"
#include "platform/process_reset.h"

float gLoginFadeLevel = 0.0f;
std::uint8_t gTitleMusicStarted = 0;

// Immortal: its skins and sounds must not outlive the texture list and the
// sound controller in the exit-time destructors.
gLoginCore& gLoginCore::GetInstance() {
  static gLoginCore* core = new gLoginCore;
  return *core;
}

void gLoginCore::ResetForTest() {
  // Rebuilding covers only the object's members; the two globals have to be reset separately.
  RebuildInPlace(GetInstance());
  gLoginFadeLevel = 0.0f;
  gTitleMusicStarted = 0;
}
const plat::ProcessReset kReset(plat::Floor::kApp, "gLoginCore", &gLoginCore::ResetForTest);

bool gLoginCore::Init() {
  // These choices are cleared here and not in Start, so reopening the screens later keeps them.
  m_characterList.reset();
  m_selectedCard = 0;
  m_selectedGroup = -1;
  m_selectedServer = -1;
  m_disconnectPrompt = 0;
  // The outcome of the attempt arrives later as a socket notification.
  if (!gServerMsg::GetInstance().ConnectLogin(gWinGL::GetInstance().GetWindow())) return false;
  gTex::SetDetailLevel(0);
  CreateMusicPlayer();
  m_musicPlayer->Init();
  return Start() != 0;
}

void gLoginCore::CreateMusicPlayer() {
  if (!m_musicPlayer) m_musicPlayer = std::make_unique<CSoundOgg>();
}

int gLoginCore::Start() {
  m_loginState = kLoginPanel;
  m_buttonState = 0;
  m_chosenClass = -1;
  m_hoveredCard = -1;
  m_serverCount = 0;
  m_promptPressed = -1;
  m_hoveredGroup = -1;
  m_hoveredServer = -1;
  m_promptHovered = -1;
  m_messageShown = 0;
  m_deletePrompt = 0;
  m_waitingForGameServer = 0;
  m_buttonHeld = 0;

  gGL::Disable(GL_DEPTH_TEST);
  gGL::Disable(GL_FOG);
  gDrawText::GetInstance().RecreateFonts();
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gGL::Enable(GL_TEXTURE_2D);
  glClearColor(0, 0, 0, 1);
  gMouse::GetInstance().SetDragging(0);

  // A field that already has its control is kept, which lets Start run again without ReleaseUI.
  if (!m_accountField.m_hWnd) m_accountField.Create(335, 318, 464, 339, 0);
  if (!m_passwordField.m_hWnd) m_passwordField.Create(335, 367, 464, 388, 0);
  if (!m_nameField.m_hWnd) m_nameField.Create(367, 539, 497, 561, 0);
  gSoundCtrl::GetInstance().eax_SetListenerEnv("");
  BuildUI();
  LoadClickSound();
  // Comes last so that the time spent loading is not counted into the first frame.
  gTimer::UpdateFrameTime();
  return 1;
}

int gLoginCore::ReleaseUI() {
  m_accountField.Destroy();
  m_passwordField.Destroy();
  m_nameField.Destroy();
  if (CSoundOgg* music = CSoundOgg::GetInstance()) music->Stop();
  m_skins.reset();
  m_clickSound.reset();
  m_loginState = kLoginPanel;
  return 1;
}

int gLoginCore::Shutdown() {
  // Must come before the music player is released, because it stops the music through the
  // process-wide instance. The singleton's destructor never runs, so what it owns is released by
  // hand here.
  ReleaseUI();
  if (m_musicPlayer) {
    m_musicPlayer->StopMusic();
    m_musicPlayer.reset();
  }
  m_logoSound.reset();
  m_groupNames.clear();
  m_serverNames.clear();
  SendLogout();
  LoginSocket& login = gServerMsg::GetInstance().LoginConnection();
  // SendLogout has closed the connection already; this acts only if a socket is still there.
  if (login.GetSocket()) login.Close();
  m_characterList.reset();
  return 1;
}

void gLoginCore::Process() {
  BeginFrame();
  switch (m_loginState) {
    case kLoginPanel: DrawLoginPanel(); break;
    case kServerGroups: DrawServerGroups(false); break;
    case kServers: DrawServerGroups(true); break;
    case kCharacterSelect: DrawCharacterSelect(); break;
    case kCharacterCreate: DrawCharacterCreate(); break;
    case kMapChangeWait: WaitMapServer(); break;
    // The whole entry happens inside this one call. On success EndFrame still runs, and the input
    // router then finds the game state already set.
    case kEnterGame:
      // An entry that cannot be made is back at character selection.
      if (EnterGame()) gWinGL::GetInstance().SetState(APP_GAME);
      break;
    // The remaining states draw an empty frame with just the cursor.
    default: break;
  }
  EndFrame();
}

void gLoginCore::BeginFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // White leaves the skins' own colours unchanged, whatever colour the previous frame ended with.
  glColor3f(1, 1, 1);
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Disable(GL_FOG);
  gMouse::GetInstance().Set2DProjection();
}

void gLoginCore::EndFrame() {
  // Draws the cursor, so it has to follow the screen's drawing to lie on top and precede the swap
  // to be seen.
  gInputRouter::GetInstance().Update();
  gWinGL::GetInstance().SwapBuffers();
}

int gLoginCore::PreTransMsg(const MSG& msg) {
  switch (m_loginState) {
    case kLoginPanel: return OnLoginPanelInput(msg);
    case kServerGroups: OnServerGroupInput(msg); return 0;
    case kServers:
      // The group list stays usable while the servers are shown, so both handlers get the message.
      OnServerGroupInput(msg);
      OnServerInput(msg);
      return 0;
    case kCharacterSelect: OnCharacterSelectInput(msg); return 0;
    case kCharacterCreate: OnCharacterCreateInput(msg); return 0;
    default: return 0;
  }
}

int gLoginCore::ShowMessage(const std::string& text) {
  // Whole characters only: a lead byte never ends the text without its trail.
  std::size_t n = 0;
  while (n < text.size()) {
    const std::size_t next = n + plat::Cp949CharLength(text, n);
    // One byte is reserved for the NUL. After 62 single bytes a two-byte character would end at
    // 64, above 63, so the text stops at 62 and the method returns 63.
    if (next > kMessageTextSize - 1) break;
    n = next;
  }
  std::memcpy(m_messageText, text.data(), n);
  m_messageText[n] = 0;
  m_messageShown = 1;
  return static_cast<int>(n + 1);
}
