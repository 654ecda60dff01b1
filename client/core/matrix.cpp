/*
 * Builds and combines 4x4 transforms held in column order. Determinant and Inverse both expand
 * through Minor3x3, with OtherThree choosing the rows and columns that remain. Inverse and
 * Multiply work in a local matrix and copy it out last, because their output may overlap their
 * input. SetLookAt relies on this when it multiplies a roll into its own result.
 */
#include "client/core/matrix.h"

#include <cmath>

namespace {

// The float nearest 0.0001, compared in double precision.
constexpr double kSingularLimit = static_cast<double>(0.0001f);

// The three indices 0..3 other than `skip`.
void OtherThree(int skip, int out[3]) {
  // The indices come out in ascending order (skip = 1 gives 0, 2, 3). The cofactor signs used by
  // the callers hold only for that order.
  int k = 0;
  for (int i = 0; i < 4; ++i)
    if (i != skip) out[k++] = i;
}

}  // namespace

void gMatrix::SetZero() {
  for (float& e : m) e = 0.0f;
}

void gMatrix::SetIdentity() {
  SetZero();
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void gMatrix::Copy(const gMatrix& src) {
  for (int i = 0; i < 16; ++i) m[i] = src.m[i];
}

void gMatrix::SetTranslation(float x, float y, float z) {
  SetIdentity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void gMatrix::SetScale(float x, float y, float z) {
  SetIdentity();
  m[0] = x;
  m[5] = y;
  m[10] = z;
}

void gMatrix::Transpose() {
  // Only pairs above the diagonal are visited; going over all pairs would swap each one back.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) {
      const float t = At(r, c);
      At(r, c) = At(c, r);
      At(c, r) = t;
    }
}

float gMatrix::Minor3x3(int r0, int r1, int r2, int c0, int c1, int c2) const {
  return At(r0, c0) * (At(r1, c1) * At(r2, c2) - At(r2, c1) * At(r1, c2)) -
         At(r0, c1) * (At(r1, c0) * At(r2, c2) - At(r2, c0) * At(r1, c2)) +
         At(r0, c2) * (At(r1, c0) * At(r2, c1) - At(r2, c0) * At(r1, c1));
}

// Expands along row 0 with alternating signs + - + -.
float gMatrix::Determinant() const {
  float d = 0.0f;
  for (int c = 0; c < 4; ++c) {
    int cols[3];
    OtherThree(c, cols);
    const float term = At(0, c) * Minor3x3(1, 2, 3, cols[0], cols[1], cols[2]);
    d += (c % 2 == 0) ? term : -term;
  }
  return d;
}

void gMatrix::Inverse() {
  const float d = Determinant();
  // The limit is on the determinant itself, not relative to the size of the elements. A uniform
  // scale of 0.05 (determinant 0.000125) is still divided; one of 0.04 (0.000064) gets the factor
  // 1.
  const float scale = std::fabs(static_cast<double>(d)) > kSingularLimit ? 1.0f / d : 1.0f;
  gMatrix adj;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      int rows[3], cols[3];
      OtherThree(r, rows);
      OtherThree(c, cols);
      const float cofactor = Minor3x3(rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
      // Writing to (c, r) instead of (r, c) transposes the cofactors, which makes this the
      // adjugate.
      adj.At(c, r) = scale * (((r + c) % 2 == 0) ? cofactor : -cofactor);
    }
  // Copied only now, since each minor reads the original elements.
  Copy(adj);
}

void gMatrix::Multiply(gMatrix& result, const gMatrix& b) const {
  gMatrix product;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0.0f;
      // Column c of the product is this matrix applied to column c of b. With a translation by 5
      // in x as this and a scale of 2 as b, x = 1 becomes 2 and then 7.
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * b.m[c * 4 + k];
      product.m[c * 4 + r] = sum;
    }
  result.Copy(product);
}

void gMatrix::TransformCoord(gVector3& result, const gVector3& v) const {
  const float x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
  const float y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
  const float z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
  const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
  // For rotations, scales and translations w is 1 and this changes nothing; after SetPerspective w
  // is the depth v.z.
  const float invW = 1.0f / w;
  result.Set(x * invW, y * invW, z * invW);
}

void gMatrix::Unproject(gVector3& result, const gVector3& v) const {
  gMatrix n;
  n.Copy(*this);
  n.Inverse();
  // TransformCoord multiplies a column vector, so the transpose is what turns the product into v
  // times the inverse.
  n.Transpose();
  n.TransformCoord(result, v);
}

void gMatrix::SetPerspective(float nearZ, float farZ, float fovX, float fovY) {
  SetZero();
  m[0] = 1.0f / std::tan(fovX * 0.5f);
  m[5] = 1.0f / std::tan(fovY * 0.5f);
  // With nearZ = 1 and farZ = 101, m[10] is 1.01 and m[14] is -1.01: z = 1 gives 0 / 1 = 0, and z
  // = 101 gives 101 / 101 = 1. The two distances must differ.
  m[10] = farZ / (farZ - nearZ);
  m[11] = 1.0f;
  m[14] = -nearZ * farZ / (farZ - nearZ);
}

void gMatrix::SetLookAt(const gVector3& eye, const gVector3& target, const gVector3& up, float roll) {
  gVector3 f = target - eye;
  f.Normalize();
  // up need be neither unit length nor perpendicular to the view, as both cross products are
  // normalised below. It must not be parallel to the view, which would leave no side axis.
  gVector3 s = up.Cross(f);
  gVector3 u = f.Cross(s);
  s.Normalize();
  u.Normalize();

  SetIdentity();
  m[0] = s.x, m[4] = s.y, m[8] = s.z;
  m[1] = u.x, m[5] = u.y, m[9] = u.z;
  m[2] = f.x, m[6] = f.y, m[10] = f.z;
  // The eye is projected on each axis and negated, so that the eye itself lands on the origin.
  m[12] = -s.Dot(eye);
  m[13] = -u.Dot(eye);
  m[14] = -f.Dot(eye);

  if (roll != 0.0f) {
    gMatrix r;
    r.SetIdentity();
    const float c = std::cos(roll), sn = std::sin(roll);
    r.m[0] = c;
    r.m[1] = sn;
    r.m[4] = -sn;
    r.m[5] = c;
    // The roll stands on the left and so applies after the view: a quarter turn moves view-space x
    // onto y.
    r.Multiply(*this, *this);
  }
}
