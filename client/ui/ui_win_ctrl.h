#pragma once
// The window manager.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/ui/ui_string_list.h"
#include "platform/win_types.h"

class gUIWin;
class LoginSocket;

class gUIWinCtrl {
 public:
  virtual ~gUIWinCtrl() = default;
  static gUIWinCtrl& GetInstance();

  gUIStringList& GetSystemLines() { return m_systemLines; }

  // The game windows in creation order, the order of mouse routing
  // (filled by CreateWindows; borrowed here).
  std::vector<gUIWin*>& Windows() { return m_windows; }

  // Mouse routing in virtual-screen coordinates: the exit window, then the
  // dialog, take the mouse alone while shown.
  int IsOverWindow(int x, int y);
  void OnMouseMove(WPARAM flags, int x, int y);
  void OnLButtonDown(WPARAM flags, int x, int y);
  void OnLButtonUp(WPARAM flags, int x, int y);
  void OnRButtonDown(WPARAM flags, int x, int y);
  void OnRButtonUp(WPARAM flags, int x, int y);

  // Game message 100 (and the closing countdown through the delayed queue):
  // the text at 9 as a system line of the kind at 8 ('e' kind 1 with the
  // error sound, 'f' kind 2, else 0). Returns 1.
  int OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);

 private:
  gUIStringList m_systemLines;
  std::vector<gUIWin*> m_windows;
};
