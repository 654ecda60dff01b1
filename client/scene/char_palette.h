#pragma once
// A character's bones at one moment as the matrices that pose its parts:
// each bone's pose (gCharAnimSet::GetFrame), the head bone turned about its
// own origin when the own character looks around, all carried by one
// placing matrix (the identity for the model's space, or where the
// character stands in the world). A pose writes the scratch vertex layout,
// u, v, normal, position.

#include <cstddef>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/vector3.h"

class gCharAnimSet;
struct gCharVertex;

class gCharPalette {
 public:
  // The bones of `set` at `time`, placed by `place` (affine); `headBone`
  // (or -1) also turned by the rotation `head`.
  void Build(const gCharAnimSet& set, float time, const gMatrix& place, int headBone, const gMatrix& head);
  // Each vertex by its own bone; a bone the set lacks is the first.
  void PoseSkinned(const gCharVertex* vertices, std::size_t count, float* out, std::size_t stride) const;
  // Every vertex by one bone of the set, after a mount's position and normal
  // matrices when given (both or neither).
  void PoseOnBone(const gCharVertex* vertices, std::size_t count, int bone, const gMatrix* mountPosition,
                  const gMatrix* mountNormal, float* out, std::size_t stride) const;

 private:
  // A 3 x 3 turn (column by column) and a move.
  struct Affine {
    float r[9];
    float t[3];
  };
  static void Pose(const Affine& position, const float* normalTurn, const gCharVertex& v, float* __restrict out);

  std::vector<Affine> m_bones;
};
