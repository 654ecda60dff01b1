#include "client/core/mouse.h"

#include "client/core/win_gl.h"

gMouse& gMouse::GetInstance() {
  static gMouse mouse;
  return mouse;
}

LRESULT gMouse::WndProc(UINT, WPARAM, LPARAM) { return gWinGL::GetInstance().IsRunning() ? 0 : 1; }

void gMouse::SetClientSize(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
}

int gMouse::LoadCursors() { return 1; }
