#include "client/core/mouse.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/draw_char.h"
#include "client/core/frame_time.h"
#include "client/core/ray_hit.h"
#include "client/core/registry.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/draw_map.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "platform/pointer.h"

GroundItem* gPickItem = nullptr;
gCharInst* gPickChar = nullptr;
std::uint32_t gTargetHandle = 0;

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

bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

// The ground pick's window narrows where it lies this far inside the map.
constexpr int kInnerMargin = 16;
constexpr std::size_t kMaxPickedChars = 64;
constexpr float kItemHalfSize = 80.0f;
constexpr float kTallCharacter = 300.0f;
constexpr std::uint16_t kMaxMonsterKind = 99;  // NPC record byte 26: monsters
constexpr std::size_t kNpcKind = 26;
const char kCommunityRefused[] = "커뮤니티 거부 중 입니다.";

gVector3 TerrainVertex(const gMapTileProp& terrain, int vx, int vz) {
  return {100.0f * static_cast<float>(vx), gMapTileProp::HeightOf(terrain.VertexByte(vx, vz)),
          100.0f * static_cast<float>(vz)};
}

// A terrain triangle met from above: its normal (b - a) x (b - c) points up,
// and a ray that does not go against it (parallel ones included) misses.
bool RayHitTerrain(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
                   const gVector3& c, gVector3& hit) {
  gVector3 n = (b - a).Cross(b - c);
  n.Normalize();
  const float dn = direction.Dot(n);
  if (!(dn < 0)) return false;
  const float t = (a - origin).Dot(n) / dn;
  const gVector3 p = origin + direction * t;
  const float flat[3][2] = {{a.x, a.z}, {b.x, b.z}, {c.x, c.z}};
  const float point[2] = {p.x, p.z};
  if (!gMath::PointInPolygon2D(flat, 3, point)) return false;
  hit = p;
  return true;
}

bool RayHitSquare(const gVector3& origin, const gVector3& direction, const gVector3& at, const gVector3 (&corners)[4]) {
  gVector3 hit;
  return gMath::RayHitQuad(origin, direction, at + corners[0], at + corners[1], at + corners[2], at + corners[3], hit) != 0;
}

// The three squares around a character: upright along x, upright along z,
// and level at half height. Short characters get a taller box that reaches below them.
bool RayHitCharacter(const gVector3& origin, const gVector3& direction, const gCharInst& c) {
  const float w = c.m_pickHalfWidth;
  float h = c.m_pickHeight, b = 0;
  if (h < kTallCharacter) {
    b = -0.5f * h;
    h = 1.2f * h;
  }
  const float m = h / 2;
  const gVector3 squares[3][4] = {{{-w, h, 0}, {w, h, 0}, {w, b, 0}, {-w, b, 0}},
                                  {{0, h, -w}, {0, h, w}, {0, b, w}, {0, b, -w}},
                                  {{-w, m, -w}, {-w, m, w}, {w, m, w}, {w, m, -w}}};
  for (const auto& square : squares)
    if (RayHitSquare(origin, direction, c.m_pos, square)) return true;
  return false;
}

void SendMove(const gGameMsg::MoveAsk& move) {
  const auto body = gGameMsg::BuildMoveAsk(move);
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_move_ask, static_cast<int>(body.size()), body.data());
}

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
  m_clientX = GET_X_LPARAM(lParam);
  m_clientY = GET_Y_LPARAM(lParam);
  const float px = static_cast<float>(m_clientX);
  const float py = static_cast<float>(m_clientY);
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
  m_clientX = static_cast<int>(x * 0.00125f * m_clientWidth);
  m_clientY = static_cast<int>(y * 0.0016666667f * m_clientHeight);
  m_x = x;
  m_y = y;
  plat::WarpPointer(m_clientX, m_clientY);
}

void gMouse::UpdateHover() {
  if (gUIWinCtrl::GetInstance().IsOverWindow(m_x, m_y))
    m_groundState = GROUND_WALKABLE;
  else
    PickRay();
}

