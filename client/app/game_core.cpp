/*
 * Runs the client while the application is in the game state: sets up and tears down the world's
 * managers, draws and updates each frame, and turns key presses into actions. gAppShell::Frame
 * calls Draw and swaps the buffers afterwards; the message loop offers each message to PreTransMsg
 * before the window procedure can pass a key to OnKeyDown. The class has no data members: what it
 * works on lives in the process-wide managers, so the order of the calls into them matters.
 * DestoryLocal is the one way out of a map, used by both MoveServer and Shutdown.
 */
#include "client/app/game_core.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/app/input_router.h"
#include "client/app/login_core.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/script_char.h"
#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/login_socket.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/scene/draw_char.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_under.h"
#include "client/world/archive_map.h"
#include "client/world/draw_decal.h"
#include "client/world/effect_ctrl.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "client/world/sfx_particle_ctrl.h"
#include "client/world/sfx_trigger_ctrl.h"
#include "client/world/view.h"
#include "platform/clock.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"
#include "platform/random.h"

namespace {

// A held letter replaces the pressed key, the first of these that is down.
constexpr int kHeldKeys[] = {'R', 'F', 'C', 'I', 'S', 'M', 'Q', 'V', 'H', '1', '2', 'P', 'O'};
constexpr int kTildeKey = 192;  // the key left of 1
// F1 to F8 choose slots 0 to 7.
constexpr int kQuickSlots = 8;

// The high bit of the key state means the key is down; the low bit is the toggle state and is
// masked off.
bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }
// Null counts as not shown, so callers can pass a window's GetInstance() without checking it.
bool Shown(const gUIWin* w) { return w && w->IsShow(); }
void PlaySound(const char* name) { gSoundCtrl::GetInstance().Play(name, 0); }

// The window of a letter key, or null for another key.
const char* WindowOfKey(int key) {
  // Virtual-key codes of letters equal their upper-case ASCII codes, so the key compares directly
  // with a character.
  switch (key) {
    case 'C': return "ui_character.blk";
    case 'H': return "ui_help.blk";
    case 'I': return "ui_inventory.blk";
    case 'O': return "ui_option.blk";
    case 'P': return "ui_party.blk";
    case 'S': return "ui_skill.blk";
    default: return nullptr;
  }
}

// The first held key of the list, or 0.
int HeldKey() {
  for (int vk : kHeldKeys)
    if (IsHeld(vk)) return vk;
  return 0;
}

}  // namespace

gGameCore& gGameCore::GetInstance() { return gProcessWide<gGameCore>(); }

void gGameCore::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kApp, "gGameCore", &gGameCore::ResetForTest);

// A failure returns at once and undoes nothing here; ShutdownSubsystems calls Shutdown whether or
// not this succeeded.
int gGameCore::Init() {
  if (!gCharCtrl::GetInstance().Init()) return 0;
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  if (windows.Windows().empty() && !windows.CreateWindows()) return 0;  // made while the logo held
  gSfxEffectCtrl::GetInstance().Init();
  gScriptChar::LoadAll();
  // Added as a kept texture, so RemoveUnkept in DestoryLocal leaves it in place between maps, and
  // only ReleaseAll at the end drops it.
  gTexList::GetInstance().Add("Hero", "item_box_01.bmx", 1);
  plat::SRand(plat::TimeGetTime());
  return 1;
}

void gGameCore::Shutdown() {
  // Must come first: it still resets the windows, clears the local characters and releases the
  // map's sounds, which the calls below then take down for good.
  DestoryLocal();
  gUIWinCtrl::GetInstance().DestroyWindows();
  gCharCtrl::GetInstance().Clear();
  gSfxEffectCtrl::GetInstance().Release();
  gSoundCtrl::GetInstance().Shutdown();
  gTexList::GetInstance().ReleaseAll();
}

