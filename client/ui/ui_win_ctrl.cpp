/*
 * Creates and owns the game windows, draws them over the scene and passes mouse input to them. One
 * list, filled from a table, gives the order of drawing and of mouse routing, while the exit
 * window and the dialog take the mouse for themselves when shown. Windows on the same side replace
 * each other when toggled. The textures of the window skins are shared through a list kept here,
 * which is emptied only after the windows are gone.
 */
#include "client/ui/ui_win_ctrl.h"

#include <GL/gl.h>

#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound_ctrl.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_skin.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_char.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_help.h"
#include "client/ui/ui_win_hp.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_option.h"
#include "client/ui/ui_win_party.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_under.h"
#include "client/ui/ui_win_vendor.h"
#include "platform/process_reset.h"

namespace {

// Accepts null, because a window's GetInstance may find none registered.
bool Shown(const gUIWin* w) { return w && w->IsShow(); }

// Gives each window class a plain function of one type, so that the table can hold them side by
// side.
template <class Window>
std::unique_ptr<gUIWin> Make() {
  return std::make_unique<Window>();
}

// The game windows in creation order, which is also the order of drawing
// and of mouse routing.
struct WindowRow {
  std::unique_ptr<gUIWin> (*make)();
  const char* skin;
  int sideType;
  int shown;
};
// The skin name is also the key for FindWindow and ToggleWindow. The dialog must stay last:
// DestroyWindows works backwards and needs it to go before the inventory.
const WindowRow kWindowTable[] = {
    {Make<gUIWinUnder>, "ui_under.blk", gUIWinCtrl::SIDE_FREE, 1},
    {Make<gUIWinHP>, "ui_hp.blk", gUIWinCtrl::SIDE_FREE, 0},
    {Make<gUIWinInven>, "ui_inventory.blk", gUIWinCtrl::SIDE_RIGHT, 0},
    {Make<gUIWinChar>, "ui_character.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinHelp>, "ui_help.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinOption>, "ui_option.blk", gUIWinCtrl::SIDE_RIGHT, 0},
    {Make<gUIWinParty>, "ui_party.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWin>, "ui_quest.blk", gUIWinCtrl::SIDE_LEFT, 0},  // the quest window has no code of its own
    {Make<gUIWinSkill>, "ui_skill.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinVendor>, "ui_vendor.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinBank>, "ui_bank.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinTrade>, "ui_trade.blk", gUIWinCtrl::SIDE_LEFT, 0},
    {Make<gUIWinExit>, "ui_exit.blk", gUIWinCtrl::SIDE_MODAL, 0},
    {Make<gUIWinDlg>, "ui_popup.blk", gUIWinCtrl::SIDE_MODAL, 0},
};
constexpr const char* kWindowFolder = "ui/main";
constexpr const char* kHPSkin = "ui_hp.blk";

// The chat lines above the bottom bar, the system lines higher up: eight
// each, newest at the bottom, gone 12 s after the last addition.
constexpr int kShownLines = 8;
constexpr float kLinesX = 20, kChatLinesY = 540, kSystemLinesY = 280;
constexpr std::uint32_t kLinesTimeoutMs = 12000;

bool IsSideWindow(const gUIWin& w) {
  return w.GetSideType() == gUIWinCtrl::SIDE_LEFT || w.GetSideType() == gUIWinCtrl::SIDE_RIGHT;
}

}  // namespace

gUIWinCtrl& gUIWinCtrl::GetInstance() { return gProcessWide<gUIWinCtrl>(); }

void gUIWinCtrl::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kUi, "gUIWinCtrl", &gUIWinCtrl::ResetForTest);

int gUIWinCtrl::IsOverWindow(int x, int y) {
  // The exit window counts as covering the whole screen; the dialog counts only within its own
  // rectangle, through the loop below.
  if (Shown(gUIWinExit::GetInstance())) return 1;
  for (gUIWin* w : m_windows)
    if (w->IsShow() && w->HitTest(static_cast<float>(x), static_cast<float>(y))) return 1;
  return 0;
}

void gUIWinCtrl::OnMouseMove(WPARAM flags, int x, int y) {
  // Exit comes before the dialog: with both shown, only the exit window gets the move.
  if (gUIWinExit* exit = gUIWinExit::GetInstance(); Shown(exit)) {
    exit->OnMouseMove(flags, x, y);
  } else if (gUIWinDlg* dlg = gUIWinDlg::GetInstance(); Shown(dlg)) {
    dlg->OnMouseMove(flags, x, y);
  } else {
    for (gUIWin* w : m_windows)
      if (w->IsShow()) w->OnMouseMove(flags, x, y);
  }
}

void gUIWinCtrl::OnLButtonDown(WPARAM flags, int x, int y) {
  // While either is shown, presses reach no window at all, not even these two; they act on the
  // release.
  if (Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance())) return;
  for (gUIWin* w : m_windows)
    if (w->IsShow()) w->OnLButtonDown(flags, x, y);
}

