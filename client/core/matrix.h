#pragma once
// The 4x4 transform: 16 floats in OpenGL order (element = column * 4 + row),
// so the array goes to OpenGL as it is. Points are column vectors, p' = M p;
// in A x B, B applies first. Translation sits in elements 12, 13, 14.

#include "client/core/vector3.h"

class gMatrix {
 public:
  void SetZero();
  void SetIdentity();
  void Copy(const gMatrix& src);
  void Assign(const gMatrix& src) { Copy(src); }
  void SetTranslation(float x, float y, float z);
  void SetScale(float x, float y, float z);
  void Transpose();

  float Determinant() const;
  // Determinant of the 3x3 sub-matrix on the given rows and columns.
  float Minor3x3(int r0, int r1, int r2, int c0, int c1, int c2) const;
  // In place. A (nearly) singular matrix becomes its unscaled adjugate.
  void Inverse();

  // result = this x b; result may be this or b.
  void Multiply(gMatrix& result, const gMatrix& b) const;
  // The point v transformed with the division by w (w = 0 is not guarded).
  void TransformCoord(gVector3& result, const gVector3& v) const;
  // The point v through the inverse taken as a row-vector product (the
  // inverse transposed); the character code relies on this form.
  void Unproject(gVector3& result, const gVector3& v) const;

  // Looks along +z; depth maps nearZ to 0 and farZ to 1. Angles in radians.
  void SetPerspective(float nearZ, float farZ, float fovX, float fovY);
  // Left-handed view matrix, then a roll about the view axis (radians).
  void SetLookAt(const gVector3& eye, const gVector3& target, const gVector3& up, float roll);

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }

  float m[16] = {};
};
