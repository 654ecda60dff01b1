/*
 * Checks gVector3's comparison, normalizing, axis choice, rotations and arithmetic against values
 * worked out by hand. Results go through ExpectNear, since the class's own equality accepts
 * differences too large for these checks.
 */
#include "client/core/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void ExpectNear(const gVector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

// Components are compared one by one: three differences of 0.0007 together still count as equal,
// while a single 0.0008 does not.
TEST(Vector3, EqualityToleranceIsBelowLimit) {
  struct Case {
    gVector3 other;
    bool equal;
  } cases[] = {
      {{1.0007f, 2, 3}, true},  {{1.00076f, 2, 3}, true},  // the float difference is 0.00075996
      {{1.0008f, 2, 3}, false}, {{1, 2.0008f, 3}, false}, {{1, 2, 2.9992f}, false}, {{0.9993f, 2.0007f, 3.0007f}, true},
  };
  const gVector3 base(1, 2, 3);
  for (const Case& c : cases) {
    EXPECT_EQ(base == c.other, c.equal) << c.other.x << " " << c.other.y << " " << c.other.z;
    EXPECT_EQ(base != c.other, !c.equal);
  }
}

TEST(Vector3, NormalizeLeavesZeroVectorAlone) {
  // The length is 0 here, so dividing by it would give NaN components.
  gVector3 zero(0, 0, 0);
  ExpectNear(zero.Normalize(), 0, 0, 0);
  gVector3 v(3, 0, 4);
  ExpectNear(v.Normalize(), 0.6f, 0, 0.8f);
  EXPECT_FLOAT_EQ(gVector3(3, 0, 4).Length(), 5);
}

// Axes are numbered 0 to 2 for x to z and compared by magnitude: in (-2, 1, 2) x and z tie, and z
// wins.
TEST(Vector3, AxisChoiceTiesGoToTheLaterAxis) {
  struct Case {
    gVector3 v;
    int dominant, smallest;
  } cases[] = {
      {{1, 1, 0}, 1, 2}, {{-2, 1, 2}, 2, 1}, {{3, -1, 2}, 0, 1}, {{1, 1, 5}, 2, 1}, {{2, 0, 2}, 2, 1},
      {{0, 3, 3}, 2, 0}, {{1, 1, 1}, 2, 2},  {{-1, 5, 2}, 1, 0}, {{4, 1, 1}, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.DominantAxis(), c.dominant) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_EQ(c.v.SmallestAxis(), c.smallest) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
}

TEST(Vector3, RotationsByQuarterTurn) {
  const float q = std::numbers::pi_v<float> / 2;
  gVector3 v(1, 0, 0);
  v.RotateY(q);
  ExpectNear(v, 0, 0, -1);
  v.Set(0, 1, 0).RotateX(q);
  ExpectNear(v, 0, 0, 1);
  v.Set(1, 0, 0).RotateZ(q);
  ExpectNear(v, 0, 1, 0);
  v.Set(2, 3, 4).RotateZ(q);  // the third component is kept
  // The quarter turn maps (x, y) to (-y, x), so (2, 3) becomes (-3, 2).
  ExpectNear(v, -3, 2, 4);
}

TEST(Vector3, ProductsAndScalarOperations) {
  const gVector3 x(1, 0, 0), y(0, 1, 0);
  ExpectNear(x.Cross(y), 0, 0, 1);
  gVector3 a(1, 2, 3);
  ExpectNear(a.CrossAssign(gVector3(4, 5, 6)), -3, 6, -3);
  EXPECT_FLOAT_EQ(gVector3(1, 2, 3).Dot(gVector3(4, 5, 6)), 32);

  gVector3 v(1, 2, 3);
  ExpectNear(v + 1.0f, 2, 3, 4);
  ExpectNear(1.0f + v, 2, 3, 4);
  ExpectNear(v - 1.0f, 0, 1, 2);
  ExpectNear(v * 2.0f, 2, 4, 6);
  ExpectNear(v / 2.0f, 0.5f, 1, 1.5f);
  ExpectNear(gVector3::ScaleBy(3, v), 3, 6, 9);
  // Works on a copy, so v is still (1, 2, 3) for the steps below.
  ExpectNear(gVector3(v).MultiplyEach(gVector3(2, 3, 4)), 2, 6, 12);
  v += 1.0f;
  v -= gVector3(1, 1, 1);
  v *= 4;
  v /= 2;
  // (1, 2, 3) goes through (2, 3, 4), (1, 2, 3) and (4, 8, 12) to (2, 4, 6).
  ExpectNear(v, 2, 4, 6);
  v[1] = 7;
  EXPECT_EQ(v.y, 7);
}

}  // namespace
