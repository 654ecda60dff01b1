#pragma once
// The HP window: the player's HP, MP and experience as bars over the full
// bars of the skin, with their numbers, and the map's title with the tile
// the own character stands on. The HP and MP bars ease toward their values.

#include <cstdint>
#include <string>

#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gUITextOut;

class gUIWinHP : public gUIWin, public gUIWinOfKind<gUIWinHP> {
 public:
  static constexpr float kBarWidth = 125;      // HP and MP bars
  static constexpr float kEaseSpeed = 140;     // units per second
  static constexpr float kJumpSeconds = 0.2f;  // a longer frame jumps to the value

  // Registers itself as the one HP window.
  gUIWinHP();

  // A new map title: both display values restart at 0.
  void OnMapTitle();
  // A loading map's title, told to the registered window if there is one.
  static void ShowMapTitle();
  // The title the window shows: the map's.
  const std::string& MapTitle() const;

  // While shown: the skin, the map line, the darkened unreached parts of
  // the three bars and the numbers.
  void Draw() override;

  // The next drawn length of a bar of `width` moving toward `value` of
  // `maximum` (a maximum of 0 is an empty bar), within 0 and the width.
  static float StepLength(float length, std::uint32_t value, std::uint32_t maximum, float width, float seconds);
  // (experience - level start) / (next level - level start) within 0 and 1;
  // 0 when the next level is not above the start or the experience is below it.
  static double ExperienceRatio(std::uint32_t levelStart, std::uint32_t experience, std::uint32_t nextLevel);
  // "title [column, row]" for a world position.
  static std::string MapLine(const std::string& title, float x, float z);
  // Tests record the texts; the text renderer by default.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

  float m_hpShown = 0;
  float m_mpShown = 0;

 private:
  void Text(const std::string& text, float left, float top, float right, float bottom);

  gUITextOut* m_out;
};

template <>
gUIWinOfKind<gUIWinHP>* gUIWinOfKind<gUIWinHP>::s_first;
