/*
 * Collects coloured lines and draws them as a block that vanishes once no line has been added for
 * a while. AddLine and AddText both end in Append, which stamps the time of the addition. Draw
 * reads that stamp, sends the lines to m_out and trims the list, so a list that is not drawn keeps
 * growing.
 */
#include "client/ui/ui_string_list.h"

#include <algorithm>

#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_text_out.h"

namespace {

constexpr float kLineWidth = 451.0f;

struct KindLook {
  std::uint8_t color[3];
  int outline;
};

// Tags 1 to 4 are kinds 0 to 3; any other kind tag looks like a notice.
const KindLook& LookOfTag(std::uint8_t tag) {
  static const KindLook kLooks[] = {
      {{200, 255, 200}, 0}, {{200, 255, 200}, 2}, {{128, 255, 128}, 2}, {{255, 200, 255}, 2}};
  return tag >= 1 && tag <= 4 ? kLooks[tag - 1] : kLooks[0];
}

}  // namespace

gUIStringList::gUIStringList() : m_out(&gUITextOut::Renderer()) {}

void gUIStringList::AddLine(const std::string& text, const std::uint8_t* color, int skipDuplicate) {
  if (text.empty() || (skipDuplicate && RepeatsLast(text))) return;
  const std::uint8_t white[3] = {255, 255, 255};
  const std::uint8_t* c = color ? color : white;
  Append(text, {c[0], c[1], c[2], kExplicitColor});
}

void gUIStringList::AddText(const std::string& text, int kind) {
  if (text.empty() || RepeatsLast(text)) return;
  // The notice colour stands in the colour bytes, so that a kind whose tag
  // wraps to the explicit tag still draws like a notice.
  const std::uint8_t* notice = LookOfTag(1).color;
  Append(text, {notice[0], notice[1], notice[2], static_cast<std::uint8_t>(kind + 1)});
}

void gUIStringList::Append(const std::string& text, const std::array<std::uint8_t, 4>& color) {
  m_lines.push_back({text, color});
  m_lastAddTime = frameStartMs;
}

float gUIStringList::LineHeight() const {
  // Converts pixels to layout units and adds 30 percent spacing: 16 pixels in a window 1200 high
  // are 8 units, so a line takes 10.4.
  return 600.0f / static_cast<float>(gWinGL::GetInstance().GetHeight()) * static_cast<float>(m_out->TextHeight("X")) *
         1.3f;
}

void gUIStringList::DrawLine(const Line& line, float box[4]) const {
  const std::uint8_t tag = line.color[3];
  if (tag == kExplicitColor) {
    m_out->AddText(line.text, box, line.color.data(), nullptr, 0, 0, 0);
    return;
  }
  const KindLook& look = LookOfTag(tag);
  m_out->AddText(line.text, box, look.color, nullptr, 0, 0, look.outline);
}

void gUIStringList::Draw(int maxLines, float x, float y, int order, std::uint32_t timeout) {
  if (m_lines.empty()) return;
  // Unsigned subtraction, so the age stays right when the millisecond counter wraps.
  if (frameStartMs - m_lastAddTime > timeout) {
    m_lines.clear();
    return;
  }
  // With order 0 the step is negative: at y 500 and a height of 10 the newest line spans 500 to
  // 490 and the next 490 to 480. AddText puts the swapped edges in order.
  const float h = order ? LineHeight() : -LineHeight();
  const float screenWidth = static_cast<float>(gWinGL::GetInstance().GetWidth());
  const std::size_t count = m_lines.size();
  const std::size_t shown = maxLines > 0 ? std::min(count, static_cast<std::size_t>(maxLines)) : 0;
  for (std::size_t i = 0; i < shown; ++i) {
    const Line& line = m_lines[order ? i : count - 1 - i];
    float box[4] = {x, y + static_cast<float>(i) * h, x + kLineWidth, y + static_cast<float>(i + 1) * h};
    bool outside = false;
    for (float v : box) outside = outside || v < 0 || v > screenWidth;
    if (!outside) DrawLine(line, box);
  }
  m_out->Flush();
  // Trimming comes after drawing: with 5 lines and maxLines 3 the two oldest go, and a maxLines of
  // 0 empties the list.
  if (count > shown) m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(count - shown));
}
