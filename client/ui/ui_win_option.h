#pragma once
// The option window: three check boxes that flip the "Whisper",
// "Community" and "AutoHelp" settings of the record in use, each click
// telling the game server the two acceptance settings (222). Three box
// pictures are drawn over the check boxes; they take no mouse events.

#include <array>
#include <string>

#include "client/ui/ui_win.h"

class gUIWinOption : public gUIWin {
 public:
  // The base Create, the close button, the box pictures and the check boxes
  // "0", "1" and "2" in the states of their settings. 0 when the base
  // Create fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // The skin and buttons, the box pictures, then the three labels.
  void Draw() override;
  // A click on a check box flips its setting ("2" also starts or stops the
  // help window's tips) and sends 222; nothing within 200 ms of showing.
  void OnLButtonUp(WPARAM flags, int x, int y) override;
  // Sets the check boxes from the settings (2 on, 0 off) and sends 222: bit
  // 0 while "Whisper" is nonzero, bit 1 while "Community" is.
  void SendGameOption();

  std::array<gUIButton, 3> m_boxes;  // the pictures over the check boxes, top to bottom
};
