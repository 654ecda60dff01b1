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
  enum : std::uint32_t { MODE_PLAIN = 0, MODE_BUY = 1, MODE_SELL = 2, MODE_CUSTOM = 3, MODE_BANK = 4 };

  virtual ~gUIToolTip() = default;

  void SetMode(std::uint32_t mode) { m_mode = mode; }
  void ShowItem(const gPlayerItem* item, int x, int y, int anchor, int width, int lineHeight);
  void ShowSkill(const gSkillRecord* skill, int x, int y, int anchor, int width, int lineHeight);

  std::uint32_t m_mode = MODE_PLAIN;
  std::uint32_t m_value2 = 0;       // formatted into custom text 2
  std::string m_customText1;        // the first line in custom mode, as it stands
  std::string m_customText2;        // the second line's format in custom mode
};
