/*
 * Keeps a text field whose content lives in a platform edit control and whose picture is queued
 * afresh by each Draw. Create makes the control and tells it the field's rectangle in window
 * pixels. GetText and SetText exchange the text with the control by window messages, so the object
 * holds no copy of it. Draw joins committed text, composition and caret into one string for the
 * text renderer, and queues an underline too while a syllable is being composed.
 */
#include "client/ui/ui_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "platform/edit_control.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"

namespace {

constexpr std::size_t kLineBuffer = 4096;
constexpr std::uint32_t kCaretPhaseMs = 500;
constexpr std::uint8_t kFocusFrame[3] = {255, 255, 0};
constexpr std::uint8_t kNoFrame[3] = {0, 0, 0};

int g_nextId = gUIEdit::kFirstId;
// Registers the callback that puts the counter back, so that ids start from kFirstId again after a
// reset.
const plat::ProcessReset kReset(plat::Floor::kUi, "gUIEdit", [] { g_nextId = gUIEdit::kFirstId; });

// The layout rectangle in window pixels, for the input method's candidates.
plat::EditRect PixelRect(float left, float top, float right, float bottom) {
  const gWinGL& app = gWinGL::GetInstance();
  const float sx = app.GetWidth() / 800.0f, sy = app.GetHeight() / 600.0f;
  // The last two values are a width and a height, not a right and bottom edge. In a 1600 x 1200
  // window the scale is 2, so left 100 and right 300 become x 200 and width 400.
  return {static_cast<int>(left * sx), static_cast<int>(top * sy), static_cast<int>((right - left) * sx),
          static_cast<int>((bottom - top) * sy)};
}

// At 1200 ms the phase is 2, a space; at 1700 ms it is 3, an underscore.
const char* Caret(std::uint32_t nowMs) { return (nowMs / kCaretPhaseMs) % 2 == 1 ? "_" : " "; }

// The text renderer draws a line 5 display pixels in from its box's left
// edge.
constexpr float kTextInset = 5.0f;

// The syllable being composed is underlined, so that it tells from the
// committed text: a frame of no height (the text renderer's frame, drawn
// with the text) under its part of the line, in the focused frame's
// colour. `line` is the whole text queued, `before` the part in front of
// the syllable.
void UnderlineComposition(const gUtil::RectF& box, const std::string& line, const std::string& before,
                          const std::string& composition, int alignment) {
  gDrawText& text = gDrawText::GetInstance();
  const gWinGL& app = gWinGL::GetInstance();
  const float sx = app.GetWidth() / 800.0f, sy = app.GetHeight() / 600.0f;
  // A window without width or height gives a zero scale, which the divisions below cannot take.
  if (sx <= 0 || sy <= 0) return;
  int beforeWidth = 0, withWidth = 0, lineWidth = 0, height = 0;
  if (!before.empty()) text.GetTextExtent(before, &beforeWidth, &height);
  // Measured together with the text in front, so that the end of the syllable falls where it does
  // in the whole line.
  text.GetTextExtent(before + composition, &withWidth, &height);
  float start = kTextInset;  // where the line starts in the box, in display pixels
  if (alignment == 1) {
    text.GetTextExtent(line, &lineWidth, &height);
    // Half of the space left between the two insets goes in front of the line. A box 400 display
    // pixels wide with a 90 pixel line gives (400 - 10 - 90) / 2 = 150, so the line starts at 155.
    // A line too long for the box starts at the inset.
    start += std::max(0.0f, ((box.right - box.left) * sx - 2 * kTextInset - lineWidth) / 2);
  }
  // Text widths are in display pixels and the box is in layout units, hence the division by the
  // scale.
  const float left = box.left + (start + beforeWidth) / sx;
  const float right = std::min(box.right, box.left + (start + withWidth) / sx);
  const float y = std::min(box.bottom - 1, (box.top + box.bottom) / 2 + height / (2 * sy));
  // Nothing is left to underline when the syllable starts beyond the box's right edge.
  if (right <= left) return;
  gUtil::RectF underline{left, y, right, y};
  text.AddText(" ", underline, nullptr, kFocusFrame, 0, gDrawText::FONT_NORMAL, 0);
}

}  // namespace

gUIEdit::~gUIEdit() { Destroy(); }

int gUIEdit::Create(int left, int top, int right, int bottom, int numeric) {
  // The old control goes first, since its handle is overwritten below.
  Destroy();
  m_id = g_nextId++;
  const gWinGL& app = gWinGL::GetInstance();
  m_hWnd = plat::CreateEditControl(app.GetWindow(), numeric != 0, app.GetWidth());
  m_left = static_cast<float>(left);
  m_top = static_cast<float>(top);
  m_right = static_cast<float>(right);
  m_bottom = static_cast<float>(bottom);
  plat::SetEditInputRect(m_hWnd, PixelRect(m_left, m_top, m_right, m_bottom));
  plat::SetFocus(app.GetWindow());
  return 1;
}

void gUIEdit::Destroy() {
  // Create and the destructor both come through here, so the check keeps the counter from being
  // lowered for a field without a control.
  if (!m_hWnd) return;
  plat::DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  --g_nextId;
}

void gUIEdit::GetText(std::string& text) const {
  std::vector<char> buffer(kLineBuffer, 0);
  const WORD size = kLineBuffer - 1;
  // EM_GETLINE reads the buffer's capacity from its first WORD, so this must be written before the
  // message is sent.
  std::memcpy(buffer.data(), &size, sizeof size);
  const LRESULT n = plat::SendMessage(m_hWnd, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer.data()));
  // EM_GETLINE does not terminate the line, so the returned count sets the length.
  text.assign(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string gUIEdit::GetText() const {
  std::string text;
  GetText(text);
  return text;
}

void gUIEdit::SetText(const std::string& text) {
  plat::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool gUIEdit::HasFocus() const { return m_hWnd && plat::GetFocus() == m_hWnd; }

void gUIEdit::Draw(const std::uint8_t* colour, int onlyWhenFocused, int masked, int alignment) {
  const bool focused = HasFocus();
  if (!focused && onlyWhenFocused) return;
  std::string committed = GetText(), composition = plat::GetEditComposition(m_hWnd);
  if (masked) {
    // Both parts are masked before they are joined and measured, so that the underline fits the
    // asterisks and not the hidden letters.
    committed.assign(committed.size(), '*');
    composition.assign(composition.size(), '*');
  }
  std::string text = committed + composition;
  if (focused) text += Caret(frameStartMs);
  gUtil::RectF box{m_left, m_top, m_right, m_bottom};
  gDrawText::GetInstance().AddText(text, box, colour, focused ? kFocusFrame : kNoFrame, alignment,
                                   gDrawText::FONT_NORMAL, 0);
  if (focused && !composition.empty())
    UnderlineComposition({m_left, m_top, m_right, m_bottom}, text, committed, composition, alignment);
}