int gMouse::PickRay() {
  // The world's own matrices: the 2-D pass and the cursor leave theirs in GL.
  const gViewMatrices& view = gDrawMap::GetViewMatrices();
  const float wx = static_cast<float>(m_x) * static_cast<float>(view.viewport[2]) * 0.00125f;
  const float wy = static_cast<float>(600 - m_y) * static_cast<float>(view.viewport[3]) * 0.0016666667f;
  double px = 0, py = 0, pz = 0;
  gVector3 eye, viewDirection;
  gDrawMap::GetCamera(eye, viewDirection);
  const bool unprojected = view.viewport[2] > 0 && view.viewport[3] > 0 &&
                           gluUnProject(wx, wy, 1.0, view.modelView, view.projection, view.viewport, &px, &py, &pz);
  m_rayOrigin = eye;
  m_rayDirection = gVector3(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)) - eye;
  m_rayDirection.Normalize();
  if (!unprojected || !PickGround()) {
    m_groundState = GROUND_NONE;
    return 0;
  }
  const gMapTile* tile = gMapTileProp::GetInstance().GetTile(m_groundPoint.x, m_groundPoint.z);
  m_groundState = tile && (tile->flags & TILE_BLOCKED) ? GROUND_BLOCKED : GROUND_WALKABLE;
  if (PickGroundItem()) {
    gPickChar = nullptr;
    return 1;
  }
  if (PickChar()) gPickItem = nullptr;
  return 1;
}

int gMouse::PickGround() {
  const gMapTileProp& terrain = gMapTileProp::GetInstance();
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  gCharInst* own = player.GetCharInst();
  if (!own || !terrain.HasWholeGrid()) return 0;
  gUtil::RectI w;
  player.GetVisibleTileRect(w);
  if (w.left >= kInnerMargin && w.top >= kInnerMargin && w.right <= terrain.width - kInnerMargin &&
      w.bottom <= terrain.height - kInnerMargin) {
    w.top += 5;
    w.right -= 4;
  }
  bool found = false;
  float nearest = 0;
  gVector3 best;
  for (int r = w.top; r < w.bottom; ++r) {
    for (int c = w.left; c < w.right; ++c) {
      const gVector3 p00 = TerrainVertex(terrain, c, r), p10 = TerrainVertex(terrain, c + 1, r);
      const gVector3 p11 = TerrainVertex(terrain, c + 1, r + 1), p01 = TerrainVertex(terrain, c, r + 1);
      gVector3 hit;
      if (!RayHitTerrain(m_rayOrigin, m_rayDirection, p00, p10, p11, hit) &&
          !RayHitTerrain(m_rayOrigin, m_rayDirection, p00, p11, p01, hit))
        continue;
      const gVector3 d = hit - m_rayOrigin;
      if (found && !(d.Dot(d) < nearest)) continue;
      found = true;
      nearest = d.Dot(d);
      best = hit;
    }
  }
  if (!found) return 0;
  m_groundPoint = best;
  own->m_facingPoint = best;
  player.UpdateTurn();
  return 1;
}

int gMouse::PickGroundItem() {
  static const gVector3 kAlongX[4] = {{-kItemHalfSize, kItemHalfSize, 0}, {kItemHalfSize, kItemHalfSize, 0},
                                      {kItemHalfSize, 0, 0}, {-kItemHalfSize, 0, 0}};
  static const gVector3 kAlongZ[4] = {{0, kItemHalfSize, -kItemHalfSize}, {0, kItemHalfSize, kItemHalfSize},
                                      {0, 0, kItemHalfSize}, {0, 0, -kItemHalfSize}};
  for (GroundItem* item : gDrawChar::GetInstance().m_visibleGroundItems) {
    if (!item || item->state != 2) continue;
    const gVector3 at(item->x, item->y, item->z);
    if (RayHitSquare(m_rayOrigin, m_rayDirection, at, kAlongX) || RayHitSquare(m_rayOrigin, m_rayDirection, at, kAlongZ)) {
      gPickItem = item;
      return 1;
    }
  }
  gPickItem = nullptr;
  return 0;
}

