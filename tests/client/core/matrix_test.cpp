/*
 * Pins down the matrix conventions that callers depend on: column-major storage, the order of a
 * product, left-handed views and a depth range of 0 to 1. Small builders make translation and
 * scale matrices and a wrapper transforms a point, so many checks ask where a known point lands
 * and not what the raw elements are. Each test builds its own matrices and depends on no other
 * test.
 */
#include "client/core/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void ExpectPoint(const gVector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

gMatrix Translation(float x, float y, float z) {
  gMatrix m;
  m.SetTranslation(x, y, z);
  return m;
}

gMatrix Scale(float x, float y, float z) {
  gMatrix m;
  m.SetScale(x, y, z);
  return m;
}

// The result comes back divided by w, which the perspective test relies on: there (50, -50, 50)
// has w = 50 and lands at x = 1, y = -1.
gVector3 Apply(const gMatrix& m, const gVector3& v) {
  gVector3 out;
  m.TransformCoord(out, v);
  return out;
}

TEST(Matrix, ColumnMajorTranslationAndProductOrder) {
  const gMatrix t = Translation(10, 20, 30);
  EXPECT_EQ(t.m[12], 10);
  EXPECT_EQ(t.m[13], 20);
  EXPECT_EQ(t.m[14], 30);
  ExpectPoint(Apply(t, gVector3(1, 2, 3)), 11, 22, 33);

  // In this x b, b applies first: scale, then translate.
  gMatrix product;
  // (1, 1, 1) scales to (2, 2, 2) and then moves to (3, 2, 2); the opposite order would give (4,
  // 2, 2).
  Translation(1, 0, 0).Multiply(product, Scale(2, 2, 2));
  ExpectPoint(Apply(product, gVector3(1, 1, 1)), 3, 2, 2);
}

// The result may be the left operand (a) or the right one (d), so no input element may be
// overwritten before its last use.
TEST(Matrix, MultiplyMayWriteOverEitherInput) {
  gMatrix a = Translation(1, 0, 0), b = Scale(2, 2, 2);
  a.Multiply(a, b);
  ExpectPoint(Apply(a, gVector3(1, 1, 1)), 3, 2, 2);
  gMatrix c = Translation(1, 0, 0), d = Scale(2, 2, 2);
  c.Multiply(d, d);
  ExpectPoint(Apply(d, gVector3(1, 1, 1)), 3, 2, 2);
}

TEST(Matrix, InverseAndItsSingularFallback) {
  gMatrix s = Scale(2, 4, 8);
  s.Inverse();
  const gMatrix expected = Scale(0.5f, 0.25f, 0.125f);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(s.m[i], expected.m[i]) << i;

  gMatrix zero;
  zero.SetZero();
  zero.Inverse();
  for (float e : zero.m) EXPECT_EQ(e, 0.0f);

  // Determinant 0.00005 lies below the limit: the adjugate comes back unscaled.
  gMatrix tiny = Scale(0.05f, 0.01f, 0.1f);
  tiny.Inverse();
  // A true inverse would hold 1 / 0.05 = 20 here; the adjugate holds the bare cofactor 0.01 * 0.1
  // = 0.001.
  EXPECT_NEAR(tiny.m[0], 0.01f * 0.1f, 1e-7f);
  EXPECT_NEAR(tiny.m[15], 0.05f * 0.01f * 0.1f, 1e-8f);

  gMatrix general;
  const float values[16] = {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 0, 5, -2, 3, 1};
  for (int i = 0; i < 16; ++i) general.m[i] = values[i];
  // The upper 3x3 block gives 2 * (3 * 4 - 1 * 1) - 1 * (1 * 4) = 18; the translation in elements
  // 12 to 14 does not change it.
  EXPECT_NEAR(general.Determinant(), 18, 1e-4f);
  gMatrix inverse = general, product;
  inverse.Inverse();
  general.Multiply(product, inverse);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
}

TEST(Matrix, TransposeAndMinor) {
  gMatrix m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
  m.Transpose();
  EXPECT_EQ(m.m[1], 4);
  EXPECT_EQ(m.m[4], 1);
  EXPECT_EQ(m.m[14], 11);
  const gMatrix s = Scale(2, 4, 8);
  EXPECT_FLOAT_EQ(s.Minor3x3(0, 1, 2, 0, 1, 2), 64);
  EXPECT_FLOAT_EQ(s.Minor3x3(1, 2, 3, 1, 2, 3), 32);
}

TEST(Matrix, UnprojectUsesTheRowVectorInverse) {
  // The inverse's translation (-10) lands in the w row: w = 1 - 10 = -9.
  gVector3 out;
  Translation(10, 0, 0).Unproject(out, gVector3(1, 1, 1));
  ExpectPoint(out, -1.0f / 9, -1.0f / 9, -1.0f / 9);
}

TEST(Matrix, PerspectiveMapsNearToZeroAndFarToOne) {
  gMatrix p;
  const float half = std::numbers::pi_v<float> / 4;
  p.SetPerspective(10, 1000, 2 * half, 2 * half);
  EXPECT_NEAR(p.m[0], 1, 1e-6f);
  EXPECT_EQ(p.m[11], 1);
  EXPECT_EQ(p.m[15], 0);
  EXPECT_NEAR(Apply(p, gVector3(0, 0, 10)).z, 0, 1e-6f);
  EXPECT_NEAR(Apply(p, gVector3(0, 0, 1000)).z, 1, 1e-6f);
  // With a 90-degree view the edge lies where x equals z. Depth depends on z alone, so the
  // expected z is taken from a point on the axis.
  ExpectPoint(Apply(p, gVector3(50, -50, 50)), 1, -1, Apply(p, gVector3(0, 0, 50)).z);
}

TEST(Matrix, LookAtIsLeftHandedWithRoll) {
  gMatrix view;
  view.SetLookAt(gVector3(0, 0, -5), gVector3(0, 0, 0), gVector3(0, 1, 0), 0);
  ExpectPoint(Apply(view, gVector3(0, 0, 0)), 0, 0, 5);
  ExpectPoint(Apply(view, gVector3(1, 2, 0)), 1, 2, 5);

  // Looking along +x with y up, -z is on the right.
  view.SetLookAt(gVector3(0, 0, 0), gVector3(1, 0, 0), gVector3(0, 1, 0), 0);
  ExpectPoint(Apply(view, gVector3(0, 0, -1)), 1, 0, 0);
  ExpectPoint(Apply(view, gVector3(3, 0, 0)), 0, 0, 3);

  view.SetLookAt(gVector3(0, 0, 0), gVector3(0, 0, 1), gVector3(0, 1, 0), std::numbers::pi_v<float> / 2);
  ExpectPoint(Apply(view, gVector3(1, 0, 0)), 0, 1, 0);
}

}  // namespace
