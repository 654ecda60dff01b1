/*
 * Routes the pointer's messages and the camera keys according to the application's state. WndProc
 * hands a message to the login or the game handler; in the game a button message goes first to the
 * window under the pointer, is dropped while a modal window is up, and only then reaches the
 * world. A world press runs OnWorldClick, which picks what lies under the pointer and turns it
 * into a move, pick-up, attack or trade. Update applies the camera keys, replays a held press
 * through WndProc and refreshes the pick that the cursor and the right-button skills read.
 */
#include "client/app/input_router.h"

#include <algorithm>
#include <cmath>

#include "client/app/app_shell.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/view.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"

namespace {

constexpr float kMinDistance = 700.0f;
constexpr float kMaxDistance = 2800.0f;

// A window without an instance counts as not shown, so callers pass GetInstance() unchecked.
bool Shown(const gUIWin* w) { return w && w->IsShow(); }

// The top bit of the key state means the key is down; the low bit, the toggle state, is masked
// out.
bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

constexpr std::uint16_t kMaxMonsterKind = 99;  // NPC record byte 26: monsters
constexpr std::size_t kNpcKind = 26;
const char kCommunityRefused[] = "커뮤니티 거부 중 입니다.";

void SendMove(const gGameMsg::MoveAsk& move) {
  const auto body = gGameMsg::BuildMoveAsk(move);
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_move_ask, static_cast<int>(body.size()), body.data());
}

// The skills aim where the last pick found the pointer.
gCharSkillAct::Aim PickedAim() {
  const gWorldPick& pick = gWorldPick::GetInstance();
  return {pick.GetPickChar(), pick.GetGroundPoint()};
}

// What lies under the pointer in the last frame's camera; the own
// character turns toward the ground found.
int PickUnderPointer() {
  gWorldPick& pick = gWorldPick::GetInstance();
  if (!pick.PickRay(gView::GetInstance().GetCamera())) return 0;
  gCharMainPlayer::GetInstance().TurnToward(pick.GetGroundPoint());
  return 1;
}

// While one of these three is up, presses outside the windows do nothing in the world. KeyCamera
// tests only the first two, so the arrow keys still work during a trade.
bool IsModal() {
  return Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance()) || Shown(gUIWinTrade::GetInstance());
}

}  // namespace

gInputRouter& gInputRouter::GetInstance() { return gAppShell::GetInstance().Input(); }

LRESULT gInputRouter::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const gWinGL& app = gWinGL::GetInstance();
  if (!app.IsRunning()) return 1;
  switch (app.GetState()) {
    case APP_LOGIN: return OnLoginMsg(message, wParam, lParam);
    case APP_GAME: return OnGameMsg(message, wParam, lParam);
    default: return 0;
  }
}

LRESULT gInputRouter::OnLoginMsg(UINT message, WPARAM, LPARAM lParam) {
  // The login screens take the mouse messages themselves.
  if (message == WM_MOUSEMOVE) gMouse::GetInstance().StorePointer(lParam);
  return 0;
}

LRESULT gInputRouter::OnGameMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gWinGL::GetInstance().IsRunning()) return 1;
  // Without an own character no message is routed, and the pointer's position is not stored
  // either.
  if (!gCharMainPlayer::GetInstance().GetCharInst()) return 0;
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  gMouse& mouse = gMouse::GetInstance();
  const bool modal = IsModal();

  switch (message) {
    case WM_MOUSEMOVE:
      // Compares the whole flag word, so only the middle button held alone matches; with Ctrl down
      // as well the move is handled as usual.
      if (wParam == MK_MBUTTON && modal) return 0;
      // Must precede the hit test: it and the button cases read the stored position, not the
      // lParam of their own message.
      mouse.StorePointer(lParam);
      if (windows.IsOverWindow(mouse.GetX(), mouse.GetY())) {
        windows.OnMouseMove(wParam, mouse.GetX(), mouse.GetY());
        return 0;
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnLButtonDown(message, wParam, lParam);
    case WM_LBUTTONUP:
      if (windows.IsOverWindow(mouse.GetX(), mouse.GetY())) {
        windows.OnLButtonUp(wParam, mouse.GetX(), mouse.GetY());
        return 0;
      }
      if (modal) return 0;
      // Ends the repeat: RepeatClick finds the flag cleared and reloads its countdown.
      mouse.SetHeldInWorld(0);
      return 1;
    case WM_RBUTTONDOWN:
      if (windows.IsOverWindow(mouse.GetX(), mouse.GetY())) {
        windows.OnRButtonDown(wParam, mouse.GetX(), mouse.GetY());
        return 0;
      }
      if (modal) return 0;
      gCharSkillAct::GetInstance().UseSkillKey(PickedAim());
      mouse.SetHeldInWorld(0);
      return 1;
    case WM_RBUTTONUP:
      if (windows.IsOverWindow(mouse.GetX(), mouse.GetY())) {
        windows.OnRButtonUp(wParam, mouse.GetX(), mouse.GetY());
        // Each way out of the release restores the normal cursor, because OnWorldClick ignores
        // left presses while the skill cursor is set.
        mouse.SetCursorKind(gMouse::CURSOR_NORMAL);
        return 0;
      }
      if (modal) {
        mouse.SetCursorKind(gMouse::CURSOR_NORMAL);
        return 0;
      }
      gCharSkillAct::GetInstance().CastSelectedSkill(0, PickedAim());
      mouse.SetCursorKind(gMouse::CURSOR_NORMAL);
      mouse.SetHeldInWorld(0);
      return 1;
    // The signed wheel delta is used directly as a distance: one notch forward, 120, moves the
    // camera 120 units away.
    case WM_MOUSEWHEEL: Zoom(static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam))); return 0;
    default: return 0;
  }
}

