// The routing of the pointer's messages in the game state: to the game
// windows first, else into the world (moves, attacks, trades, skills), the
// camera zoom and keys, the held-click repeat and the frame's hover pick.
// gMouse's pointer service is core/mouse.cpp, its world pick
// character/world_pick.cpp.

#include <algorithm>
#include <cmath>

#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/world_pick.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/draw_map.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"

namespace {

constexpr float kRepeatSeconds = 0.2f;
constexpr float kMinDistance = 700.0f;
constexpr float kMaxDistance = 2800.0f;

// The last left press in the world, replayed by the repeat.
struct HeldClick {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
} g_heldClick;
float g_repeatCountdown = kRepeatSeconds;

bool Shown(const gUIWin* w) { return w && w->IsShow(); }

bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

constexpr std::uint16_t kMaxMonsterKind = 99;  // NPC record byte 26: monsters
constexpr std::size_t kNpcKind = 26;
const char kCommunityRefused[] = "커뮤니티 거부 중 입니다.";

void SendMove(const gGameMsg::MoveAsk& move) {
  const auto body = gGameMsg::BuildMoveAsk(move);
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_move_ask, static_cast<int>(body.size()), body.data());
}

bool IsModal() {
  return Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance()) || Shown(gUIWinTrade::GetInstance());
}

}  // namespace

void gMouse::ResetRoutingForTest() {
  g_heldClick = HeldClick();
  g_repeatCountdown = kRepeatSeconds;
}
const plat::ProcessReset kReset(plat::Floor::kApp, "gMouse's routing", &gMouse::ResetRoutingForTest);

LRESULT gMouse::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const gWinGL& app = gWinGL::GetInstance();
  if (!app.IsRunning()) return 1;
  switch (app.GetState()) {
    case APP_LOGIN: return OnLoginMsg(message, wParam, lParam);
    case APP_GAME: return OnGameMsg(message, wParam, lParam);
    default: return 0;
  }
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
    case WM_LBUTTONDBLCLK: return OnLButtonDown(message, wParam, lParam);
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
    case WM_MOUSEWHEEL: Zoom(static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam))); return 0;
    default: return 0;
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
  gUIHeld& held = gUIHeld::GetInstance();
  if (held.HoldsItem()) {
    if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->DropHeldItem(wParam, m_x, m_y);
    return 0;
  }
  if (held.Skill()) {
    held.HoldSkill(nullptr);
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
  if (keyStates[VK_DOWN])
    step = frameSeconds * 3200.0f;
  else if (keyStates[VK_UP])
    step = frameSeconds * -3200.0f;
  else if (keyStates[VK_LEFT])
    step = 1000000.0f;
  else if (keyStates[VK_RIGHT])
    step = -1000000.0f;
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
  if (!m_dragging) DrawCursor(gPickItem != nullptr);
}

void gMouse::UpdateHover() {
  if (gUIWinCtrl::GetInstance().IsOverWindow(m_x, m_y))
    m_groundState = GROUND_WALKABLE;
  else
    PickRay();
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
      !target.m_npcRecord ||
      gBodyReader(target.m_npcRecord->data(), target.m_npcRecord->size()).U16(kNpcKind) <= kMaxMonsterKind;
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
