#pragma once
// The character benchmarks' floor of posing: one vertex of a part turned
// by its bone's matrix (position and normal) into the eight floats of the
// scratch vertex layout, u, v, nx, ny, nz, x, y, z.

#include "client/character/char_mesh.h"

namespace bench {

inline void PoseVertex(const float* m, const gCharVertex& v, float* out) {
  out[0] = v.uv[0], out[1] = v.uv[1];
  out[2] = m[0] * v.normal[0] + m[4] * v.normal[1] + m[8] * v.normal[2];
  out[3] = m[1] * v.normal[0] + m[5] * v.normal[1] + m[9] * v.normal[2];
  out[4] = m[2] * v.normal[0] + m[6] * v.normal[1] + m[10] * v.normal[2];
  out[5] = m[0] * v.pos[0] + m[4] * v.pos[1] + m[8] * v.pos[2] + m[12];
  out[6] = m[1] * v.pos[0] + m[5] * v.pos[1] + m[9] * v.pos[2] + m[13];
  out[7] = m[2] * v.pos[0] + m[6] * v.pos[1] + m[10] * v.pos[2] + m[14];
}

}  // namespace bench
