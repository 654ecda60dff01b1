#pragma once
// The pointer service: the pointer in the 800 x 600 virtual screen and in
// client pixels, the client size, the cursors and their drawing, the 2-D
// projection, and what the pointer is doing (a button held in the world, a
// window being dragged, the cursor's kind). The routing of the pointer's
// messages is app's gInputRouter; what the pointer points at in the world is
// character's gWorldPick.

#include <cstdint>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "platform/win_types.h"

class gMouse {
 public:
  enum CursorKind { CURSOR_NORMAL = 0, CURSOR_SKILL = 1 };

  gMouse();
  virtual ~gMouse() = default;
  static gMouse& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  void SetClientSize(int width, int height);
  int LoadCursors();
  // The pointer of a mouse message's lParam (client pixels) and its point
  // of the virtual screen.
  void StorePointer(LPARAM lParam);
  // The cursor of the kind, the item cursor while the pointer is over a
  // ground item, tinted red over blocked ground.
  void DrawCursor(bool overItem, bool overBlockedGround);

  // Identity matrices, then 800 x 600 with y downward on the model-view
  // matrix, viewport over the client area.
  void Set2DProjection();
  // 1 when the pointer lies strictly inside the rectangle.
  int PtInRect(const gUtil::RectF& rect) const;
  // Moves the system pointer to a virtual-screen point; the stored pointer
  // position is that point from then on.
  void SetCursorPos(int x, int y);

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  // The pointer in pixels of the client area, as last stored.
  int GetClientX() const { return m_clientX; }
  int GetClientY() const { return m_clientY; }
  int GetClientWidth() const { return m_clientWidth; }
  int GetClientHeight() const { return m_clientHeight; }
  // A left button pressed in the world and not yet let go.
  int IsHeldInWorld() const { return m_heldInWorld; }
  void SetHeldInWorld(int held) { m_heldInWorld = held; }
  // Forgets a button held down in the world (the world is being left).
  void ClearHeldInWorld() { m_heldInWorld = 0; }
  int IsDragging() const { return m_dragging; }
  void SetDragging(int dragging) { m_dragging = dragging; }
  int GetCursorKind() const { return m_cursorKind; }
  void SetCursorKind(int kind) { m_cursorKind = kind; }

 private:
  int m_x = 400;
  int m_y = 300;
  int m_clientX = 400;
  int m_clientY = 300;
  int m_clientWidth = 1;
  int m_clientHeight = 1;
  int m_heldInWorld = 0;
  int m_dragging = 0;
  gTex m_cursors[3];  // normal, skill, item
  int m_cursorKind = CURSOR_NORMAL;
};
