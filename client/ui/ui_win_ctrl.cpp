#include "client/ui/ui_win_ctrl.h"

#include "client/ui/ui_skin.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"

namespace {

bool Shown(const gUIWin* w) { return w && w->IsShow(); }

}  // namespace

gUIWinCtrl& gUIWinCtrl::GetInstance() {
  static gUIWinCtrl ctrl;
  return ctrl;
}

int gUIWinCtrl::IsOverWindow(int x, int y) {
  if (Shown(gUIWinExit::GetInstance())) return 1;
  for (gUIWin* w : m_windows)
    if (w->IsShow() && w->HitTest(static_cast<float>(x), static_cast<float>(y))) return 1;
  return 0;
}

void gUIWinCtrl::OnMouseMove(WPARAM flags, int x, int y) {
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
    for (gUIWin* w : m_windows)
      if (w->IsShow()) w->OnLButtonUp(flags, x, y);
  }
}

void gUIWinCtrl::OnRButtonDown(WPARAM flags, int x, int y) {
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
  for (std::size_t i = 0; i < m_uiTextures.size(); ++i)
    if (m_uiTextures[i].name == name) return static_cast<int>(i);
  auto tex = std::make_unique<gTex>();
  if (m_uiTextureLoader) m_uiTextureLoader(*tex, name);
  else tex->Load(name);
  m_uiTextures.push_back({name, std::move(tex)});
  return UITextureCount() - 1;
}

gTex* gUIWinCtrl::GetUITexture(int index) const {
  if (index < 0 || index >= UITextureCount()) return nullptr;
  return m_uiTextures[static_cast<std::size_t>(index)].tex.get();
}

void gUIWinCtrl::ReleaseUITextures() { m_uiTextures.clear(); }
int gUIWinCtrl::OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket&) {
  // The text ends at 108 at the latest.
  constexpr std::size_t kTextEnd = gGameMsg::LogMsgRep::kText + gGameMsg::LogMsgRep::kTextMax;
  if (length > kTextEnd) body[kTextEnd] = 0;
  const gGameMsg::LogMsgRep rep(body, length);
  int kind = 0;
  if (rep.Kind() == 'e') {
    kind = 1;
    gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
  } else if (rep.Kind() == 'f') {
    kind = 2;
  }
  m_systemLines.AddText(rep.Message(), kind);
  return 1;
}

int gUIWinCtrl::CreateWindows() { return 1; }

void gUIWinCtrl::DestroyWindows() { ReleaseUITextures(); }

void gUIWinCtrl::Draw() {}

void gUIWinCtrl::ToggleWindow(const std::string&) {}

int gUIWinCtrl::CloseSideWindows() { return 0; }

gUIWin* gUIWinCtrl::FindWindow(const std::string&) { return nullptr; }

void gUIWinCtrl::ResetWindows() {}

int gUIWinCtrl::UpdateDragState() { return 0; }

void gUIWinCtrl::GetSideState(int& leftShown, int& rightShown) { leftShown = rightShown = 0; }