void gGameCore::Draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // Without an own character the frame ends here, so neither the input router nor UpdateWorld
  // runs, and delayed server events wait too.
  if (!gCharMainPlayer::GetInstance().GetCharInst()) return;
  DrawWorldPasses();
  gUIWinCtrl::GetInstance().Draw();
  gInputRouter::GetInstance().Update();
  // Updating after drawing means that what changes here is first seen in the next frame.
  UpdateWorld();
}

void gGameCore::DrawWorldPasses() {
  // One camera serves the whole frame, so culling and drawing in the passes below agree on what is
  // visible.
  const gFrameView& view = ComputeView();
  gCharCtrl& characters = gCharCtrl::GetInstance();
  gMapCtrl::GetInstance().StepFrame(view);
  gDrawMap::GetInstance().DrawWorld(view);
  characters.RefreshNear(0, view.eye);
  characters.StepFrame(view.VisibleArea());
  gDrawChar::GetInstance().Render(view);
  gSfxEffectCtrl::GetInstance().Draw();
  gSfxParticleCtrl::GetInstance().Update(view);
  gDrawMap::GetInstance().DrawDeferred(view);
  gDrawChar::GetInstance().DrawOverlay(view);
  characters.EndFrame(view.VisibleArea(), gWorldPick::GetInstance().GetPickChar());
}

const gFrameView& gGameCore::ComputeView() {
  gView& where = gView::GetInstance();
  // An empty result leaves the stored camera alone, and the previous frame's view is used again.
  if (const std::optional<gFrameView> view = gDrawMap::GetInstance().SetupProjection()) where.SetCamera(*view);
  return where.GetCamera();
}

void gGameCore::UpdateWorld() {
  gDrawDecal::GetInstance().BeginFrame(gView::GetInstance().GetCamera());
  gSfxTriggerCtrl::GetInstance().Update();
  gSfxEffectCtrl::GetInstance().Update();
  gCharCtrl::GetInstance().Update();
  gServerPost::GetInstance().Process();
}

// The checks go from the most to the least urgent, and each one that applies consumes the key. Esc
// comes before the exit window's check so that it can also close that window; while the character
// is dying, Esc is treated like other keys.
void gGameCore::OnKeyDown(const std::uint32_t*, int key) {
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own) return;
  const bool dying = gCharInstAct(own).IsDie();
  if (key == VK_ESCAPE && !dying) return OnEscape();
  if (Shown(gUIWinExit::GetInstance())) return;
  // While a dialog is open, a key other than Esc confirms it and goes no further.
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance(); Shown(dialog)) return dialog->Confirm();
  const int held = HeldKey();
  if (held) key = held;
  // A screenshot is all that F11 does, also while dying.
  if (dying && (held || key != VK_F11)) {
    gCharMainPlayer::GetInstance().RequestMoveZone();
    return;
  }
  OnGameKey(key);
}

// Each press undoes one thing, the innermost first: a dialog, then a trade, then the side windows.
// The exit window toggles only when CloseSideWindows returns 0. An item held on the pointer blocks
// all of this with the error sound.
void gGameCore::OnEscape() {
  if (gUIHeld::GetInstance().HoldsItem()) return PlaySound("ui_error.ssx");
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance(); Shown(dialog)) {
    dialog->Cancel();
  } else if (Shown(gUIWinTrade::GetInstance())) {
    gSession::GetInstance().Trade().CancelTrade(1);
    windows.CloseSideWindows();
  } else if (windows.CloseSideWindows() == 0) {
    if (gUIWinExit* exit = gUIWinExit::GetInstance()) exit->Show(!exit->IsShow());
  }
  PlaySound("ui_win.ssx");
}