LRESULT gInputRouter::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  gMouse& mouse = gMouse::GetInstance();
  // The windows are asked before the modal test, so that a modal window still receives its own
  // clicks. Clearing the flag here also stops a repeat whose pointer has wandered onto a window.
  if (windows.IsOverWindow(mouse.GetX(), mouse.GetY())) {
    mouse.SetHeldInWorld(0);
    windows.OnLButtonDown(wParam, mouse.GetX(), mouse.GetY());
    return 0;
  }
  if (IsModal()) return 0;
  gUIHeld& held = gUIHeld::GetInstance();
  // A held item or skill uses up the click, so putting it down never also moves the character.
  if (held.HoldsItem()) {
    if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->DropHeldItem(wParam, mouse.GetX(), mouse.GetY());
    return 0;
  }
  if (held.Skill()) {
    held.HoldSkill(nullptr);
    return 0;
  }
  // Set before OnWorldClick, which copies the flag into the move request's buttons field.
  mouse.SetHeldInWorld(1);
  ++m_worldPresses;
  OnWorldClick();
  // Kept for RepeatClick. The position in lParam is not used on replay; the click lands wherever
  // the pointer is by then.
  m_heldClick = {message, wParam, lParam};
  return 1;
}

void gInputRouter::Zoom(float step) {
  gView& camera = gView::GetInstance();
  const float distance = std::clamp(camera.GetCameraDistance() + step, kMinDistance, kMaxDistance);
  camera.SetCameraDistance(distance);
  // A quarter sine wave over the distance: 1 at 2800, about 0.71 at 1400 and about 0.38 at the
  // near limit of 700.
  camera.SetPitchFactor(std::sin(distance / kMaxDistance * 1.570796f));
}

void gInputRouter::KeyCamera(const std::uint32_t* keyStates) {
  if (Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance())) return;
  float step = 0;
  // Down and Up glide at 3200 units a second, crossing the whole range in about 0.66 s. Left and
  // Right use a step so large that the clamp in Zoom lands on the far or near limit at once. With
  // several keys down, the first in this chain wins.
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

void gInputRouter::RepeatClick() {
  // Reloading while nothing is held gives each new press the full 0.2 s before its first repeat.
  if (!gMouse::GetInstance().IsHeldInWorld()) {
    m_repeatCountdown = kRepeatSeconds;
    return;
  }
  m_repeatCountdown -= frameSeconds;
  // The overshoot is dropped: with frames of 0.06 s the countdown runs 0.14, 0.08, 0.02, -0.04, so
  // the click repeats every fourth frame, or 0.24 s.
  if (m_repeatCountdown < 0) {
    m_repeatCountdown = kRepeatSeconds;
    WndProc(m_heldClick.message, m_heldClick.wParam, m_heldClick.lParam);
  }
}

void gInputRouter::Update() {
  if (gWinGL::GetInstance().GetState() == APP_GAME) {
    KeyCamera(gAppShell::GetInstance().KeyStates());
    RepeatClick();
    UpdateHover();
  }
  gMouse& mouse = gMouse::GetInstance();
  if (!mouse.IsDragging())
    mouse.DrawCursor(gWorldPick::GetInstance().GetPickItem() != nullptr,
                     gWorldPick::GetInstance().GetGroundState() == gWorldPick::GROUND_BLOCKED);
}

