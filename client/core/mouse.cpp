#include "client/core/mouse.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/draw_map.h"
#include "platform/pointer.h"

GroundItem* gPickItem = nullptr;

namespace {

constexpr float kRepeatSeconds = 0.2f;
constexpr float kMinDistance = 700.0f;
constexpr float kMaxDistance = 2800.0f;
constexpr int kCursorSize = 32;
enum { TEX_NORMAL = 0, TEX_SKILL = 1, TEX_ITEM = 2 };
constexpr const char* kCursorFiles[3] = {"mp_normal.bmx", "mp_skill.bmx", "mp_item.bmx"};

// The last left press in the world, replayed by the repeat.
struct HeldClick {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
} g_heldClick;
float g_repeatCountdown = kRepeatSeconds;

int LoadCursorTexture(gTex& texture, const char* file) { return texture.Load(file); }

void BindCursorTexture(gTex& texture, int frame) {
  if (frame < 0)
    texture.Bind();
  else
    texture.BindFrame(frame);
}

bool Shown(const gUIWin* w) { return w && w->IsShow(); }

bool IsModal() {
  return Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance()) || Shown(gUIWinTrade::GetInstance());
}

}  // namespace

gMouse::gMouse() = default;

gMouse& gMouse::GetInstance() {
  static gMouse mouse;
  return mouse;
}

void gMouse::SetClientSize(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
}

int gMouse::LoadCursors() {
  gUtil::PushFolder("ui/mouse");
  for (int i = 0; i < 3; ++i) LoadCursorTexture(m_cursors[i], kCursorFiles[i]);
  gUtil::PopFolder();
  return 1;
}

LRESULT gMouse::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const gWinGL& app = gWinGL::GetInstance();
  if (!app.IsRunning()) return 1;
  switch (app.GetState()) {
    case APP_LOGIN: return OnLoginMsg(message, wParam, lParam);
    case APP_GAME: return OnGameMsg(message, wParam, lParam);
    default: return 0;
  }
}

void gMouse::StorePointer(LPARAM lParam) {
  const float px = static_cast<float>(GET_X_LPARAM(lParam));
  const float py = static_cast<float>(GET_Y_LPARAM(lParam));
  m_x = static_cast<int>(px / m_clientWidth * 800.0f);
  m_y = static_cast<int>(py / m_clientHeight * 600.0f);
}

LRESULT gMouse::OnLoginMsg(UINT message, WPARAM, LPARAM lParam) {
  // The login screens take the mouse messages themselves.
  if (message == WM_MOUSEMOVE) StorePointer(lParam);
  return 0;
}

LRESULT gMouse::OnGameMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gWinGL::GetInstance().IsRunning()) return 1;
  if (!gCharMainPlayer::GetInstance().GetCharInst()) return 0;
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  const bool modal = IsModal();

  switch (message) {
    case WM_MOUSEMOVE:
      if (wParam == MK_MBUTTON && modal) return 0;
      StorePointer(lParam);
      if (windows.IsOverWindow(m_x, m_y)) {
        windows.OnMouseMove(wParam, m_x, m_y);
        return 0;
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnLButtonDown(message, wParam, lParam);
    case WM_LBUTTONUP:
      if (windows.IsOverWindow(m_x, m_y)) {
        windows.OnLButtonUp(wParam, m_x, m_y);
        return 0;
      }
      if (modal) return 0;
      m_heldInWorld = 0;
      return 1;
    case WM_RBUTTONDOWN:
      if (windows.IsOverWindow(m_x, m_y)) {
        windows.OnRButtonDown(wParam, m_x, m_y);
        return 0;
      }
      if (modal) return 0;
      gCharSkillAct::GetInstance().UseSkillKey();
      m_heldInWorld = 0;
      return 1;
    case WM_RBUTTONUP:
      if (windows.IsOverWindow(m_x, m_y)) {
        windows.OnRButtonUp(wParam, m_x, m_y);
        m_cursorKind = CURSOR_NORMAL;
        return 0;
      }
      if (modal) {
        m_cursorKind = CURSOR_NORMAL;
        return 0;
      }
      gCharSkillAct::GetInstance().CastSelectedSkill(0);
      m_cursorKind = CURSOR_NORMAL;
      m_heldInWorld = 0;
      return 1;
    case WM_MOUSEWHEEL:
      Zoom(static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)));
      return 0;
    default:
      return 0;
  }
}

