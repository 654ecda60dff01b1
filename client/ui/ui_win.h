#pragma once
// The base window. Home: only what the mouse routing needs so far.

#include <cstdint>

#include "platform/win_types.h"

class gUIWin {
 public:
  gUIWin() = default;
  virtual ~gUIWin() = default;

  virtual int IsShow() const { return m_shown; }
  virtual void Show(int shown) { m_shown = shown; }
  virtual void OnLButtonUp(WPARAM, int, int) {}
  virtual void OnLButtonDown(WPARAM, int, int) {}
  virtual int OnMouseMove(WPARAM, int x, int y) { return HitTest(static_cast<float>(x), static_cast<float>(y)); }
  virtual void OnRButtonUp(WPARAM, int, int) {}
  virtual void OnRButtonDown(WPARAM, int, int) {}

  // False while hidden; else whether the point lies in the screen rectangle
  // (both ends inclusive).
  bool HitTest(float x, float y) const {
    return m_shown && x >= m_left && x <= m_right && y >= m_top && y <= m_bottom;
  }
  // The screen rectangle; the skin's bounding box gives it once skins load.
  void SetScreenRect(float left, float top, float right, float bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
  }

 private:
  int m_shown = 1;
  float m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
};
