#include "client/core/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectQuat(const gQuaternion& q, float x, float y, float z, float w, float tol = 1e-5f) {
  EXPECT_NEAR(q.x, x, tol);
  EXPECT_NEAR(q.y, y, tol);
  EXPECT_NEAR(q.z, z, tol);
  EXPECT_NEAR(q.w, w, tol);
}

gQuaternion AxisAngle(float x, float y, float z, float angle) {
  gQuaternion q;
  q.FromAxisAngle(x, y, z, angle);
  return q;
}

TEST(Quaternion, FromMatrixOfToMatrixGivesTheConjugate) {
  gMatrix identity;
  identity.SetIdentity();
  gQuaternion q(5, 5, 5, 5);
  q.FromMatrix(identity);
  ExpectQuat(q, 0, 0, 0, 1);

  // Small angles take the trace branch and give the conjugate itself; large
  // angles about each axis take the diagonal branch, which may give its
  // negation (the same rotation).
  struct Case {
    gQuaternion q;
    bool exact;
  } cases[] = {
      {{0, 0, std::sin(0.5f), std::cos(0.5f)}, true},
      {AxisAngle(-1, 0.5f, 0.2f, 0.7f), true},
      {AxisAngle(1, 0, 0, 3.0f), false},
      {AxisAngle(0, 1, 0, 3.0f), false},
      {AxisAngle(0, 0, 1, 3.0f), false},
      {AxisAngle(1, 2, 3, 2.5f), false},
  };
  for (const Case& c : cases) {
    gMatrix m;
    c.q.ToMatrix(m);
    EXPECT_EQ(m.m[3], 0);
    EXPECT_EQ(m.m[12], 0);
    EXPECT_EQ(m.m[15], 1);
    gQuaternion back;
    back.FromMatrix(m);
    const float sign = (c.exact || back.w * c.q.w > 0) ? 1.0f : -1.0f;
    ExpectQuat(back, -sign * c.q.x, -sign * c.q.y, -sign * c.q.z, sign * c.q.w);
  }
}

TEST(Quaternion, AxisAngleAndEuler) {
  const float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
  ExpectQuat(AxisAngle(0, 0, 5, kPi / 2), 0, 0, s, c);  // the axis is normalised
  ExpectQuat(AxisAngle(0, 0, 0, kPi / 2), 0, 0, 0, c);  // a zero axis stays zero

  gQuaternion e;
  e.FromEuler(0, 0, kPi / 2);
  ExpectQuat(e, 0, 0, s, c);

  // x first, then y, then z: qz (x) qy (x) qx.
  const float ax = 0.3f, ay = -1.1f, az = 2.0f;
  e.FromEuler(ax, ay, az);
  gQuaternion zy, zyx;
  AxisAngle(0, 0, 1, az).Multiply(zy, AxisAngle(0, 1, 0, ay));
  zy.Multiply(zyx, AxisAngle(1, 0, 0, ax));
  ExpectQuat(e, zyx.x, zyx.y, zyx.z, zyx.w);

  gQuaternion v;
  v.FromAxisAngleV(gVector3(0, 2, 0), kPi);
  ExpectQuat(v, 0, 1, 0, 0);
}

TEST(Quaternion, HamiltonProduct) {
  gQuaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k;
  i.Multiply(k, j);
  ExpectQuat(k, 0, 0, 1, 0);
  j.Multiply(k, i);
  ExpectQuat(k, 0, 0, -1, 0);
  i.Multiply(i, i);  // result aliasing this
  ExpectQuat(i, 0, 0, 0, -1);
}

TEST(Quaternion, SlerpTakesTheShorterArc) {
  gQuaternion r;
  gQuaternion(0, 0, 0, 1).Slerp(r, gQuaternion(0, 0, 0, -1), 0.5f);
  ExpectQuat(r, 0, 0, 0, 1);

  const gQuaternion a(0, 0, 0, 1), b = AxisAngle(0, 0, 1, kPi / 2);
  a.Slerp(r, b, 0.5f);
  const gQuaternion half = AxisAngle(0, 0, 1, kPi / 4);
  ExpectQuat(r, half.x, half.y, half.z, half.w);
  a.Slerp(r, b, 0);
  ExpectQuat(r, 0, 0, 0, 1);
  a.Slerp(r, b, 1);
  ExpectQuat(r, b.x, b.y, b.z, b.w);

  // The negated end is the same rotation: still the 45-degree midpoint.
  a.Slerp(r, gQuaternion(-b.x, -b.y, -b.z, -b.w), 0.5f);
  ExpectQuat(r, half.x, half.y, half.z, half.w);
}

TEST(Quaternion, ToAxisAngle) {
  gVector3 axis;
  float angle = 0;
  AxisAngle(0, 3, 4, 1.2f).ToAxisAngle(axis, angle);
  EXPECT_NEAR(angle, 1.2f, 1e-5f);
  EXPECT_TRUE(axis == gVector3(0, 0.6f, 0.8f));

  gQuaternion(0, 0, 0, 1).ToAxisAngle(axis, angle);
  EXPECT_EQ(angle, 0);
  EXPECT_TRUE(axis == gVector3(0, 0, 0));

  // A scalar part rounded just past 1 (an interpolated key) stays finite.
  gQuaternion(0, 0, 0, 1.0000001f).ToAxisAngle(axis, angle);
  EXPECT_FALSE(std::isnan(angle));
  EXPECT_FALSE(std::isnan(axis.x));
}

TEST(Quaternion, FromTwoVectors) {
  gQuaternion q;
  q.FromTwoVectors(gVector3(1, 0, 0), gVector3(0, 1, 0));
  ExpectQuat(q, 0, 0, std::sin(kPi / 4), std::cos(kPi / 4));

  for (const gVector3 b : {gVector3(1, 0, 0), gVector3(-1, 0, 0), gVector3(0, 0, 0)}) {
    q = gQuaternion(1, 2, 3, 4);
    q.FromTwoVectors(gVector3(1, 0, 0), b);
    ExpectQuat(q, 0, 0, 0, 1);
  }

  // Nearly parallel unit vectors whose dot product rounds past 1.
  gVector3 a(22, 62, 27), b(22, 62, 27.001f);
  a.Normalize();
  b.Normalize();
  ASSERT_GT(a.Dot(b), 1.0f);
  q.FromTwoVectors(a, b);
  ExpectQuat(q, 0, 0, 0, 1, 1e-3f);  // no rotation to speak of, and no NaN
}

}  // namespace