void gGameCore::OnGameKey(int key) {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  const bool shift = IsHeld(VK_SHIFT);
  if (const char* skin = WindowOfKey(key)) {
    windows.ToggleWindow(skin);
    return PlaySound("ui_win.ssx");
  }
  // The key's distance from VK_F1 is the slot, so F3 gives 2. F11 lies beyond the range and falls
  // through to the default case.
  if (key >= VK_F1 && key < VK_F1 + kQuickSlots) return UseQuickSlot(key - VK_F1);
  switch (key) {
    case VK_TAB: return StepCamera();
    case VK_RETURN: return windows.OnChatEnter(0);
    case '1': return shift ? windows.OnChatEnter(2) : player.UseItemOfKind(2);
    case '2': return shift ? windows.OnChatEnter(3) : player.UseItemOfKind(3);
    case '3': return player.UseItemOfKind(4);
    case 'R': return ToggleRun();
    case kTildeKey:
      if (shift) windows.OnChatEnter(1);
      return;
    default: return;
  }
}

// The own character must exist, which OnKeyDown has checked. A press during a skill animation is
// dropped without a sound, while a missing bar or an empty slot plays the error sound. The
// selection changes locally at once, without waiting for an answer to the message sent.
void gGameCore::UseQuickSlot(int slot) {
  if (gCharInstAct(gCharMainPlayer::GetInstance().GetCharInst()).IsSkillAnim()) return;
  gUIWinUnder* bar = gUIWinUnder::GetInstance();
  const gSkillRecord* skill = bar ? bar->m_quickSlots[static_cast<std::size_t>(slot)] : nullptr;
  if (!skill) return PlaySound("ui_error.ssx");
  bar->m_selectedSkill = skill;
  PlaySound("ui_button7.ssx");
  const auto body = gGameMsg::BuildQuickSlotAsk(static_cast<std::uint8_t>(slot));
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_quickslot_ask, static_cast<int>(body.size()), body.data());
}

// The mode is kept in both the character and the main player, and the two must stay equal. The
// animation switches only if the character is running or walking now; in another action just the
// mode changes.
void gGameCore::ToggleRun() {
  gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  own->m_run = own->m_run ? 0 : 1;
  gCharMainPlayer::GetInstance().m_runMode = own->m_run;
  gCharInstAct act(own);
  if (act.IsRun())
    act.SetWalk();
  else if (act.IsWalk())
    act.SetRun();
}

// The margin of 10 makes a distance just short of a stop count as that stop. With a standard of
// 1684, a distance of 1680 is above 1674 and goes on to 2800, not back to 1684.
float gGameCore::NextCameraDistance(float distance, float standard) {
  float next = distance;
  if (distance > kCameraMax - 10.0f)
    next = kCameraMin;
  else if (distance > standard - 10.0f)
    next = kCameraMax;
  else if (distance > kCameraMin - 10.0f)
    next = standard;
  // Catches a distance that matched no branch, such as 650, which becomes 700, and a standard
  // outside the limits.
  return std::clamp(next, kCameraMin, kCameraMax);
}

void gGameCore::StepCamera() {
  gView& camera = gView::GetInstance();
  const float distance = camera.GetCameraDistance();
  const float pitch = camera.GetPitchFactor();
  // The old distance is read before this reset, because afterwards GetCameraDistance gives the
  // default one, which NextCameraDistance needs as its standard.
  camera.ResetCamera();
  camera.SetPitchFactor(pitch);
  const float next = NextCameraDistance(distance, camera.GetCameraDistance());
  camera.SetCameraDistance(next);
  // The factor follows a quarter sine wave (1.570796 is half of pi): 2800 gives 1, 1400 about 0.71
  // and 700 about 0.38.
  camera.SetPitchFactor(std::sin(next / kCameraMax * 1.570796f));
}

// Returning 1 makes the message loop skip translation and dispatch, so an Enter handled here does
// not reach OnGameKey and call OnChatEnter a second time. Keys meant for another window return 0
// and go their normal way.
int gGameCore::PreTransMsg(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return 0;
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  const HWND edit = windows.GetChatEditWindow();
  if (!edit || msg.hwnd != edit) return 0;
  if (msg.wParam == VK_RETURN) {
    windows.OnChatEnter(0);
    return 1;
  }
  if (msg.wParam == VK_ESCAPE) {
    // Gives the keyboard back to the game window, so that the next keys act as game keys instead
    // of being typed.
    plat::SetFocus(gWinGL::GetInstance().GetWindow());
    windows.ClearChatLine();
    return 1;
  }
  return 0;
}

