#pragma once
// The three-component vector of the whole client.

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
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float x = 0, y = 0, z = 0;
};