void gUIWinCtrl::OnLButtonUp(WPARAM flags, int x, int y) {
  if (gUIWinExit* exit = gUIWinExit::GetInstance(); Shown(exit)) {
    exit->OnLButtonUp(flags, x, y);
  } else if (gUIWinDlg* dlg = gUIWinDlg::GetInstance(); Shown(dlg)) {
    dlg->OnLButtonUp(flags, x, y);
  } else {
    // The shown flag is read as the loop goes: a window hidden by an earlier handler is skipped,
    // and one just opened gets the same release, which the bank, for one, drops by its IsJustShown
    // test. Handlers must not create or destroy windows, as that would invalidate this loop.
    for (gUIWin* w : m_windows)
      if (w->IsShow()) w->OnLButtonUp(flags, x, y);
  }
}

void gUIWinCtrl::OnRButtonDown(WPARAM flags, int x, int y) {
  // Right clicks are dropped for the exit window and the dialog too.
  if (Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance())) return;
  for (gUIWin* w : m_windows)
    if (w->IsShow()) w->OnRButtonDown(flags, x, y);
}

void gUIWinCtrl::OnRButtonUp(WPARAM flags, int x, int y) {
  if (Shown(gUIWinExit::GetInstance()) || Shown(gUIWinDlg::GetInstance())) return;
  for (gUIWin* w : m_windows)
    if (w->IsShow()) w->OnRButtonUp(flags, x, y);
}

int gUIWinCtrl::AddUITexture(const std::vector<std::string>& names, int slot, const std::string& meshFile) {
  if (slot < 0 || !gUISkin::CheckSlot(names, slot, meshFile)) return -1;
  const std::string& name = names[static_cast<std::size_t>(slot)];
  // A name already in the list gives its old index, so windows with the same picture share one
  // texture. New ones go to the end and leave earlier indices valid.
  for (std::size_t i = 0; i < m_uiTextures.size(); ++i)
    if (m_uiTextures[i].name == name) return static_cast<int>(i);
  auto tex = std::make_unique<gTex>();
  if (m_uiTextureLoader)
    m_uiTextureLoader(*tex, name);
  else
    tex->Load(name);
  m_uiTextures.push_back({name, std::move(tex)});
  return UITextureCount() - 1;
}

gTex* gUIWinCtrl::GetUITexture(int index) const {
  // Also covers the -1 that AddUITexture returns for a bad slot.
  if (index < 0 || index >= UITextureCount()) return nullptr;
  return m_uiTextures[static_cast<std::size_t>(index)].tex.get();
}

void gUIWinCtrl::ReleaseUITextures() { m_uiTextures.clear(); }
int gUIWinCtrl::CreateWindows() {
  // Makes a second call start afresh instead of adding every window twice.
  DestroyWindows();
  gTex::SetDetailLevel(0);  // interface textures load undiminished
  for (const WindowRow& row : kWindowTable) {
    std::unique_ptr<gUIWin> w = row.make();
    w->Create(kWindowFolder, row.skin, row.sideType, row.shown);
    // This list only points at the windows and m_ownedWindows owns them; moving the unique_ptr
    // does not move the window.
    m_windows.push_back(w.get());
    m_ownedWindows.push_back(std::move(w));
  }
  CreateChatEdit();
  return 1;
}

void gUIWinCtrl::DestroyWindows() {
  // Emptied first, so that code run by a window's destructor finds no pointer here to a window
  // already deleted.
  m_windows.clear();
  // The last created goes first, so that the dialog's dropped question may
  // still reach the inventory.
  while (!m_ownedWindows.empty()) m_ownedWindows.pop_back();
  ReleaseUITextures();
  DestroyChatEdit();
}

