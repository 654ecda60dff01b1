#pragma once
// The arithmetic that effects, layers and elements share: rotation
// matrices in the sense of the gVector3 rotations, the orientation that
// turns +z onto a direction, the gravity of a record, and the per-frame
// fractions of a time span that a span of 0 from a file cannot turn into NaN.

#include "client/core/matrix.h"
#include "client/core/vector3.h"

namespace effect_math {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;

// Rotations by radians as gVector3::RotateX, RotateY and RotateZ turn a point.
gMatrix RotationX(float angle);
gMatrix RotationY(float angle);
gMatrix RotationZ(float angle);
gMatrix Translation(const gVector3& v);
gMatrix Scaling(const gVector3& v);
// a x b (b applies first).
gMatrix Product(const gMatrix& a, const gMatrix& b);

// Yaw about y and pitch about x of a unit direction (radians): the
// orientation Ry(yaw) x Rx(-pitch) turns +z onto the direction without roll.
struct YawPitch {
  float yaw = 0;
  float pitch = 0;
};
YawPitch YawPitchOf(const gVector3& direction);
gMatrix OrientationOf(const YawPitch& angles);

// (0, -1, 0) turned about x by tiltX and then about y by tiltY (degrees).
gVector3 GravityDirection(float tiltXDegrees, float tiltYDegrees);

// Counts a start delay down by dt; true while some of it is left.
bool StillDelayed(float& delay, float dt);

// The part of a span of seconds that dt uses up; a span of 0 uses it all at
// once (infinity), whatever dt is.
float SpanFraction(float dt, float span);
// The age in seconds of something living `span` seconds at life fraction
// `life` (1 at birth); 0 for a span of 0.
float AgeOf(float life, float span);

}  // namespace effect_math
