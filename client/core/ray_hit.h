#pragma once
// Point-in-polygon and ray hit tests used by picking and height lookup.

#include "client/core/vector3.h"

namespace gMath {

// Crossings test on n points of (first, second) coordinates, stopping after
// the second straddling edge: exact for convex polygons. 1 inside, 0 outside.
int PointInPolygon2D(const float points[][2], int n, const float point[2]);

// The whole line through origin along direction, not only the half-line.
// On a hit writes the point to hit and returns 1; otherwise leaves hit alone.
int RayHitTriangle(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
                   const gVector3& c, gVector3& hit);
// The plane comes from a, b and c; the corners a, b, c, d bound the polygon.
int RayHitQuad(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
               const gVector3& c, const gVector3& d, gVector3& hit);

}  // namespace gMath
