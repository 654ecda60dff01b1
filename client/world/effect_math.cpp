/*
 * Builds the matrices that effects share and turns a direction into yaw and pitch and back into an
 * orientation. OrientationOf depends on the signs used by RotationX and RotationY and on Product
 * applying its right factor first, so these change only together. The scalar helpers keep a time
 * span of 0 from producing 0 / 0.
 */
#include "client/world/effect_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace effect_math {

namespace {

// Sets the 3x3 part of an identity from rows.
gMatrix FromRows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  gMatrix m;
  m.SetIdentity();
  m.At(0, 0) = a, m.At(0, 1) = b, m.At(0, 2) = c;
  m.At(1, 0) = d, m.At(1, 1) = e, m.At(1, 2) = f;
  m.At(2, 0) = g, m.At(2, 1) = h, m.At(2, 2) = i;
  return m;
}

}  // namespace

gMatrix RotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return FromRows(1, 0, 0, 0, c, -s, 0, s, c);
}

gMatrix RotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return FromRows(c, 0, s, 0, 1, 0, -s, 0, c);
}

gMatrix RotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return FromRows(c, -s, 0, s, c, 0, 0, 0, 1);
}

gMatrix Translation(const gVector3& v) {
  gMatrix m;
  m.SetTranslation(v.x, v.y, v.z);
  return m;
}

gMatrix Scaling(const gVector3& v) {
  gMatrix m;
  m.SetScale(v.x, v.y, v.z);
  return m;
}

gMatrix Product(const gMatrix& a, const gMatrix& b) {
  gMatrix result;
  a.Multiply(result, b);
  return result;
}

YawPitch YawPitchOf(const gVector3& direction) {
  gVector3 flat(direction.x, 0, direction.z);
  flat.Normalize();
  YawPitch angles;
  // acos covers only 0 to pi, so a negative x takes the other half turn: (-1, 0, 0) gives pi/2 and
  // then 3pi/2. The clamps keep a rounding excess over 1 from becoming NaN.
  angles.yaw = std::acos(std::clamp(flat.z, -1.0f, 1.0f));
  if (direction.x < 0) angles.yaw = kTwoPi - angles.yaw;
  angles.pitch = std::asin(std::clamp(direction.y, -1.0f, 1.0f));
  return angles;
}

gMatrix OrientationOf(const YawPitch& angles) { return Product(RotationY(angles.yaw), RotationX(-angles.pitch)); }

gVector3 GravityDirection(float tiltXDegrees, float tiltYDegrees) {
  gVector3 g(0, -1, 0);
  g.RotateX(tiltXDegrees * kDegreesToRadians);
  g.RotateY(tiltYDegrees * kDegreesToRadians);
  return g;
}

float SpanFraction(float dt, float span) { return span == 0 ? std::numeric_limits<float>::infinity() : dt / span; }

float AgeOf(float life, float span) { return span == 0 ? 0 : (1 - life) * span; }

bool StillDelayed(float& delay, float dt) {
  // Time left over in the last frame is dropped: a delay of 0.1 at dt 0.04 goes 0.06, 0.02, -0.02,
  // and the third call returns false.
  if (delay <= 0) return false;
  delay -= dt;
  return delay > 0;
}

}  // namespace effect_math
