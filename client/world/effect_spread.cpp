/*
 * Places the members of a particle burst and gives each a direction, with random values taken from
 * the shared effect table. SpreadBurstMember gets the offset from radius, angle and shape, then
 * the direction from that offset. Each draw moves the table on for all its users, so SpreadDraws
 * has to count exactly what one member consumes; change the two together.
 */
#include "client/world/effect_spread.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "client/world/effect_math.h"
#include "client/world/effect_rand_table.h"

namespace {

using effect_math::kDegreesToRadians;
using effect_math::kTwoPi;

float Radius(const EffectSpread& s, int count, int index) {
  const float range = s.radiusMax - s.radiusMin;
  // Even radii run from radiusMin to radiusMax inclusive: with 2 to 10 and 5 members, index 3 gets
  // 8 / 4 * 3 + 2 = 8. A lone member sits at radiusMin.
  if (s.evenRadius)
    return count > 1 ? range / static_cast<float>(count - 1) * static_cast<float>(index) + s.radiusMin : s.radiusMin;
  // Drawn before the range is tested, so an empty range uses up a draw too, as SpreadDraws counts
  // it.
  const int r = EffectRandom();
  return range == 0 ? s.radiusMin : s.radiusMin + std::fmod(static_cast<float>(r), range);
}

// The random angle's range truncated to a whole number of degrees, kept
// within int.
long long WholeDegrees(float range) {
  const double whole = std::trunc(static_cast<double>(range));
  if (!std::isfinite(whole)) return 0;
  return static_cast<long long>(std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

float AngleDegrees(const EffectSpread& s, int count, int index) {
  const float range = s.angleMax - s.angleMin;
  float a = 0;
  if (s.evenAngle) {
    // Each member takes the middle of an equal slice: 4 members over 360 degrees stand at 45, 135,
    // 225 and 315 past angleMin.
    a = (static_cast<float>(index) + 0.5f) * range / static_cast<float>(count);
  } else {
    const int r = EffectRandom();
    const long long whole = WholeDegrees(range);
    a = whole == 0 ? 0 : static_cast<float>(r % whole);
    // The remainder takes the draw's sign, not the range's, so a negative range is applied here:
    // draw 200 with range -90 gives 20, then -20.
    if (!(range > 0)) a = -a;
  }
  return a + s.angleMin;
}

gVector3 SpreadOffset(const EffectSpread& s, int count, int index) {
  float r = Radius(s, count, index);
  // Computed for shape 1 as well, which has no use for the angle, because its draw is part of the
  // count.
  const float a = AngleDegrees(s, count, index) * kDegreesToRadians;
  gVector3 offset;
  switch (s.shape) {
    case 1:
      if (s.evenRadius)
        r = 2 * r - (s.radiusMax - s.radiusMin);
      else if (EffectRandom() % 2 == 1)
        r = -r;
      offset.Set(r, 0, 0);
      break;
    case 2:
      offset.Set(0, 0, 1);
      offset.RotateY(a);
      offset *= r;
      break;
    case 3:
      offset.Set(0, 0, 1);
      offset.RotateY(a);
      offset.RotateZ(std::fmod(static_cast<float>(EffectRandom()), kTwoPi));
      offset *= r;
      break;
    default: break;
  }
  return offset;
}

gVector3 Direction(const EffectSpread& s, const gVector3& offset) {
  if (!s.useDirection) return {};
  gVector3 d;
  switch (s.directionMode) {
    case 0:
    case 1:
      d = offset;
      d.Normalize();
      // Mode 0 points from the centre out to the member, mode 1 back towards the centre.
      if (s.directionMode == 1) d *= -1;
      break;
    case 2: {
      d.Set(1, 0, 0);
      d.RotateY(std::fmod(static_cast<float>(EffectRandom()), kTwoPi));
      d.RotateX(std::fmod(static_cast<float>(EffectRandom()), kTwoPi));
      break;
    }
    default: d.Set(1, 0, 0); break;
  }
  return d;
}

}  // namespace

int ClampBurstCount(int count) { return std::clamp(count, 0, kMaxBurstMembers); }

int EffectRandom() {
  CEffectRandTable* table = CEffectRandTable::GetInstance();
  // Without a table every draw is 0, so random radii and angles fall to their minimum.
  return table ? table->Next() : 0;
}

void SkipEffectDraws(long long count) {
  if (CEffectRandTable* table = CEffectRandTable::GetInstance()) table->Skip(count);
}

float DrawInRange(float min, float max) {
  const int r = EffectRandom();
  const float range = max - min;
  return range == 0 ? min : min + std::fmod(static_cast<float>(r), range);
}

EffectBurstMember SpreadBurstMember(const EffectSpread& spread, const gVector3& centre, int count, int index) {
  assert(count >= 1 && index >= 0 && index < count);  // the bursts ask only for their own members
  const gVector3 offset = spread.shape == 0 ? gVector3() : SpreadOffset(spread, count, index);
  return {centre + offset, Direction(spread, offset)};
}

int SpreadDraws(const EffectSpread& spread) {
  // Counts one member's draws. Shape 3 with random radius, random angle and direction mode 2 takes
  // 2 + 2 + 1 = 5.
  int draws = spread.useDirection && spread.directionMode == 2 ? 2 : 0;
  if (spread.shape == 0) return draws;
  draws += !spread.evenRadius + !spread.evenAngle;
  if (spread.shape == 1 && !spread.evenRadius) ++draws;  // the line's side
  if (spread.shape == 3) ++draws;                        // the roll
  return draws;
}