void gGameCore::LoadMap(const std::string& name) {
  gMapCtrl& map = gMapCtrl::GetInstance();
  if (!gArchiveMap(map).LoadMap(name)) gUtil::FatalError(1, "[E1000] 맵을 불러오기 실패 = %s", name.c_str());
  // The script's name comes from the map just read, so this cannot move above LoadMap.
  gScriptChar::LoadLocal("NPC/" + map.GetNpcScriptName());
  gSfxTriggerCtrl::GetInstance().ResetFog();
  gSfxParticleCtrl::GetInstance().LoadWeather();
  gDrawText::GetInstance().RecreateFonts();

  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Cached states go through gGL and not plain glEnable or glDisable; otherwise the cache would
  // disagree with GL when gAppShell::Frame verifies it.
  gGL::Enable(GL_DEPTH_TEST);
  gGL::Disable(GL_LIGHTING);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gGL::Enable(GL_CULL_FACE);
  gGL::FogMode(GL_LINEAR);
  const GLfloat fogColour[4] = {0, 0, 0, 0};
  gGL::FogColor(fogColour);
  // Linear fog grows from none at 3000 to full at 3200, so a point at 3100 is half fogged. These
  // calls set its shape but do not enable it.
  gGL::FogStart(kFogStart);
  gGL::FogEnd(kFogEnd);
}

void gGameCore::DestoryLocal() {
  // The near lists and picks are dropped before ClearLocal below removes the local characters.
  gCharCtrl::GetInstance().ClearNear();
  gWorldPick::GetInstance().ForgetPicks();
  gMapCtrl::GetInstance().ClearVisibleObjects();
  gDrawDecal::GetInstance().Clear();
  gLightGen::GetInstance().Clear();
  gTexList::GetInstance().RemoveUnkept();
  // Discards events still waiting, so that UpdateWorld does not run them in the next map.
  gServerPost::GetInstance().Clear();
  gSfxTriggerCtrl::GetInstance().Clear();
  gSfxEffectCtrl::GetInstance().ClearInstances();
  gSession::GetInstance().Reset();
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.ResetWindows();
  windows.CloseSideWindows();
  gCharMainPlayer::GetInstance().ClearItems();
  gCharCtrl::GetInstance().ClearLocal();
  gMapCtrl::GetInstance().Unload();
  gSoundCtrl::GetInstance().ReleaseLocal();
  gServerMsg& hub = gServerMsg::GetInstance();
  // The logout has to go out before Close, and is skipped when there is no open game socket, as
  // when Shutdown runs without a world.
  if (hub.GameConnection().GetSocket()) hub.SendGame(gGameMsg::vp_logout_ask, 0, nullptr);
  hub.GameConnection().Close();
  gSfxParticleCtrl::GetInstance().Clear();
}

int gGameCore::MoveServer(const std::uint8_t* body, std::size_t length, LoginSocket& connection) {
  // The server code is read and the request built first, so the body is not needed once the
  // teardown below has run.
  const auto ask = gLoginMsg::BuildMoveServerAsk(gGameMsg::MoveServerRep(body, length).ServerCode());
  gGL::Disable(GL_FOG);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With both states set, the next frame runs the login core in its map-change wait instead of
  // Draw.
  gLoginCore::GetInstance().SetState(gLoginCore::kMapChangeWait);
  gWinGL::GetInstance().SetState(APP_LOGIN);
  DestoryLocal();
  connection.Close();
  gMouse::GetInstance().ClearHeldInWorld();
  gServerMsg::GetInstance().SendLogin(gLoginMsg::VP_MOVESERVER_ASK, static_cast<int>(ask.size()), ask.data());
  return 1;
}
