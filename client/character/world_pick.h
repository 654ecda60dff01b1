#pragma once
// What the world pick of the pointer found (gMouse::PickRay and its steps,
// defined in world_pick.cpp): the ground item and the character under the
// pointer, and the character last clicked for an attack.

#include <cstdint>

#include "client/character/char_ctrl.h"

class gCharInst;

using GroundItem = gCharCtrl::GroundItem;
// The item lying on the ground under the pointer, or null.
extern GroundItem* gPickItem;
// The character under the pointer, kept from frame to frame, or null. After
// a pick that found the ground both name members of the character
// renderer's visible lists (or are null).
extern gCharInst* gPickChar;
// Server handle of the character last clicked for an attack; 0 when none.
extern std::uint32_t gTargetHandle;
