#pragma once
// The exit window: the modal choice of leaving the world five seconds after
// it is made (back to the server selection, back to the character
// selection, or out of the game), or closing the window; it also shows the
// name of the server the player is on. The countdown line (event 100) and
// the leaving itself (events 50000 to 50002) go through the delayed queue.

#include <string>

#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gUIWinExit : public gUIWin, public gUIWinOfKind<gUIWinExit> {
 public:
  // Registers itself as the one exit window and starts hidden, as after Create.
  gUIWinExit();

  // The base Create, then the four text buttons; 0 when the base fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // The skin, the buttons with their captions, the session's server name.
  void Draw() override;
  // A choice queues its line now and its event in 5,000 ms and hides the
  // window; "취소" only hides it. Also right after the window was shown.
  void OnLButtonUp(WPARAM flags, int x, int y) override;
};

template <>
gUIWinOfKind<gUIWinExit>* gUIWinOfKind<gUIWinExit>::s_first;
