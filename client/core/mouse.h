#pragma once
// Mouse input in the 800 x 600 virtual screen: routing to the game windows
// or the world, the camera zoom, the held-click repeat and the cursor.
// One object, defined on three floors: the pointer service (position,
// client size, cursors, the 2-D projection) here in core (mouse.cpp); the
// world pick in character (world_pick.cpp, with what it picked); the routing
// of messages, the zoom and the world click on the top floor
// (app/input_router.cpp). Nothing below a part's floor calls it.

#include <cstdint>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/vector3.h"
#include "platform/win_types.h"

class gCharInst;
namespace gGameMsg {
struct MoveAsk;
}
class gMouse {
 public:
  enum CursorKind { CURSOR_NORMAL = 0, CURSOR_SKILL = 1 };
  enum GroundState { GROUND_NONE = -1, GROUND_WALKABLE = 0, GROUND_BLOCKED = 1 };

  gMouse();
  virtual ~gMouse() = default;
  static gMouse& GetInstance();
  // Back to the state at load, for test programs that run many cases: the
  // pointer service here, the routing's held click and the world pick's
  // findings in their own files.
  static void ResetForTest();
  static void ResetRoutingForTest();
  static void ResetPickForTest();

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
  // Moves the system pointer to a virtual-screen point; the stored pointer
  // position is that point from then on.
  void SetCursorPos(int x, int y);

  // A left press in the world: the move-or-act request (101), a trade
  // question, or the return request while the own character is dead.
  void OnWorldClick();
  // The hover pick of every frame: the ground state 0 over a window, else PickRay.
  void UpdateHover();
  // What lies under the pointer, unprojected with the matrices of the
  // world's last camera set-up: 1 when terrain does (the ground point, its
  // state, then the ground item or else the character there), else 0 with
  // the ground state -1.
  int PickRay();
  // The nearest terrain point on the ray within the player's tile window;
  // the own character is turned toward it. 0 when the ray meets none.
  int PickGround();
  // The first visible ground item on the ray becomes gPickItem (1); none clears it (0).
  int PickGroundItem();
  // The character on the ray (at most the first 64 visible ones): the one
  // picked before while it is still hit, else a non-player character before
  // a player (a player first with Ctrl held). None clears gPickChar (0).
  int PickChar();

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  // The pointer in pixels of the client area, as last stored.
  int GetClientX() const { return m_clientX; }
  int GetClientY() const { return m_clientY; }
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
  void SetGroundPoint(const gVector3& point) { m_groundPoint = point; }
  const gVector3& GetRayOrigin() const { return m_rayOrigin; }
  const gVector3& GetRayDirection() const { return m_rayDirection; }
  // World presses handled since construction, the repeats included.
  int WorldPressCount() const { return m_worldPresses; }

 private:
  LRESULT OnLoginMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnGameMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
  void StorePointer(LPARAM lParam);
  void Zoom(float step);
  void RepeatClick();
  // The cursor of the kind, the item cursor while the pointer is over a ground item.
  void DrawCursor(bool overItem);
  // A click on a character to attack: the bow attack of an armed archer on
  // a player or monster, else the move request toward it.
  void AttackTarget(const gCharInst& target, gGameMsg::MoveAsk& move);
  // A click on a player with Alt: the trade question when the community
  // setting allows it and the player stands near.
  void AskTrade(gCharInst& partner);

  int m_x = 400;
  int m_y = 300;
  int m_clientX = 400;
  int m_clientY = 300;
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
