/*
 * Checks the point-in-polygon test and the ray tests for triangles and quads, using shapes in
 * axis-aligned planes so that each hit can be worked out by hand. The ray tests return 1 and fill
 * in the hit point, or return 0 and leave it alone; a marker value put in the output beforehand
 * shows which of the two happened.
 */
#include "client/core/ray_hit.h"

#include <gtest/gtest.h>

namespace {

// A point on the top or right edge is inside and one on the bottom or left edge is outside.
// Corners aside, a point on the edge between two neighbouring squares of a grid therefore belongs
// to exactly one of them.
TEST(PointInPolygon2D, SquareCountsTopAndRightEdgesInside) {
  const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    float x, y;
    int inside;
  } cases[] = {
      {0.5f, 0.5f, 1}, {1.5f, 0.5f, 0},  {0.5f, 1, 1},    {1, 0.5f, 1},  {0.5f, 0, 0},
      {0, 0.5f, 0},    {-0.1f, 0.5f, 0}, {0.5f, 1.1f, 0}, {0.5f, -1, 0}, {0.99f, 0.01f, 1},
  };
  for (const Case& c : cases) {
    const float p[2] = {c.x, c.y};
    EXPECT_EQ(gMath::PointInPolygon2D(square, 4, p), c.inside) << c.x << ", " << c.y;
  }
  const float p[2] = {0.5f, 0.5f};
  EXPECT_EQ(gMath::PointInPolygon2D(square, 0, p), 0);
}

TEST(PointInPolygon2D, Triangle) {
  const float tri[3][2] = {{0, 0}, {4, 0}, {0, 4}};
  const float in[2] = {1, 1}, out[2] = {3, 3};
  EXPECT_EQ(gMath::PointInPolygon2D(tri, 3, in), 1);
  EXPECT_EQ(gMath::PointInPolygon2D(tri, 3, out), 0);
}

// The sign of the direction does not matter: from y = 5 looking up, the plane y = 0 is met at t =
// -5, and that still counts as a hit.
TEST(RayHitTriangle, TestsTheWholeLine) {
  const gVector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
  const gVector3 origin(0.2f, 5, 0.2f);
  for (const gVector3 dir : {gVector3(0, -1, 0), gVector3(0, 1, 0)}) {
    gVector3 hit(9, 9, 9);
    ASSERT_EQ(gMath::RayHitTriangle(origin, dir, a, b, c, hit), 1);
    EXPECT_TRUE(hit == gVector3(0.2f, 0, 0.2f));
  }
}

TEST(RayHitTriangle, MissesLeaveTheHitUntouched) {
  const gVector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
  struct Case {
    gVector3 origin, dir;
  } cases[] = {
      {{0.2f, 5, 0.2f}, {1, 0, 0}},   // parallel to the plane
      {{0.8f, 5, 0.8f}, {0, -1, 0}},  // beside the hypotenuse
      {{-1, 5, 0.2f}, {0, -1, 0}},
  };
  for (const Case& k : cases) {
    gVector3 hit(9, 9, 9);
    EXPECT_EQ(gMath::RayHitTriangle(k.origin, k.dir, a, b, c, hit), 0);
    EXPECT_TRUE(hit == gVector3(9, 9, 9));
  }
}

TEST(RayHitQuad, ProjectsAlongTheDominantNormalAxis) {
  // A wall in the plane x = 2: the x axis is dropped.
  const gVector3 a(2, 0, 0), b(2, 0, 3), c(2, 3, 3), d(2, 3, 0);
  gVector3 hit;
  // The wall's normal lies along x, so y and z are kept; dropping either of those would flatten
  // the square to a line.
  ASSERT_EQ(gMath::RayHitQuad(gVector3(0, 1, 2), gVector3(1, 0, 0), a, b, c, d, hit), 1);
  EXPECT_TRUE(hit == gVector3(2, 1, 2));
  // Inside the quad but outside the triangle a, b, c.
  ASSERT_EQ(gMath::RayHitQuad(gVector3(0, 2.5f, 0.5f), gVector3(1, 0, 0), a, b, c, d, hit), 1);
  EXPECT_TRUE(hit == gVector3(2, 2.5f, 0.5f));
  gVector3 untouched(7, 7, 7);
  EXPECT_EQ(gMath::RayHitQuad(gVector3(0, 4, 1), gVector3(1, 0, 0), a, b, c, d, untouched), 0);
  EXPECT_TRUE(untouched == gVector3(7, 7, 7));
}

}  // namespace
