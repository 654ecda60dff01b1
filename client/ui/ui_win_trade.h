#pragma once
// The trade window. Home: only what the mouse needs so far.

#include "client/ui/ui_win.h"

class gUIWinTrade : public gUIWin {
 public:
  // Registers itself as the one trade window and starts hidden, as after Create.
  gUIWinTrade();
  ~gUIWinTrade() override;
  // The registered window, or null when none exists.
  static gUIWinTrade* GetInstance();
};
