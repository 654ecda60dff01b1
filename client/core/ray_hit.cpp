/*
 * Finds where a line meets a flat triangle or quad. Both public ray tests pack their corners into
 * an array for RayHitPolygon, which intersects the line with the plane of the first three. It then
 * drops one coordinate and leaves the decision to PointInPolygon2D.
 */
#include "client/core/ray_hit.h"

#include <cmath>

namespace gMath {
namespace {

// The float nearest 0.0001, compared in double precision.
constexpr double kParallelLimit = static_cast<double>(0.0001f);

// The two coordinates left when the dominant axis of the normal is dropped.
void Project(const gVector3& v, int droppedAxis, float out[2]) {
  switch (droppedAxis) {
    case 0:
      out[0] = v.y;
      out[1] = v.z;
      break;
    case 1:
      out[0] = v.x;
      out[1] = v.z;
      break;
    default:
      out[0] = v.x;
      out[1] = v.y;
      break;
  }
}

int RayHitPolygon(const gVector3& origin, const gVector3& direction, const gVector3* corners, int count,
                  gVector3& hit) {
  // The direction of the normal does not matter, since it cancels in the division for t. The first
  // three corners must not lie on one line.
  gVector3 normal = (corners[1] - corners[0]).Cross(corners[1] - corners[2]);
  normal.Normalize();
  const float dn = direction.Dot(normal);
  // For a unit direction dn is the cosine of its angle to the normal; near zero the line runs
  // along the plane and the division below would blow up. A longer direction scales dn with it.
  if (std::fabs(static_cast<double>(dn)) < kParallelLimit) return 0;

  // From (0, 10, 0) along (0, -1, 0) to the plane y = 2, t is 8. A negative t, behind the origin,
  // is accepted too.
  const float t = (corners[0] - origin).Dot(normal) / dn;
  const gVector3 point = origin + direction * t;

  // Dropping the axis on which the normal is largest keeps the flattened polygon from collapsing
  // to a line.
  const int dropped = normal.DominantAxis();
  // Room for four corners, the most that the callers pass.
  float flat[4][2];
  for (int i = 0; i < count; ++i) Project(corners[i], dropped, flat[i]);
  float flatPoint[2];
  Project(point, dropped, flatPoint);
  if (!PointInPolygon2D(flat, count, flatPoint)) return 0;
  hit = point;
  return 1;
}

}  // namespace

int PointInPolygon2D(const float points[][2], int n, const float point[2]) {
  // Without this, the last point would be read from before the array.
  if (n <= 0) return 0;
  const float tx = point[0], ty = point[1];
  bool inside = false;
  bool crossed = false;
  // Starting from the last point includes the closing edge.
  const float* prev = points[n - 1];
  // A point exactly at ty counts as above for both of its edges, so a vertex is not counted twice.
  bool prevAbove = prev[1] >= ty;
  for (int i = 0; i < n; ++i) {
    const float* cur = points[i];
    const bool curAbove = cur[1] >= ty;
    // Only edges that straddle the height ty matter, and each one crossing at or right of tx flips
    // the state. In the square from (0, 0) to (4, 4) with point (1, 2), the left edge does not
    // flip it and the right edge does: inside.
    if (prevAbove != curAbove) {
      const bool prevRight = prev[0] >= tx;
      const bool curRight = cur[0] >= tx;
      // With both ends on the same side of tx, the crossing point need not be computed.
      if (prevRight == curRight) {
        if (curRight) inside = !inside;
      } else if (cur[0] - (cur[1] - ty) * (prev[0] - cur[0]) / (prev[1] - cur[1]) >= tx) {
        inside = !inside;
      }
      if (crossed) return inside ? 1 : 0;
      crossed = true;
    }
    prev = cur;
    prevAbove = curAbove;
  }
  return inside ? 1 : 0;
}

int RayHitTriangle(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
                   const gVector3& c, gVector3& hit) {
  const gVector3 corners[3] = {a, b, c};
  return RayHitPolygon(origin, direction, corners, 3, hit);
}

int RayHitQuad(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
               const gVector3& c, const gVector3& d, gVector3& hit) {
  const gVector3 corners[4] = {a, b, c, d};
  return RayHitPolygon(origin, direction, corners, 4, hit);
}

}  // namespace gMath
