#pragma once
// Mouse input in the 800 x 600 virtual screen: routing to the game windows
// or the world, the camera zoom, the held-click repeat and the cursor.

#include <cstdint>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/vector3.h"
#include "platform/win_types.h"

struct GroundItem;
// The item lying on the ground under the pointer, or null.
extern GroundItem* gPickItem;

class gMouse {
 public:
  enum CursorKind { CURSOR_NORMAL = 0, CURSOR_SKILL = 1 };
  enum GroundState { GROUND_NONE = -1, GROUND_WALKABLE = 0, GROUND_BLOCKED = 1 };

  gMouse();
  virtual ~gMouse() = default;
  static gMouse& GetInstance();

  // Nonzero when the message was used for the world or the application no longer runs.
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  void SetClientSize(int width, int height);
  int LoadCursors();
  // Once per frame: in the world the keyboard camera, the click repeat and
  // the hover pick; in both states the cursor.
  void Update();
  // Arrow keys of the key-state table (256 entries by virtual-key code).
  void KeyCamera(const std::uint32_t* keyStates);

  // Identity matrices, then 800 x 600 with y downward on the model-view
  // matrix, viewport over the client area.
  void Set2DProjection();
  // 1 when the pointer lies strictly inside the rectangle.
  int PtInRect(const gUtil::RectF& rect) const;
  // Moves the system pointer to a virtual-screen point.
  void SetCursorPos(int x, int y);

  // A left press in the world, and the hover pick of every frame.
  void OnWorldClick();
  void UpdateHover();

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetClientWidth() const { return m_clientWidth; }
  int GetClientHeight() const { return m_clientHeight; }
  int IsHeldInWorld() const { return m_heldInWorld; }
  // Forgets a button held down in the world (the world is being left).
  void ClearHeldInWorld() { m_heldInWorld = 0; }
  int IsDragging() const { return m_dragging; }
  void SetDragging(int dragging) { m_dragging = dragging; }
  int GetCursorKind() const { return m_cursorKind; }
  void SetCursorKind(int kind) { m_cursorKind = kind; }
  int GetGroundState() const { return m_groundState; }
  void SetGroundState(int state) { m_groundState = state; }
  const gVector3& GetGroundPoint() const { return m_groundPoint; }
  // World presses handled since construction, the repeats included.
  int WorldPressCount() const { return m_worldPresses; }

 private:
  LRESULT OnLoginMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnGameMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
  void StorePointer(LPARAM lParam);
  void Zoom(float step);
  void RepeatClick();
  void DrawCursor();

  int m_x = 400;
  int m_y = 300;
  int m_clientWidth = 1;
  int m_clientHeight = 1;
  int m_heldInWorld = 0;
  int m_dragging = 0;
  gTex m_cursors[3];  // normal, skill, item
  gVector3 m_rayOrigin;
  gVector3 m_rayDirection;
  gVector3 m_groundPoint;
  int m_cursorKind = CURSOR_NORMAL;
  int m_groundState = GROUND_WALKABLE;
  int m_worldPresses = 0;
};
