#pragma once
// The window manager.

#include "client/ui/ui_string_list.h"

class gUIWinCtrl {
 public:
  virtual ~gUIWinCtrl() = default;
  static gUIWinCtrl& GetInstance();

  gUIStringList& GetSystemLines() { return m_systemLines; }

 private:
  gUIStringList m_systemLines;
};
