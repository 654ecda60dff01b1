#include "client/character/char_mesh.h"

#include <GL/gl.h>

#include "client/core/tex.h"
#include "client/core/tex_list.h"

void gCharItemModel::Draw() const {
  if (triangleCount <= 0 || vertexCount <= 0) return;
  // The arrays point into this model: the caller's array state comes back
  // afterwards, so no enabled array is left pointing at it.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glInterleavedArrays(GL_T2F_N3F_V3F, kItemModelFloats * sizeof(float), vertices.data());
  glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_INT, triangles.data());
  glPopClientAttrib();
}

gCharVertex* gCharMesh::GetVertices() { return frames.empty() ? nullptr : frames[0].data(); }

const gCharVertex* gCharMesh::GetVertices() const { return frames.empty() ? nullptr : frames[0].data(); }

void gCharMesh::SetBoneAll(int bone) {
  for (std::vector<gCharVertex>& frame : frames)
    for (gCharVertex& v : frame) v.bone = static_cast<float>(bone);
}

void gCharMesh::DrawModelTextured(const gCharItemModel* model) const {
  if (!model) return;
  gTex* tex = gTexList::GetInstance().Get(textureIndex);
  if (!tex) return;
  tex->Bind();
  model->Draw();
}
