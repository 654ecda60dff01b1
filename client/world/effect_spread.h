#pragma once
// One member of a burst, as layers place their emitters and elements their
// particles: the spread point around a centre (line, ring or rolled ring),
// the direction of travel and the drawn speed. Every random value is the
// next of the shared random table, in the order radius, angle, line sign or
// roll, direction, speed.

#include "client/core/vector3.h"
#include "client/world/effect_emx.h"

// The spread, direction and speed fields of a layer or an element record.
struct EffectSpread {
  int shape = 0;  // 0 none, 1 line, 2 ring, 3 rolled ring
  bool evenRadius = false;
  float radiusMax = 0, radiusMin = 0;
  bool evenAngle = false;
  float angleMax = 0, angleMin = 0;  // degrees
  bool useDirection = false;
  int directionMode = 0;  // 0 outward, 1 inward, 2 random
  float speedMax = 0, speedMin = 0;

  template <std::size_t N, std::size_t kSpread, std::size_t kGravity>
  static EffectSpread Of(const EmxEmitterRecord<N, kSpread, kGravity>& r) {
    return {r.SpreadShape(), r.EvenRadius(),   r.RadiusMax(),     r.RadiusMin(), r.EvenAngle(), r.AngleMax(),
            r.AngleMin(),    r.UseDirection(), r.DirectionMode(), r.SpeedMax(),  r.SpeedMin()};
  }
};

struct EffectBurstMember {
  gVector3 point;
  gVector3 direction;  // unit, or zero
};

// The most members one burst has: a pool block. Fewer than 1 is none.
constexpr int kMaxBurstMembers = 10000;
int ClampBurstCount(int count);

// The next value (0 to 32,767) of the process-wide random table; 0 without one.
int EffectRandom();
// The process-wide random table moved on as `count` draws would move it.
void SkipEffectDraws(long long count);
// min + fmod(R, max - min) for a new draw R; min when the range is 0.
float DrawInRange(float min, float max);
// Member `index` of a burst of `count` (at least 1) around `centre`.
EffectBurstMember SpreadBurstMember(const EffectSpread& spread, const gVector3& centre, int count, int index);
// The draws SpreadBurstMember takes for each member of the spread.
int SpreadDraws(const EffectSpread& spread);
