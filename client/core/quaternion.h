#pragma once
// The rotation type: x, y, z and the scalar part w. Angles in radians.
// ToMatrix and FromMatrix follow opposite conventions: FromMatrix of
// ToMatrix(q) gives the conjugate of q. The animation data rely on both.

#include "client/core/matrix.h"
#include "client/core/vector3.h"

class gQuaternion {
 public:
  gQuaternion() = default;
  gQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  // The rotation part of result; the rest is the identity.
  void ToMatrix(gMatrix& result) const;
  void FromMatrix(const gMatrix& matrix);
  // A zero axis stays zero.
  void FromAxisAngle(float ax, float ay, float az, float angle);
  void FromAxisAngleV(const gVector3& axis, float angle) { FromAxisAngle(axis.x, axis.y, axis.z, angle); }
  // About x by ax, then about y by ay, then about z by az.
  void FromEuler(float ax, float ay, float az);
  // result = this (x) b, the Hamilton product; result may alias either.
  void Multiply(gQuaternion& result, const gQuaternion& b) const;
  // From this (t = 0) to b (t = 1) along the shorter arc; not renormalised.
  void Slerp(gQuaternion& result, const gQuaternion& b, float t) const;
  void ToAxisAngle(gVector3& axis, float& angle) const;
  // Turns unit vector a into unit vector b; parallel vectors give the identity.
  void FromTwoVectors(const gVector3& a, const gVector3& b);

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  float x = 0, y = 0, z = 0, w = 1;
};
