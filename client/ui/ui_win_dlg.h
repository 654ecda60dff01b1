#pragma once
// The pop-up dialog. Home: only what the mouse needs so far.

#include "client/ui/ui_win.h"

class gUIWinDlg : public gUIWin {
 public:
  // Registers itself as the one dialog and starts hidden, as after Create.
  gUIWinDlg();
  ~gUIWinDlg() override;
  // The registered window, or null when none exists.
  static gUIWinDlg* GetInstance();

  // The key handler's answers: OK and Cancel (home: they only hide it).
  void Confirm() { Show(0); }
  void Cancel() { Show(0); }
};
