#pragma once
// The world pick: what lies under the pointer, found along the pointer's ray
// through a frame's camera and met with the terrain of the player's tile
// window, the near ground items and the near characters of the character
// manager; and what it picked, kept by handle: a character or item that
// leaves the world is no longer picked.

#include <cstdint>

#include "client/character/char_ctrl.h"
#include "client/character/kept_character.h"
#include "client/core/vector3.h"

class gCharInst;
struct gFrameView;

using GroundItem = gCharCtrl::GroundItem;

class gWorldPick {
 public:
  enum GroundState { GROUND_NONE = -1, GROUND_WALKABLE = 0, GROUND_BLOCKED = 1 };

  // One for the process: app's input router picks on every hover and
  // click, and the skills read the ground point it found; neither owns the
  // other's floor.
  static gWorldPick& GetInstance();
  // Back to the state at load (the picked handles too), for test programs
  // that run many cases.
  static void ResetForTest();

  // What lies under the pointer, unprojected with the view's matrices from
  // its eye: 1 when terrain does (the ground point, its state, then the
  // ground item or else the character there), else 0 with the ground state -1.
  int PickRay(const gFrameView& view);
  // The nearest terrain point on the ray within the tile window around where
  // the own character stands now; 0 when the ray meets none. The input
  // router turns the own character toward what it finds.
  int PickGround();
  // The first near ground item on the ray becomes the pick item (1); none clears it (0).
  int PickGroundItem();
  // The character on the ray (at most the first 64 near ones): the one
  // picked before while it is still hit, else a non-player character before
  // a player (a player first with Ctrl held). None clears the pick char (0).
  int PickChar();

  // gPickChar: the character under the pointer, kept from frame to frame;
  // null when none is picked or it has left the world.
  gCharInst* GetPickChar() const { return m_pickChar.Get(); }
  void SetPickChar(const gCharInst* character) { m_pickChar.Set(character); }
  // gPickItem: the item lying on the ground under the pointer, or null.
  const GroundItem* GetPickItem() const;
  void SetPickItem(const GroundItem* item);
  // A character that dies is picked no more (a handle picked or not).
  void ForgetDyingChar(std::uint32_t handle);
  // The handler that removes a ground item lets the pick item go.
  void ForgetPickItem() { SetPickItem(nullptr); }
  // Leaving the world: nothing stays picked for the next.
  void ForgetPicks();

  int GetGroundState() const { return m_groundState; }
  void SetGroundState(int state) { m_groundState = state; }
  const gVector3& GetGroundPoint() const { return m_groundPoint; }
  void SetGroundPoint(const gVector3& point) { m_groundPoint = point; }
  const gVector3& GetRayOrigin() const { return m_rayOrigin; }
  const gVector3& GetRayDirection() const { return m_rayDirection; }

 private:
  gVector3 m_rayOrigin;
  gVector3 m_rayDirection;
  gVector3 m_groundPoint;
  int m_groundState = GROUND_WALKABLE;
  gKeptCharacter m_pickChar;
  bool m_hasPickItem = false;
  std::int32_t m_pickItemHandle = 0;
};
