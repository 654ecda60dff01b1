/*
 * Gives a window its skin, its buttons and its share of the mouse. LoadSkin and Create read the
 * mesh, flip it to screen coordinates and replace its texture slots with places in one of two
 * lists; m_textureSource remembers which, so that drawing looks in the same one. The offset in m_x
 * and m_y moves the skin without touching the mesh. Showing and hiding pass through SetShown,
 * which also keeps the session's flag for the window's dealing in step.
 */
#include "client/ui/ui_win.h"

#include <GL/gl.h>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_skin.h"
#include "client/ui/ui_win_host.h"

namespace {

constexpr std::uint32_t kJustShownMs = 200;
constexpr const char* kCloseButtonFile = "btn_close.blk";

}  // namespace

gUIWin::~gUIWin() {
  gUIWin::Release();
  // A window destroyed while shown must not leave its dealing marked open in the session.
  if (m_dealing) gSession::GetInstance().SetDealingOpen(*m_dealing, false);
}

void gUIWin::SetShown(int shown) {
  m_shown = shown;
  if (m_dealing) gSession::GetInstance().SetDealingOpen(*m_dealing, shown != 0);
}

void gUIWin::ReportsDealing(gDealing dealing) {
  m_dealing = dealing;
  // Reports the present state at once, since the window may have been shown or hidden before it
  // had a dealing.
  SetShown(m_shown);
}

void gUIWin::Show(int shown) {
  SetShown(shown);
  // Starts the 200 ms in which mouse presses and releases are ignored; LoadSkin does not set this
  // time.
  m_showTime = frameStartMs;
}

int gUIWin::LoadSkin(const std::string& folder, const std::string& file) {
  LoadSkinFile(folder, file, TEX_PROCESS_LIST);
  m_sideType = 3;
  SetShown(1);
  m_x = m_y = 0;
  return 1;
}

int gUIWin::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  LoadSkinFile(folder, file, TEX_UI_LIST);
  m_sideType = sideType;
  SetShown(shown);
  m_x = m_y = 0;
  m_showTime = frameStartMs;
  return 1;
}

void gUIWin::LoadSkinFile(const std::string& folder, const std::string& file, int textureSource) {
  m_skinFile = file;
  m_textureSource = textureSource;
  // The folder stays pushed until the textures are registered; AddUITexture is given names but no
  // folder.
  gUtil::PushFolder(folder);
  std::vector<std::string> names;
  m_skin = gMapMesh();
  m_skin.Load(file, names);
  PrepareSkin(folder, names, textureSource);
  gUtil::PopFolder();
}

void gUIWin::PrepareSkin(const std::string& folder, const std::vector<std::string>& names, int useUIList) {
  gUISkin::PrepareFlat(m_skin, true);
  gUISkin::MapSlots(m_skin, [&](int slot) {
    if (useUIList) return gUIWinHost::Get().AddUITexture(names, slot, m_skinFile);
    if (!gUISkin::CheckSlot(names, slot, m_skinFile)) return -1;
    return gTexList::GetInstance().Add(folder, names[static_cast<std::size_t>(slot)], 0);
  });
}

void gUIWin::Release() {
  m_buttons.clear();
  // A window that never loaded a skin took nothing from the process-wide list.
  if (m_textureSource == TEX_PROCESS_LIST && !m_skinFile.empty()) gTexList::GetInstance().RemoveUnkept();
}

gTex* gUIWin::SkinTexture(int slot) const {
  if (m_textureSource == TEX_UI_LIST) return gUIWinHost::Get().GetUITexture(slot);
  return gTexList::GetInstance().Get(slot);
}

void gUIWin::Draw() {
  if (!m_shown) return;
  gTex::ResetBoundCache();
  gGL::Enable(GL_TEXTURE_2D);
  gUISkin::DrawFlat(m_skin, m_x, m_y, [this](int slot) {
    gTex* tex = SkinTexture(slot);
    if (tex) tex->Bind();
    return tex != nullptr;
  });
  for (const auto& button : m_buttons) button->Draw();
}

void gUIWin::OnLButtonUp(WPARAM flags, int x, int y) {
  if (IsJustShown() || !m_shown) return;
  const gUIButton* under = GetButtonUnder(x, y);
  if (under && under->m_visible && under->m_file == kCloseButtonFile) {
    // While the pointer holds an item the window stays open, and no button gets this release.
    if (gUIHeld::GetInstance().HoldsItem()) {
      gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
      return;
    }
    SetShown(0);
    gSoundCtrl::GetInstance().Play("ui_button2.ssx", 0);
  }
  // Buttons are asked directly and not through the window's HitTest, so the close button can still
  // get its release after SetShown(0).
  for (const auto& button : m_buttons)
    if (button->HitTest(static_cast<float>(x), static_cast<float>(y))) button->OnLButtonUp(flags, x, y);
}

void gUIWin::OnLButtonDown(WPARAM flags, int x, int y) {
  if (IsJustShown() || !HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  if (gUIButton* button = GetButtonAt(x, y)) button->OnLButtonDown(flags, x, y);
}

int gUIWin::OnMouseMove(WPARAM flags, int x, int y) {
  if (!m_shown) return 0;
  // Every visible button hears of the move, even when the pointer is outside it; the result tells
  // only whether the window itself was hit.
  for (const auto& button : m_buttons)
    if (button->m_visible) button->OnMouseMove(flags, x, y);
  return HitTest(static_cast<float>(x), static_cast<float>(y)) ? 1 : 0;
}

bool gUIWin::HitTest(float x, float y) const { return m_shown && gUISkin::BoxHolds(m_skin, m_x, m_y, x, y); }

// Where buttons overlap, the first in the list wins. Hidden ones are passed over here, while
// GetButtonUnder may return one and leaves m_visible to its caller.
gUIButton* gUIWin::GetButtonAt(int x, int y) const {
  for (const auto& button : m_buttons)
    if (button->m_visible && button->HitTest(static_cast<float>(x), static_cast<float>(y))) return button.get();
  return nullptr;
}

gUIButton* gUIWin::GetButtonUnder(int x, int y) const {
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return nullptr;
  for (const auto& button : m_buttons)
    if (button->HitTest(static_cast<float>(x), static_cast<float>(y))) return button.get();
  return nullptr;
}

gUIButton* gUIWin::FindButton(const std::string& name) const {
  for (const auto& button : m_buttons)
    if (button->m_name == name) return button.get();
  return nullptr;
}

// The difference, not show time + 200, so that a show just before the
// millisecond counter wraps still waits its 200 ms.
bool gUIWin::IsJustShown() const { return frameStartMs - m_showTime < kJustShownMs; }

void gUIWin::Center() {
  // The offset is added to the skin's own coordinates, so this centres a skin that starts at the
  // layout's top left corner: one of 300 by 200 gets 250 and 200.
  m_x = 400.0f - (m_skin.boxMax.x - m_skin.boxMin.x) * 0.5f;
  m_y = 300.0f - (m_skin.boxMax.y - m_skin.boxMin.y) * 0.5f;
}

void gUIWin::SetPos(int x, int y) {
  m_x = static_cast<float>(x);
  m_y = static_cast<float>(y);
  // The buttons keep their own copy of the offset, so a move must reach each of them.
  for (const auto& button : m_buttons) {
    button->m_x = m_x;
    button->m_y = m_y;
  }
}
