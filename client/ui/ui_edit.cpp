#include "client/ui/ui_edit.h"

#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "platform/message_queue.h"

gUIEdit::~gUIEdit() { Destroy(); }

int gUIEdit::Create(int left, int top, int right, int bottom, int) {
  Destroy();
  m_hWnd = plat::CreateWindowHandle(plat::DefWindowProc, gWinGL::GetInstance().GetWindow());
  m_left = static_cast<float>(left);
  m_top = static_cast<float>(top);
  m_right = static_cast<float>(right);
  m_bottom = static_cast<float>(bottom);
  plat::SetFocus(gWinGL::GetInstance().GetWindow());
  return 1;
}

void gUIEdit::Destroy() {
  if (!m_hWnd) return;
  plat::DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  m_text.clear();
}

void gUIEdit::SetText(const std::string& text) {
  if (m_hWnd) m_text = text;
}

void gUIEdit::Draw(const std::uint8_t* color, int onlyWhenFocused, int masked, int alignment) {
  static const std::uint8_t kFocusedFrame[3] = {255, 255, 0}, kNoFrame[3] = {0, 0, 0};
  const bool focused = m_hWnd && plat::GetFocus() == m_hWnd;
  if (!focused && onlyWhenFocused) return;
  std::string text = masked ? std::string(m_text.size(), '*') : m_text;
  if (focused) text += (frameStartMs / 500) % 2 ? "_" : " ";  // the caret, blinking each 500 ms
  float box[4] = {m_left, m_top, m_right, m_bottom};
  gDrawText::GetInstance().AddText(text, box, color, focused ? kFocusedFrame : kNoFrame, alignment,
                                   gDrawText::FONT_NORMAL, 0);
}