int gMouse::PickChar() {
  const std::vector<gCharInst*>& visible = gDrawChar::GetInstance().m_visibleChars;
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  // A character that is no longer listed may be gone: it is never kept.
  if (visible.empty() || !own || gCharInstAct(own).IsDie()) {
    gPickChar = nullptr;
    return 0;
  }
  std::array<gCharInst*, kMaxPickedChars> players{}, others{};
  std::size_t playerCount = 0, otherCount = 0;
  bool keep = false;
  const std::size_t n = std::min(visible.size(), kMaxPickedChars);
  for (std::size_t i = 0; i < n; ++i) {
    gCharInst* c = visible[i];
    if (!c || c == own || gCharInstAct(c).IsDie() || !RayHitCharacter(m_rayOrigin, m_rayDirection, *c)) continue;
    if (c->m_playerRecord)
      players[playerCount++] = c;
    else
      others[otherCount++] = c;
    keep |= c == gPickChar;
  }
  if (keep) return 1;
  gCharInst* firstPlayer = playerCount ? players[0] : nullptr;
  gCharInst* firstOther = otherCount ? others[0] : nullptr;
  gPickChar = IsHeld(VK_CONTROL) ? (firstPlayer ? firstPlayer : firstOther) : (firstOther ? firstOther : firstPlayer);
  return gPickChar ? 1 : 0;
}

void gMouse::OnWorldClick() {
  if (m_cursorKind == CURSOR_SKILL) return;
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  gCharInst* own = player.GetCharInst();
  if (!own) return;
  if (gCharInstAct(own).IsDie()) {
    player.RequestMoveZone();
    return;
  }
  if (!PickRay() || gCharInstAct(own).IsSkillAnim()) return;

  gGameMsg::MoveAsk move;
  move.handle = static_cast<std::uint32_t>(own->m_handle);
  move.fromX = gGameMsg::WireCoordinate(own->m_pos.x);
  move.fromZ = gGameMsg::WireCoordinate(own->m_pos.z);
  move.toX = gGameMsg::WireCoordinate(m_groundPoint.x);
  move.toZ = gGameMsg::WireCoordinate(m_groundPoint.z);
  move.run = static_cast<std::uint8_t>(own->m_run);
  move.buttons = static_cast<std::uint8_t>(m_heldInWorld);
  if (gPickItem) {
    move.target = gBodyReader(gPickItem->record.data(), gPickItem->record.size()).U32(0);
    move.act = gGameMsg::MoveAsk::kActPickUp;
    return SendMove(move);
  }
  if (!gPickChar) {
    gTargetHandle = 0;
    return SendMove(move);
  }
  if (!gPickChar->m_playerRecord || IsHeld(VK_CONTROL)) return AttackTarget(*gPickChar, move);
  if (IsHeld(VK_MENU)) return AskTrade(*gPickChar);
  gTargetHandle = 0;
}

void gMouse::AttackTarget(const gCharInst& target, gGameMsg::MoveAsk& move) {
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  const bool playerOrMonster =
      !target.m_npcRecord || gBodyReader(target.m_npcRecord->data(), target.m_npcRecord->size()).U16(kNpcKind) <= kMaxMonsterKind;
  if (own->m_type == CT_PLAYER_ARCHER && !gCharInstAct(own).IsUnarmed() && playerOrMonster)
    return gCharSkillAct::GetInstance().AutoReloadArrow();
  move.target = static_cast<std::uint32_t>(target.m_handle);
  gTargetHandle = move.target;
  SendMove(move);
}

void gMouse::AskTrade(gCharInst& partner) {
  if (g_regSetting.Community == 0) {
    gUIWinCtrl::GetInstance().GetSystemLines().AddText(kCommunityRefused, 0);
    plat::SetFocus(gWinGL::GetInstance().GetWindow());
    return;
  }
  gUIWinTrade* trade = gUIWinTrade::GetInstance();
  if (!trade) return;
  if (!trade->IsPartnerInRange(&partner)) {
    gTargetHandle = 0;
    return;
  }
  trade->SetPartner(&partner);
  trade->AskTradeRequest();
}
