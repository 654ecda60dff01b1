#pragma once
// The three-component vector of the whole client: positions, directions,
// normals, velocities and colours. A plain value type; what inner loops
// call per vertex is defined here so that it inlines.

#include <cmath>

class gVector3 {
 public:
  gVector3() = default;
  gVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  gVector3& Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
    return *this;
  }
  gVector3& Assign(const gVector3& v) { return Set(v.x, v.y, v.z); }

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  gVector3 operator+(const gVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  gVector3 operator-(const gVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  gVector3& operator+=(const gVector3& v) { return Set(x + v.x, y + v.y, z + v.z); }
  gVector3& operator-=(const gVector3& v) { return Set(x - v.x, y - v.y, z - v.z); }
  gVector3& MultiplyEach(const gVector3& v) { return Set(x * v.x, y * v.y, z * v.z); }

  float Dot(const gVector3& v) const { return x * v.x + y * v.y + z * v.z; }
  gVector3 Cross(const gVector3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
  gVector3& CrossAssign(const gVector3& v) { return Assign(Cross(v)); }

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // A zero vector stays zero.
  gVector3& Normalize() {
    float length = Length();
    if (length == 0.0f) length = 1.0f;
    return Set(x / length, y / length, z / length);
  }

  // Equal when every component differs by less than 0.00076.
  bool operator==(const gVector3& v) const;
  bool operator!=(const gVector3& v) const { return !(*this == v); }

  // Index of the largest or smallest absolute component; ties go to the later axis.
  int DominantAxis() const;
  int SmallestAxis() const;

  // Rotate in place about one axis by an angle in radians.
  void RotateX(float angle);
  void RotateY(float angle);
  void RotateZ(float angle);

  gVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  gVector3& operator*=(float s) { return Set(x * s, y * s, z * s); }
  gVector3& operator/=(float s) { return Set(x / s, y / s, z / s); }
  static gVector3 ScaleBy(float s, const gVector3& v) { return {s * v.x, s * v.y, s * v.z}; }

  float x = 0, y = 0, z = 0;
};

// A scalar applied to every component.
inline gVector3 operator+(const gVector3& v, float s) { return {v.x + s, v.y + s, v.z + s}; }
inline gVector3 operator-(const gVector3& v, float s) { return {v.x - s, v.y - s, v.z - s}; }
inline gVector3 operator/(const gVector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
inline gVector3 operator+(float s, const gVector3& v) { return v + s; }
inline gVector3& operator+=(gVector3& v, float s) { return v.Set(v.x + s, v.y + s, v.z + s); }
inline gVector3& operator-=(gVector3& v, float s) { return v.Set(v.x - s, v.y - s, v.z - s); }
