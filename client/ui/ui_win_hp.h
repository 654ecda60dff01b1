#pragma once
// The HP window. Home: only the map title and the two animated display
// values that the map reader sets.

#include <string>

#include "client/ui/ui_win.h"

class gUIWinHP : public gUIWin {
 public:
  // Registers itself as the one HP window.
  gUIWinHP();
  ~gUIWinHP() override;
  // The registered window, or null when none exists.
  static gUIWinHP* GetInstance();

  // Sets the map title and restarts both display values at 0.
  void SetMapTitle(const std::string& title);
  const std::string& MapTitle() const { return m_mapTitle; }

  float m_hpShown = 0;
  float m_mpShown = 0;

 private:
  std::string m_mapTitle = "NONAME";
};
