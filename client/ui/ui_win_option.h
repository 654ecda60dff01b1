#pragma once
// The option window, found by the window manager under "ui_option.blk".
// Home: only SendGameOption, without the check boxes.

#include "client/ui/ui_win.h"

class gUIWinOption : public gUIWin {
 public:
  // Tells the game server the two acceptance settings (222): bit 0 while
  // "Whisper" is nonzero, bit 1 while "Community" is.
  void SendGameOption();
};
