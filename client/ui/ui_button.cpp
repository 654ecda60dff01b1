/*
 * Keeps a button's state in step with the mouse and uses that state directly as the frame number
 * of its texture. Create must run before drawing, as it loads the quad and registers its textures;
 * the mouse methods then set m_state, and Draw and DrawCaption read it.
 */
#include "client/ui/ui_button.h"

#include <vector>

#include "client/core/draw_text.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/ui/ui_skin.h"
#include "client/ui/ui_win_host.h"

namespace {

constexpr float kCaptionWidth = 122.0f;
constexpr float kCaptionHeight = 24.0f;

bool LeftHeld(WPARAM flags) { return (flags & MK_LBUTTON) != 0; }

const std::uint8_t* CaptionColor(int state) {
  static const std::uint8_t kNormal[3] = {192, 192, 192}, kOver[3] = {255, 255, 255}, kPressed[3] = {128, 128, 128};
  switch (state) {
    case gUIButton::STATE_NORMAL: return kNormal;
    case gUIButton::STATE_PRESSED: return kPressed;
    default: return kOver;
  }
}

}  // namespace

void gUIButton::OnMouseMove(WPARAM flags, int x, int y) {
  if (!m_visible) return;
  if (!HitTest(static_cast<float>(x), static_cast<float>(y)))
    m_state = STATE_NORMAL;
  else
    m_state = LeftHeld(flags) ? STATE_PRESSED : STATE_OVER;
}

void gUIButton::OnLButtonUp(WPARAM, int x, int y) {
  const bool inside = m_visible && HitTest(static_cast<float>(x), static_cast<float>(y));
  m_state = inside ? STATE_OVER : STATE_NORMAL;
}

void gUIButton::OnLButtonDown(WPARAM, int x, int y) {
  if (m_visible && HitTest(static_cast<float>(x), static_cast<float>(y))) m_state = STATE_PRESSED;
}

int gUIButton::Create(const std::string& folder, const std::string& file, const std::string& sound) {
  m_name = file;
  m_file = file;
  gUtil::PushFolder(folder);
  std::vector<std::string> names;
  // Starting from an empty mesh keeps a second Create from building on the earlier quad.
  m_quad = gMapMesh();
  m_quad.Load(file, names);
  ApplyLook(m_quad, names, file);
  gUtil::PopFolder();
  m_sound = sound;
  m_x = m_y = 0;
  return 1;
}

int gUIButton::CreateClose() { return Create("ui/main", "btn_close.blk", "ui_button2.ssx"); }

int gUIButton::CreatePlus() { return Create("ui/main", "btn_plus.blk", "ui_statup.ssx"); }

bool gUIButton::HitTest(float x, float y) const { return gUISkin::BoxHolds(m_quad, m_x, m_y, x, y); }

void gUIButton::Draw() {
  if (!m_visible) {
    m_state = STATE_NORMAL;
    return;
  }
  DrawQuad(m_quad, m_x, m_y, m_state);
}

void gUIButton::ApplyLook(gMapMesh& quad, const std::vector<std::string>& textures, const std::string& file) {
  gUISkin::PrepareFlat(quad, false);
  gUIWinHost& windows = gUIWinHost::Get();
  // Replaces the file's own texture numbers with positions in the shared UI list. DrawQuad looks
  // textures up by those, so a quad has to pass through here first.
  gUISkin::MapSlots(quad, [&](int slot) { return windows.AddUITexture(textures, slot, file); });
}

void gUIButton::DrawQuad(const gMapMesh& quad, float x, float y, int& state) {
  const gUIWinHost& windows = gUIWinHost::Get();
  gUISkin::DrawFlat(quad, x, y, [&](int slot) {
    gTex* tex = windows.GetUITexture(slot);
    if (!tex) return false;
    // The state is a reference, so the correction stays with the caller. A texture of two frames
    // has 0 and 1; pressed (2) is beyond them and becomes 0.
    if (state < 0 || state > tex->frameCount - 1) state = STATE_NORMAL;
    tex->BindFrame(state);
    return true;
  });
}

void gUIButton::DrawCaption(const std::string& text, const std::uint8_t* color) const {
  // The box has a fixed size whatever the quad measures: a button at x = 10 centres its caption
  // between 10 and 132.
  float box[4] = {m_x, m_y, m_x + kCaptionWidth, m_y + kCaptionHeight};
  gDrawText::GetInstance().AddText(text, box, color ? color : CaptionColor(m_state), nullptr, 1, gDrawText::FONT_NORMAL,
                                   0);
}

void gUIButtonCheck::OnLButtonUp(WPARAM, int x, int y) {
  if (!m_visible || !HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  // State 1 matches neither branch and so stays as it is.
  if (m_state == STATE_NORMAL)
    m_state = STATE_PRESSED;
  else if (m_state == STATE_PRESSED)
    m_state = STATE_NORMAL;
}
