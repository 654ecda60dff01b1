#pragma once
// The camera of one frame: the game core computes it once before the
// world's draw passes (gDrawMap::SetupProjection) and hands it to them, to the
// map's and the character manager's frame steps, to the world pick and to
// the decal queue. The last frame's stays in gView for
// what runs between frames (a click's pick, a list that a message refreshes).

#include "client/core/matrix.h"
#include "client/core/util.h"
#include "client/core/vector3.h"

// The projection, model-view matrix and viewport of a camera set-up.
struct gViewMatrices {
  double projection[16] = {};
  double modelView[16] = {};
  int viewport[4] = {0, 0, 0, 0};

  // Projection x model-view in single precision, as GL keeps them.
  gMatrix ViewProjection() const;
};

struct gFrameView {
  gVector3 eye;
  gVector3 direction;  // unit, from the eye to the look-at point
  gViewMatrices matrices;
  // The tiles drawn around the own tile (gView::GetVisibleTileRect).
  gUtil::RectI visibleTiles{0, 0, -1, -1};

  // The visible tiles in world units (100 a tile): the area where the
  // characters and ground items are drawn, and stepped for the drawing.
  gUtil::RectI VisibleArea() const;

  // Loads the projection, the viewport and the model-view matrix into GL as
  // the camera's set-up left them, the model-view matrix current.
  void Apply() const;
};
