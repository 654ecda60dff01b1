/*
 * Compares vectors within a tolerance, ranks axes by absolute size and turns a vector in place
 * about one axis.
 */
#include "client/core/vector3.h"

#include <cmath>

namespace {

// The float nearest 0.00076, compared in double precision.
constexpr double kEqualLimit = static_cast<double>(0.00076f);

bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < kEqualLimit; }

}  // namespace

// Closeness does not chain: 0 equals 0.0005 and 0.0005 equals 0.001, yet 0 does not equal 0.001. A
// NaN component makes the vectors unequal.
bool gVector3::operator==(const gVector3& v) const { return Near(x, v.x) && Near(y, v.y) && Near(z, v.z); }

int gVector3::DominantAxis() const {
  const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  // (2, -2, 1) fails ax > ay, then ay > az gives 1; three equal sizes fall through to 2.
  if (ax > ay) return ax > az ? 0 : 2;
  return ay > az ? 1 : 2;
}

int gVector3::SmallestAxis() const {
  const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax >= ay) return ay < az ? 1 : 2;
  return ax < az ? 0 : 2;
}

void gVector3::RotateX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // The new z still needs the old y, so the new y waits in ny.
  const float ny = y * c - z * s;
  z = y * s + z * c;
  y = ny;
}

void gVector3::RotateY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // A quarter turn takes +z to +x and +x to -z.
  const float nx = x * c + z * s;
  z = z * c - x * s;
  x = nx;
}

void gVector3::RotateZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float nx = x * c - y * s;
  y = x * s + y * c;
  x = nx;
}
