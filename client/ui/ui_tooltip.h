#pragma once
// A tooltip: a half-transparent box of coloured text lines that describes
// one item record or one skill record next to a point of the interface.
// Windows build one on the stack for each frame in which the mouse rests on
// an item or a skill, choose its mode and show it. The lines are built
// apart from the drawing, so each line keeps its own colour whatever their
// number; names and custom texts are lines as they stand, never formats.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/util.h"

struct gPlayerItem;
struct gSkillRecord;
class gUITextOut;

class gUIToolTip {
 public:
  enum Mode : std::uint32_t { MODE_PLAIN = 0, MODE_BUY = 1, MODE_SELL = 2, MODE_CUSTOM = 3, MODE_BANK = 4 };
  // Box anchors: left of the point, right of it, centred on it, centred above it.
  enum Anchor { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTRE = 2, ANCHOR_ABOVE = 3 };

  using Color = std::array<std::uint8_t, 3>;
  struct Line {
    std::string text;
    Color color;
  };

  gUIToolTip();
  virtual ~gUIToolTip() = default;

  void SetMode(std::uint32_t mode) { m_mode = mode; }
  std::uint32_t GetMode() const { return m_mode; }

  // Nothing while the exit window or the dialog is shown (0); otherwise the
  // lines are built and the box is drawn at once (1). A line height of 0
  // takes the text renderer's line height.
  int ShowItem(const gPlayerItem& item, float x, float y, int anchor, float width, float lineHeight);
  int ShowSkill(const gSkillRecord& skill, float x, float y, int anchor, float width, float lineHeight);

  // The lines of an item or a skill, in order, for the main player's values.
  std::vector<Line> ItemLines(const gPlayerItem& item) const;
  std::vector<Line> SkillLines(const gSkillRecord& skill) const;

  // The box of `lineCount` lines of height h and width w at the anchor
  // point: one empty line above and below the text, kept on the screen.
  static gUtil::RectF PlaceBox(std::size_t lineCount, float h, float w, float x, float y, int anchor);

  // Where the lines go: the text renderer unless a test records them.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

  std::uint32_t m_value2 = 0;  // formatted into custom text 2
  std::string m_customText1;   // the first line in custom mode, as it stands
  std::string m_customText2;   // the format of the second line in custom mode

 private:
  bool Blocked() const;
  float LineHeight(float given) const;
  void ShowLines(const std::vector<Line>& lines, float x, float y, int anchor, float width, float lineHeight);
  void Draw(const std::vector<Line>& lines, const gUtil::RectF& box, float h);

  std::uint32_t m_mode = MODE_PLAIN;
  gUITextOut* m_out;
};
