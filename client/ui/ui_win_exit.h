#pragma once
// The exit window. Home: only what the mouse and the world entry need so far.

#include <string>

#include "client/ui/ui_win.h"

class gUIWinExit : public gUIWin {
 public:
  // Registers itself as the one exit window and starts hidden, as after Create.
  gUIWinExit();
  ~gUIWinExit() override;
  // The registered window, or null when none exists.
  static gUIWinExit* GetInstance();

  std::string m_serverName;  // the server the player is on, set at world entry
};
