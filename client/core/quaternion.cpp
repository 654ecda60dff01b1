/*
 * Converts rotations between quaternions, matrices, axis and angle, and Euler angles, and combines
 * or interpolates them. The builders use half angles, so q and -q stand for the same rotation,
 * which Slerp has to allow for. FromMatrix reads a matrix that acts on column vectors, while
 * ToMatrix writes the transpose of such a matrix. Multiply and Slerp copy what they still need
 * before writing, so the result may be an operand.
 */
#include "client/core/quaternion.h"

#include <algorithm>
#include <cmath>

namespace {

// The float nearest 0.000001, compared in double precision.
constexpr double kLinearLimit = static_cast<double>(0.000001f);
constexpr float kParallelLimit = 0.000001f;

// acos and the square roots below see values a rounding step past 1.
float ClampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

}  // namespace

void gQuaternion::ToMatrix(gMatrix& r) const {
  r.SetIdentity();
  // A quarter turn about z, (0, 0, 0.707, 0.707), gives m[1] = -1 and m[4] = 1:
  // gMatrix::TransformCoord then takes x to -y, the opposite way to the quaternion.
  r.m[0] = 1 - 2 * y * y - 2 * z * z;
  r.m[1] = 2 * (x * y - z * w);
  r.m[2] = 2 * (z * x + w * y);
  r.m[4] = 2 * (x * y + z * w);
  r.m[5] = 1 - 2 * x * x - 2 * z * z;
  r.m[6] = 2 * (y * z - x * w);
  r.m[8] = 2 * (z * x - w * y);
  r.m[9] = 2 * (y * z + x * w);
  r.m[10] = 1 - 2 * x * x - 2 * y * y;
}

void gQuaternion::FromMatrix(const gMatrix& matrix) {
  const float* m = matrix.m;
  const float trace = m[0] + m[5] + m[10];
  // A positive trace means w is above 0.5, so dividing by s loses little precision.
  if (trace > 0) {
    float s = std::sqrt(trace + 1);
    w = s * 0.5f;
    s = 0.5f / s;
    x = (m[6] - m[9]) * s;
    y = (m[8] - m[2]) * s;
    z = (m[1] - m[4]) * s;
    return;
  }
  // Otherwise the largest diagonal element picks the component to take from the root, which keeps
  // the divisor away from zero. A half turn about y has the diagonal -1, 1, -1: i = 1, s = 2 and y
  // = 1.
  int i = 0;
  if (m[5] > m[0]) i = 1;
  if (m[10] > m[5 * i]) i = 2;
  const int j = (i + 1) % 3;
  const int k = (j + 1) % 3;
  float s = std::sqrt(m[5 * i] - (m[5 * k] + m[5 * j]) + 1);
  (*this)[i] = s * 0.5f;
  if (s != 0) s = 0.5f / s;
  w = (m[4 * j + k] - m[4 * k + j]) * s;
  (*this)[j] = (m[4 * i + j] + m[4 * j + i]) * s;
  (*this)[k] = (m[4 * i + k] + m[4 * k + i]) * s;
}

void gQuaternion::FromAxisAngle(float ax, float ay, float az, float angle) {
  gVector3 axis(ax, ay, az);
  axis.Normalize();
  const float h = angle * 0.5f;
  const float s = std::sin(h);
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = std::cos(h);
}

void gQuaternion::FromEuler(float ax, float ay, float az) {
  const float ca = std::cos(ax * 0.5f), sa = std::sin(ax * 0.5f);
  const float cb = std::cos(ay * 0.5f), sb = std::sin(ay * 0.5f);
  const float cc = std::cos(az * 0.5f), sc = std::sin(az * 0.5f);
  // The product qz x qy x qx written out, in which the x turn applies first.
  x = sa * cb * cc - ca * sb * sc;
  y = ca * sb * cc + sa * cb * sc;
  z = ca * cb * sc - sa * sb * cc;
  w = ca * cb * cc + sa * sb * sc;
}

void gQuaternion::Multiply(gQuaternion& result, const gQuaternion& other) const {
  const gQuaternion a = *this, b = other;  // result may be either
  result.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  result.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
  result.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
  result.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
}

void gQuaternion::Slerp(gQuaternion& result, const gQuaternion& b, float t) const {
  const gQuaternion a = *this;
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  gQuaternion to = b;
  // A negative cosine means b lies on the long way round; its negation is the same rotation on the
  // short way. From (0, 0, 0, 1) to (0, 0, 0, -1) nothing moves.
  if (cosine < 0) {
    cosine = -cosine;
    to = gQuaternion(-b.x, -b.y, -b.z, -b.w);
  }
  float s0, s1;
  // For nearly equal rotations sin(omega) approaches zero and the division would break down, so
  // plain linear weights take over.
  if (1.0 - static_cast<double>(cosine) > kLinearLimit) {
    const float omega = std::acos(ClampUnit(cosine));
    const float sinOmega = std::sin(omega);
    s0 = std::sin((1 - t) * omega) / sinOmega;
    s1 = std::sin(t * omega) / sinOmega;
  } else {
    s0 = 1 - t;
    s1 = t;
  }
  result.x = s0 * a.x + s1 * to.x;
  result.y = s0 * a.y + s1 * to.y;
  result.z = s0 * a.z + s1 * to.z;
  result.w = s0 * a.w + s1 * to.w;
}

void gQuaternion::ToAxisAngle(gVector3& axis, float& angle) const {
  const float cw = ClampUnit(w);
  float s = std::sqrt(1 - cw * cw);
  // Near the identity there is no definite axis. Dividing by 1 returns the tiny x, y, z as they
  // are, so the axis is then not of unit length.
  if (std::fabs(s) < 0.0000005f) s = 1;
  // Lies between 0 and 2 pi: w = -0.5 gives 240 degrees, not -120.
  angle = 2 * std::acos(cw);
  axis.Set(x / s, y / s, z / s);
}

void gQuaternion::FromTwoVectors(const gVector3& a, const gVector3& b) {
  const float d = a.Dot(b);
  gVector3 c = a.Cross(b);
  c.Normalize();
  // Equal and directly opposite vectors both have a zero cross product, hence no axis, and end
  // here.
  if (c.Length() < kParallelLimit) {
    *this = gQuaternion(0, 0, 0, 1);
    return;
  }
  // The dot product is the cosine only for unit vectors. From x to y it is 0, the half angle is 45
  // degrees and the result is (0, 0, 0.707, 0.707).
  const float h = std::acos(ClampUnit(d)) * 0.5f;
  const float s = std::sin(h);
  *this = gQuaternion(c.x * s, c.y * s, c.z * s, std::cos(h));
}