void gUIWinCtrl::Draw() {
  // Done before any drawing, so the mouse knows for this frame whether something is held.
  UpdateDragState();
  glMatrixMode(GL_PROJECTION);
  // Both matrices are saved because the 2D projection replaces the scene's; each push needs its
  // pop at the end.
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  gGL::Disable(GL_FOG);
  gMouse::GetInstance().Set2DProjection();
  int leftShown = 0, rightShown = 0;
  GetSideState(leftShown, rightShown);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Each list flushes its texts.
  m_chatLines.Draw(kShownLines, kLinesX, kChatLinesY, 0, kLinesTimeoutMs);
  m_systemLines.Draw(kShownLines, kLinesX, kSystemLinesY, 0, kLinesTimeoutMs);

  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  DrawWindows(leftShown);
  DrawChatEdit();
  // Draws the window texts still queued, so the held item or skill comes out on top of them.
  gDrawText::GetInstance().Flush();
  DrawHeld();

  // Fixed values for the scene, not the ones found on entry.
  gGL::Disable(GL_BLEND);
  gGL::Enable(GL_CULL_FACE);
  gGL::Enable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void gUIWinCtrl::DrawWindows(int leftShown) {
  gUIWin* bar = gUIWinUnder::GetInstance();
  // The bar is drawn first whatever its place in the list, so the other windows lie over it.
  if (bar) bar->Draw();
  for (gUIWin* w : m_windows)
    if (w != bar && w->IsShow()) w->Draw();
  // Shown only for its own draw, so it never takes the mouse.
  if (gUIWin* hp = FindWindow(kHPSkin)) {
    // The HP window gives way to any open left window. Its flag is 0 during the loop above, so it
    // is not drawn twice.
    hp->Show(leftShown ? 0 : 1);
    hp->Draw();
    hp->Show(0);
  }
}

void gUIWinCtrl::DrawHeld() {
  // A held item goes before a held skill, so at most one of them is drawn.
  if (gUIHeld::GetInstance().HoldsItem()) {
    if (gUIWinInven* inventory = gUIWinInven::GetInstance()) inventory->DrawHeldItem();
  } else if (gUIWinSkill* skill = gUIWinSkill::GetInstance()) {
    skill->DrawHeldSkill();
  }
}

void gUIWinCtrl::ToggleWindow(const std::string& skinFile) {
  const gUIWin* target = FindWindow(skinFile);
  if (!target) return;
  // With the character window open, toggling "ui_skill.blk" hides it and shows the skills, as both
  // are on the left; an inventory on the right stays. A second call hides the skills. Free windows
  // are passed over, so toggling one does nothing.
  for (gUIWin* w : m_windows) {
    if (w->GetSideType() == SIDE_FREE) continue;
    if (w == target)
      w->Show(w->IsShow() ? 0 : 1);
    else if (w->GetSideType() == target->GetSideType())
      w->Show(0);
  }
}

int gUIWinCtrl::CloseSideWindows() {
  int count = 0;
  for (gUIWin* w : m_windows) {
    if (!IsSideWindow(*w)) continue;
    // Counted before hiding: an open bank and inventory give 2. The dialog below is closed too but
    // not counted.
    if (w->IsShow()) ++count;
    w->Show(0);
  }
  if (gUIWinDlg* dlg = gUIWinDlg::GetInstance()) {
    // Cancels the open question before its window is hidden, so that it does not outlast the side
    // window that asked it.
    dlg->Cancel();
    dlg->Show(0);
  }
  return count;
}

gUIWin* gUIWinCtrl::FindWindow(const std::string& skinFile) {
  for (gUIWin* w : m_windows)
    if (w->GetSkinFile() == skinFile) return w;
  return nullptr;
}

void gUIWinCtrl::ResetWindows() {
  // Hidden windows are reset as well.
  for (gUIWin* w : m_windows) w->Reset();
}

int gUIWinCtrl::UpdateDragState() {
  const int holding = gUIHeld::GetInstance().HoldsAnything() ? 1 : 0;
  gMouse::GetInstance().SetDragging(holding);
  return holding;
}

void gUIWinCtrl::GetSideState(int& leftShown, int& rightShown) {
  leftShown = rightShown = 0;
  const gUIWin* bar = gUIWinUnder::GetInstance();
  for (const gUIWin* w : m_windows) {
    // The bar never counts, and free or modal windows set neither flag.
    if (w == bar || !w->IsShow()) continue;
    if (w->GetSideType() == SIDE_LEFT) leftShown = 1;
    if (w->GetSideType() == SIDE_RIGHT) rightShown = 1;
  }
}
