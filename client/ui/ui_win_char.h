#pragma once
// The character window: the player's name, HP and MP, level and experience,
// the stat points left, the four base stats with a plus button each while
// points remain, and nine further status values, formatted anew every frame
// from the main player's status.

#include <cstdint>
#include <string>

#include "client/ui/ui_win.h"

class gUITextOut;

class gUIWinChar : public gUIWin {
 public:
  gUIWinChar();

  // The base creation, the close button and the four hidden plus buttons;
  // 0 when the base creation fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // While shown: the skin and the visible buttons, then the plus buttons
  // follow the stat points (seen from the next frame), then the eighteen texts.
  void Draw() override;
  // The base release; then a plus button sends 185 with its stat.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // The stat number of a plus button's name (1 to 4), or 0.
  static std::uint8_t StatOf(const std::string& name);
  // Tests record the texts; the text renderer by default.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

 private:
  void Text(const std::string& text, int align, float left, float top, float right, float bottom);

  gUITextOut* m_out;
};