LRESULT gMouse::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  if (windows.IsOverWindow(m_x, m_y)) {
    m_heldInWorld = 0;
    windows.OnLButtonDown(wParam, m_x, m_y);
    return 0;
  }
  if (IsModal()) return 0;
  gUIWinInven* inven = gUIWinInven::GetInstance();
  if (inven && inven->m_heldItem) {
    inven->DropHeldItem(wParam, m_x, m_y);
    return 0;
  }
  gUIWinSkill* skill = gUIWinSkill::GetInstance();
  if (skill && skill->m_heldSkill) {
    skill->m_heldSkill = nullptr;
    return 0;
  }
  m_heldInWorld = 1;
  ++m_worldPresses;
  OnWorldClick();
  g_heldClick = {message, wParam, lParam};
  return 1;
}

void gMouse::Zoom(float step) {
  gDrawMap& map = gDrawMap::GetInstance();
  const float distance = std::clamp(map.GetCameraDistance() + step, kMinDistance, kMaxDistance);
  map.SetCameraDistance(distance);
  map.SetPitchFactor(std::sin(distance / kMaxDistance * 1.570796f));
}

void gMouse::KeyCamera(const std::uint32_t* keyStates) {
  if (Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance())) return;
  float step = 0;
  if (keyStates[VK_DOWN]) step = frameSeconds * 3200.0f;
  else if (keyStates[VK_UP]) step = frameSeconds * -3200.0f;
  else if (keyStates[VK_LEFT]) step = 1000000.0f;
  else if (keyStates[VK_RIGHT]) step = -1000000.0f;
  if (step != 0) Zoom(step);
}

void gMouse::RepeatClick() {
  if (!m_heldInWorld) {
    g_repeatCountdown = kRepeatSeconds;
    return;
  }
  g_repeatCountdown -= frameSeconds;
  if (g_repeatCountdown < 0) {
    g_repeatCountdown = kRepeatSeconds;
    WndProc(g_heldClick.message, g_heldClick.wParam, g_heldClick.lParam);
  }
}

void gMouse::Update() {
  gWinGL& app = gWinGL::GetInstance();
  if (app.GetState() == APP_GAME) {
    KeyCamera(app.KeyStates());
    RepeatClick();
    UpdateHover();
  }
  if (!m_dragging) DrawCursor();
}

void gMouse::DrawCursor() {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.1f);
  if (m_cursorKind == CURSOR_SKILL) {
    const std::uint32_t frame = std::min<std::uint32_t>((frameClockMs - skillTimeB) / 250, 11);
    BindCursorTexture(m_cursors[TEX_SKILL], static_cast<int>(frame));
  } else if (gPickItem) {
    BindCursorTexture(m_cursors[TEX_ITEM], static_cast<int>((frameClockMs % 500) / 250));
  } else {
    BindCursorTexture(m_cursors[TEX_NORMAL], -1);
  }
  if (m_groundState == GROUND_BLOCKED) glColor3f(1.0f, 0.5f, 0.5f);
  else glColor3f(1.0f, 1.0f, 1.0f);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  Set2DProjection();
  const float x0 = static_cast<float>(m_x), y0 = static_cast<float>(m_y);
  const float x1 = x0 + kCursorSize, y1 = y0 + kCursorSize;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
}

void gMouse::Set2DProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glOrtho(0, 800, 600, 0, 0, 1000);
  glViewport(0, 0, m_clientWidth, m_clientHeight);
}

int gMouse::PtInRect(const gUtil::RectF& r) const {
  const float x = static_cast<float>(m_x), y = static_cast<float>(m_y);
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

void gMouse::SetCursorPos(int x, int y) {
  plat::WarpPointer(static_cast<int>(x * 0.00125f * m_clientWidth), static_cast<int>(y * 0.0016666667f * m_clientHeight));
}

// World picking and the move request come with the world.
void gMouse::OnWorldClick() {}

void gMouse::UpdateHover() {}
