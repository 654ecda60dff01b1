#pragma once
// The tooltip of an item or a skill. Home: only the mode, the custom texts
// and the two show operations that the bottom bar and the skill window call;
// nothing is drawn yet.

#include <cstdint>
#include <string>

struct gPlayerItem;
struct gSkillRecord;

class gUIToolTip {
 public:
  enum Mode : std::uint32_t { MODE_PLAIN = 0, MODE_BUY = 1, MODE_SELL = 2, MODE_CUSTOM = 3, MODE_BANK = 4 };
  // Box anchors: left of the point, right of it, centred on it, centred above it.
  enum Anchor { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTRE = 2, ANCHOR_ABOVE = 3 };

  virtual ~gUIToolTip() = default;

  void SetMode(std::uint32_t mode) { m_mode = mode; }
  std::uint32_t GetMode() const { return m_mode; }
  // 1 when shown (home: never).
  int ShowItem(const gPlayerItem& item, float x, float y, int anchor, float width, float lineHeight);
  int ShowSkill(const gSkillRecord& skill, float x, float y, int anchor, float width, float lineHeight);

  std::uint32_t m_value2 = 0;   // formatted into custom text 2
  std::string m_customText1;    // the first line in custom mode, as it stands
  std::string m_customText2;    // the format of the second line in custom mode

 private:
  std::uint32_t m_mode = MODE_PLAIN;
};
