#pragma once
// Flat interface meshes: window skins, button quads and the loading picture.
// Their files count y upward from the bottom of the 800 x 600 layout; once
// prepared, the first part holds screen coordinates (y down) and is drawn
// face by face with the texture its layer-0 slot names.

#include <functional>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"

namespace gUISkin {

// A coordinate at an edge of the texture pulled inside it: strictly between
// -0.005 and 0.005 gives 0.002, strictly between 0.995 and 1.005 gives 0.998.
float ClampTexCoord(float c);

// The first part into screen coordinates: every vertex y := 600 - y and
// z := 0; every v := 1 - v, then with `clamp` each u and v through
// ClampTexCoord. A mesh without parts is left alone.
void PrepareFlat(gMapMesh& mesh, bool clamp);

// Every texture slot of every layer of the first part becomes map(slot);
// a negative slot becomes -1 without asking.
void MapSlots(gMapMesh& mesh, const std::function<int(int slot)>& map);

// False, after the mesh loader's fatal error naming `meshFile`, when `slot`
// lies past the mesh's texture names.
bool CheckSlot(const std::vector<std::string>& names, int slot, const std::string& meshFile);

// Whether (x, y) lies in the mesh's bounding box moved by (offsetX,
// offsetY): x from minX to maxX and y from 600 - maxY to 600 - minY, both
// ends inclusive.
bool BoxHolds(const gMapMesh& mesh, float offsetX, float offsetY, float x, float y);

// Draws each face of the first part whose layer-0 slot is not negative and
// for which bind(slot) bound a texture (returned true): linear filters,
// clamped wrap, corners at (u, 1 - v) and (x + offsetX, y + offsetY). The
// caller's blend, depth and projection state is used as it stands.
void DrawFlat(const gMapMesh& mesh, float offsetX, float offsetY, const std::function<bool(int slot)>& bind);

}  // namespace gUISkin
