/*
 * Moves one particle per frame by building a step in its own axes, then turning it into world
 * axes.
 */
#include "client/world/sfx_particle.h"

#include <cmath>

#include "client/core/frame_time.h"

void gSfxParticle::Update() {
  const Params& p = params;
  const float w = std::sin(gameClockSeconds * p.frequency + p.phase) * p.amplitude + p.offset;
  float dx = p.wobbleX != 0 ? w : 0;
  float dy = p.wobbleY != 0 ? w : 0;
  float dz = frameSeconds * p.speed + (p.wobbleZ != 0 ? w : 0);
  // The old dy is needed for both results, hence the temporary. A pitch near -1.57 turns dz 5 into
  // dy -5.
  if (p.pitch != 0) {
    const float c = std::cos(p.pitch), s = std::sin(p.pitch);
    const float y = c * dy + s * dz;
    dz = -s * dy + c * dz;
    dy = y;
  }
  if (p.heading != 0) {
    const float c = std::cos(p.heading), s = std::sin(p.heading);
    const float x = c * dx - s * dz;
    dz = s * dx + c * dz;
    dx = x;
  }
  position += gVector3(dx, dy, dz);
  params.life -= frameSeconds;
}
