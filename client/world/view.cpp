/*
 * Works out the camera's default pitch and the clamped window of map tiles around the own
 * character, reading the grid size from the tile properties.
 */
#include "client/world/view.h"

#include <algorithm>
#include <cmath>

#include "client/world/map_ctrl.h"
#include "client/world/map_tile_prop.h"

namespace {

constexpr float kDefaultDistance = 1684.0f;
constexpr float kFarthestDistance = 2800.0f;
constexpr float kHalfPi = 1.570796f;

}  // namespace

gView& gView::GetInstance() { return gMapCtrl::GetInstance().GetView(); }

void gView::ResetCamera() {
  m_cameraDistance = kDefaultDistance;
  // The factor follows a quarter sine wave up to the farthest distance: 1684 of 2800 gives about
  // 0.81, the full 2800 gives 1.
  m_pitchFactor = std::sin(m_cameraDistance / kFarthestDistance * kHalfPi);
}

void gView::GetVisibleTileRect(gUtil::RectI& rect) const {
  const gMapTileProp& grid = gMapTileProp::GetInstance();
  if (grid.width <= 0 || grid.height <= 0) {
    rect = {0, 0, -1, -1};
    return;
  }
  int px = 0, pz = 0;
  if (m_ownPos) {
    gMapTileProp::GridIndex(m_ownPos->x, &px);
    gMapTileProp::GridIndex(m_ownPos->z, &pz);
  }
  auto clampTo = [](long long v, int size) { return static_cast<int>(std::clamp<long long>(v, 0, size - 1)); };
  // For px 5 in a grid 20 wide, -9 becomes 0 and 27 becomes 19.
  rect.left = clampTo(px - 14LL, grid.width);
  rect.right = clampTo(px + 22LL, grid.width);
  rect.top = clampTo(pz - 22LL, grid.height);
  rect.bottom = clampTo(pz + 14LL, grid.height);
}
