#pragma once
// A short list of text lines drawn at a fixed place of the layout, newest
// at the bottom, each in a box 451 units wide. A line has an explicit colour
// or a kind (notice, error, 2, tip) whose colour and outline are chosen when
// it is drawn. The list forgets every line when none was added for the
// timeout, and keeps no more lines than it may show.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class gUITextOut;

class gUIStringList {
 public:
  // The tag of a line with an explicit colour; a kind line's tag is kind + 1.
  static constexpr std::uint8_t kExplicitColor = 255;

  struct Line {
    std::string text;
    std::array<std::uint8_t, 4> color;  // r, g, b and the tag
    // The kind AddText gave the line (its tag less one); -1 for an explicit colour.
    int Kind() const { return color[3] == kExplicitColor ? -1 : color[3] - 1; }
  };

  gUIStringList();
  virtual ~gUIStringList() = default;

  // Appends a line in `color` (null: white). An empty text is never a line;
  // with skipDuplicate a text equal to the last line is not added again.
  void AddLine(const std::string& text, const std::uint8_t* color, int skipDuplicate);
  // Appends a line of `kind` (0 to 3; others draw like 0). An empty text, or
  // one equal to the last line, is not added.
  void AddText(const std::string& text, int kind);
  // Forgets every line when more than `timeout` ms passed since the last
  // addition; else draws at most maxLines lines upward from y (order 0:
  // newest first) or downward (order nonzero: oldest first), flushes the
  // texts, and drops the oldest lines beyond maxLines.
  void Draw(int maxLines, float x, float y, int order, std::uint32_t timeout);

  const std::vector<Line>& Lines() const { return m_lines; }
  std::uint32_t LastAddTime() const { return m_lastAddTime; }
  // Tests record what the list draws; the text renderer by default.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

 private:
  void Append(const std::string& text, const std::array<std::uint8_t, 4>& color);
  bool RepeatsLast(const std::string& text) const { return !m_lines.empty() && m_lines.back().text == text; }
  float LineHeight() const;
  void DrawLine(const Line& line, float box[4]) const;

  std::uint32_t m_lastAddTime = 0;
  std::vector<Line> m_lines;  // oldest first
  gUITextOut* m_out;
};