void gInputRouter::UpdateHover() {
  const gMouse& mouse = gMouse::GetInstance();
  // Over a window no pick is made, and the walkable state keeps the blocked cursor from showing
  // there.
  if (gUIWinCtrl::GetInstance().IsOverWindow(mouse.GetX(), mouse.GetY()))
    gWorldPick::GetInstance().SetGroundState(gWorldPick::GROUND_WALKABLE);
  else
    PickUnderPointer();
}

void gInputRouter::OnWorldClick() {
  const gMouse& mouse = gMouse::GetInstance();
  if (mouse.GetCursorKind() == gMouse::CURSOR_SKILL) return;
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  gCharInst* own = player.GetCharInst();
  if (!own) return;
  if (gCharInstAct(own).IsDie()) {
    player.RequestMoveZone();
    return;
  }
  // The pick is evaluated first, so the character turns toward the pointer even when a running
  // skill animation then holds back the request.
  if (!PickUnderPointer() || gCharInstAct(own).IsSkillAnim()) return;
  const gWorldPick& pick = gWorldPick::GetInstance();

  gGameMsg::MoveAsk move;
  move.handle = static_cast<std::uint32_t>(own->m_handle);
  move.fromX = gGameMsg::WireCoordinate(own->m_pos.x);
  move.fromZ = gGameMsg::WireCoordinate(own->m_pos.z);
  move.toX = gGameMsg::WireCoordinate(pick.GetGroundPoint().x);
  move.toZ = gGameMsg::WireCoordinate(pick.GetGroundPoint().z);
  move.run = static_cast<std::uint8_t>(own->m_run);
  move.buttons = static_cast<std::uint8_t>(mouse.IsHeldInWorld());
  // An item on the ground takes precedence over a character picked at the same time; its handle is
  // the first field of its record.
  if (const GroundItem* item = pick.GetPickItem()) {
    move.target = gBodyReader(item->record.data(), item->record.size()).U32(0);
    move.act = gGameMsg::MoveAsk::kActPickUp;
    return SendMove(move);
  }
  gCharInst* picked = pick.GetPickChar();
  if (!picked) {
    player.m_targetHandle = 0;
    return SendMove(move);
  }
  // Characters without a player record are attacked by a plain click, players only with Ctrl. Ctrl
  // is tested before Alt, so both together attack.
  if (!picked->m_playerRecord || IsHeld(VK_CONTROL)) return AttackTarget(*picked, move);
  if (IsHeld(VK_MENU)) return AskTrade(*picked);
  // A plain click on another player only drops the current target; nothing is sent.
  player.m_targetHandle = 0;
}

void gInputRouter::AttackTarget(const gCharInst& target, gGameMsg::MoveAsk& move) {
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  // A target without an NPC record passes as a player. Otherwise the 16-bit kind decides: 99 still
  // counts as a monster, 100 does not.
  const bool playerOrMonster =
      !target.m_npcRecord ||
      gBodyReader(target.m_npcRecord->data(), target.m_npcRecord->size()).U16(kNpcKind) <= kMaxMonsterKind;
  // This branch leaves the target handle as it was and sends no move request here.
  if (own->m_type == CT_PLAYER_ARCHER && !gCharInstAct(own).IsUnarmed() && playerOrMonster)
    return gCharSkillAct::GetInstance().AutoReloadArrow(&target);
  move.target = static_cast<std::uint32_t>(target.m_handle);
  gCharMainPlayer::GetInstance().m_targetHandle = move.target;
  SendMove(move);
}

void gInputRouter::AskTrade(gCharInst& partner) {
  if (g_regSetting.Community == 0) {
    gUIWinCtrl::GetInstance().GetSystemLines().AddText(kCommunityRefused, 0);
    plat::SetFocus(gWinGL::GetInstance().GetWindow());
    return;
  }
  gUIWinTrade* trade = gUIWinTrade::GetInstance();
  if (!trade) return;
  // Out of range, the click only clears the target; the character does not walk to the partner.
  if (!trade->IsPartnerInRange(&partner)) {
    gCharMainPlayer::GetInstance().m_targetHandle = 0;
    return;
  }
  // The partner must be set first, since the request takes no argument.
  trade->SetPartner(&partner);
  trade->AskTradeRequest();
}
