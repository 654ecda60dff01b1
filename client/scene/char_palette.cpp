/*
 * Turns a set's bone keys into one rotation and move per bone, then poses vertices with them on
 * the CPU. Build must run first, since both posing methods index the palette it fills and need at
 * least one bone there. PoseSkinned picks a bone for each vertex, while PoseOnBone composes one
 * transform for a whole part; both write through Pose.
 */
#include "client/scene/char_palette.h"

#include <algorithm>
#include <cassert>

#include "client/character/char_anim_set.h"
#include "client/character/char_mesh.h"
#include "client/core/util.h"

namespace {

// The 3 x 3 part of a matrix, column by column.
void TurnOf(const gMatrix& m, float out[9]) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = m.m[c * 4 + r];
}

// out = a x b of 3 x 3 turns; out is neither.
void Times(const float a[9], const float b[9], float out[9]) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = a[r] * b[c * 3] + a[3 + r] * b[c * 3 + 1] + a[6 + r] * b[c * 3 + 2];
}

// out = turn x v.
void Turn(const float turn[9], const float v[3], float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = turn[r] * v[0] + turn[3 + r] * v[1] + turn[6 + r] * v[2];
}

}  // namespace

void gCharPalette::Build(const gCharAnimSet& set, float time, const gMatrix& place, int headBone, const gMatrix& head) {
  float placeTurn[9], headTurn[9];
  TurnOf(place, placeTurn);
  TurnOf(head, headTurn);
  const float placeMove[3] = {place.m[12], place.m[13], place.m[14]};
  // A set without bones still poses by its first: GetFrame's identity.
  m_bones.resize(std::max<std::size_t>(set.bones.size(), 1));
  for (std::size_t b = 0; b < m_bones.size(); ++b) {
    const gCharKey& key = set.GetFrame(time, static_cast<int>(b));
    float boneTurn[9], turned[9];
    TurnOf(key.worldRot, boneTurn);
    const float* turn = boneTurn;
    // A headBone of -1 matches no index, so no bone gets the extra turn.
    if (static_cast<int>(b) == headBone) {
      // Multiplied from the left, the head's turn acts after the bone's own rotation.
      Times(headTurn, boneTurn, turned);
      turn = turned;
    }
    Affine& out = m_bones[b];
    Times(placeTurn, turn, out.r);
    const float at[3] = {key.worldPos.x, key.worldPos.y, key.worldPos.z};
    // With an identity turn and a move of (10, 0, 0), a bone at (0, 5, 0) ends at (10, 5, 0).
    Turn(placeTurn, at, out.t);
    for (int i = 0; i < 3; ++i) out.t[i] += placeMove[i];
  }
}

// Writes eight floats, so a stride must be at least 8; floats beyond them stay as they were.
// Normals take the turn without the move and are not renormalised, so a scale in the matrix
// lengthens them too.
inline void gCharPalette::Pose(const Affine& position, const float* normalTurn, const gCharVertex& v,
                               float* __restrict out) {
  const float* r = position.r;
  const float* n = normalTurn;
  const float px = v.pos[0], py = v.pos[1], pz = v.pos[2];
  const float nx = v.normal[0], ny = v.normal[1], nz = v.normal[2];
  const float x = r[0] * px + r[3] * py + r[6] * pz + position.t[0];
  const float y = r[1] * px + r[4] * py + r[7] * pz + position.t[1];
  const float z = r[2] * px + r[5] * py + r[8] * pz + position.t[2];
  out[0] = v.uv[0], out[1] = v.uv[1];
  out[2] = n[0] * nx + n[3] * ny + n[6] * nz;
  out[3] = n[1] * nx + n[4] * ny + n[7] * nz;
  out[4] = n[2] * nx + n[5] * ny + n[8] * nz;
  out[5] = x, out[6] = y, out[7] = z;
}

void gCharPalette::PoseSkinned(const gCharVertex* vertices, std::size_t count, float* out, std::size_t stride) const {
  const int bones = static_cast<int>(m_bones.size());
  const Affine* palette = m_bones.data();
  for (std::size_t i = 0; i < count; ++i, out += stride) {
    const int b = gMath::TruncToInt(vertices[i].bone);
    const Affine& bone = palette[b >= 0 && b < bones ? b : 0];
    Pose(bone, bone.r, vertices[i], out);
  }
}

void gCharPalette::PoseOnBone(const gCharVertex* vertices, std::size_t count, int bone, const gMatrix* mountPosition,
                              const gMatrix* mountNormal, float* out, std::size_t stride) const {
  assert((mountPosition == nullptr) == (mountNormal == nullptr));  // both or neither
  // An index past the end takes the last bone, where PoseSkinned falls back to the first: of 30
  // bones, 40 becomes 29 and -1 becomes 0.
  const Affine& on = m_bones[static_cast<std::size_t>(std::clamp(bone, 0, static_cast<int>(m_bones.size()) - 1))];
  Affine position = on;
  float normalTurn[9];
  std::copy(on.r, on.r + 9, normalTurn);
  if (mountPosition && mountNormal) {
    float turn[9];
    TurnOf(*mountPosition, turn);
    // The mount acts first, then the bone. The factor is on.r because position.r is overwritten
    // here, and the products below still need the bone's own turn.
    Times(on.r, turn, position.r);
    const float move[3] = {mountPosition->m[12], mountPosition->m[13], mountPosition->m[14]};
    Turn(on.r, move, position.t);
    for (int i = 0; i < 3; ++i) position.t[i] += on.t[i];
    TurnOf(*mountNormal, turn);
    Times(on.r, turn, normalTurn);
  }
  for (std::size_t i = 0; i < count; ++i, out += stride) Pose(position, normalTurn, vertices[i], out);
}
