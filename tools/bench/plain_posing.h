#pragma once
// The character benchmarks' floor of posing: a character's matrix palette,
// one matrix a bone slerped between the two keys around its frame as a
// textbook blends, and one vertex of a part turned by its bone's matrix
// (position and normal) into the eight floats of the scratch vertex
// layout, u, v, nx, ny, nz, x, y, z; where a character stands, and the
// soft shadow's quad under it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "client/character/char_anim_set.h"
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

// Where the character renderer puts a character at `position` facing
// `facing` radians: lifted 3, turned to its facing, upright (the model's z
// up becomes the world's y), Translate x Ry(facing) x Rx(-90 degrees).
inline void Placement(const gVector3& position, float facing, float* m) {
  const float c = std::cos(facing), s = std::sin(facing);
  m[0] = c, m[1] = 0, m[2] = -s, m[3] = 0;
  m[4] = -s, m[5] = 0, m[6] = -c, m[7] = 0;
  m[8] = 0, m[9] = 1, m[10] = 0, m[11] = 0;
  m[12] = position.x, m[13] = position.y + 3, m[14] = position.z, m[15] = 1;
}

// The soft shadow's quad under a character placed by `m` (Placement):
// u, v, x, y, z a corner, appended to `out`.
inline void AddSoftShadow(const float* m, std::vector<float>& out) {
  static const float kCorners[4][5] = {{0, 0, -80, 80, 1}, {1, 0, 80, 80, 1}, {1, 1, 80, -80, 1}, {0, 1, -80, -80, 1}};
  for (const auto& k : kCorners)
    out.insert(out.end(),
               {k[0], k[1], m[0] * k[2] + m[4] * k[3] + m[8] * k[4] + m[12],
                m[1] * k[2] + m[5] * k[3] + m[9] * k[4] + m[13], m[2] * k[2] + m[6] * k[3] + m[10] * k[4] + m[14]});
}

// The bone's matrix (OpenGL order) between poses a (f = 0) and b (f = 1):
// the rotation slerped along the shorter arc (linearly where the two nearly
// agree), the position lerped.
inline void BlendBone(const gCharKey& a, const gCharKey& b, float f, float* m) {
  const gQuaternion& p = a.worldQuat;
  gQuaternion q = b.worldQuat;
  float cosine = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
  if (cosine < 0) cosine = -cosine, q = gQuaternion(-q.x, -q.y, -q.z, -q.w);
  float s0 = 1 - f, s1 = f;
  if (1 - cosine > 1e-6f) {
    const float omega = std::acos(std::min(cosine, 1.0f)), sine = std::sin(omega);
    s0 = std::sin((1 - f) * omega) / sine;
    s1 = std::sin(f * omega) / sine;
  }
  const float x = s0 * p.x + s1 * q.x, y = s0 * p.y + s1 * q.y, z = s0 * p.z + s1 * q.z, w = s0 * p.w + s1 * q.w;
  m[0] = 1 - 2 * y * y - 2 * z * z, m[1] = 2 * (x * y + z * w), m[2] = 2 * (z * x - w * y), m[3] = 0;
  m[4] = 2 * (x * y - z * w), m[5] = 1 - 2 * x * x - 2 * z * z, m[6] = 2 * (y * z + x * w), m[7] = 0;
  m[8] = 2 * (z * x + w * y), m[9] = 2 * (y * z - x * w), m[10] = 1 - 2 * x * x - 2 * y * y, m[11] = 0;
  m[12] = a.worldPos.x * (1 - f) + b.worldPos.x * f;
  m[13] = a.worldPos.y * (1 - f) + b.worldPos.y * f;
  m[14] = a.worldPos.z * (1 - f) + b.worldPos.z * f;
  m[15] = 1;
}

// Every bone of the set at `frame` keys (wrapped to the keys): 16 floats a bone.
inline void BlendPalette(const gCharAnimSet& set, float frame, std::vector<float>& palette) {
  const int keys = set.keyCount;
  palette.resize(set.bones.size() * 16);
  if (keys <= 0) return;
  const float time = std::fmod(frame, static_cast<float>(keys));
  const int k0 = std::clamp(static_cast<int>(time), 0, keys - 1), k1 = (k0 + 1) % keys;
  const float f = std::clamp(time - static_cast<float>(k0), 0.0f, 1.0f);
  for (std::size_t b = 0; b < set.bones.size(); ++b) {
    const std::vector<gCharKey>& k = set.bones[b].keys;
    BlendBone(k[static_cast<std::size_t>(k0)], k[static_cast<std::size_t>(k1)], f, &palette[b * 16]);
  }
}

}  // namespace bench
