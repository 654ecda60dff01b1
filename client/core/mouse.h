#pragma once
// Mouse input in the 800 x 600 virtual screen and the cursor.

#include "platform/win_types.h"

class gMouse {
 public:
  virtual ~gMouse() = default;
  static gMouse& GetInstance();

  // Nonzero when the message was used for the world or the application no longer runs.
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  void SetClientSize(int width, int height);
  int LoadCursors();

 private:
  int m_clientWidth = 0;
  int m_clientHeight = 0;
};
