/*
 * Turns the flat meshes of the interface from file coordinates to screen coordinates and draws
 * them. A mesh goes through PrepareFlat once, since a second pass would flip it back. MapSlots
 * swaps the file's texture numbers for the caller's own, and DrawFlat hands those to the bind
 * callback face by face. The bounding box keeps its file coordinates throughout, which is why
 * BoxHolds does its own flip.
 */
#include "client/ui/ui_skin.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>

namespace gUISkin {
namespace {

constexpr float kLayoutHeight = 600.0f;

// Faces of layer 0 that every array of the part really holds (the mesh
// reader has checked the corner indices against the vertices).
std::size_t LayerFaces(const gMapMeshPart& part) {
  if (part.layerCount < 1 || part.faceCount <= 0) return 0;
  // A face needs three indices, one slot and six uv floats, so the shortest array sets the count:
  // 30 indices, 10 slots and 54 uv floats give 9 faces.
  return std::min(
      {static_cast<std::size_t>(part.faceCount), part.indices.size() / 3, part.slots[0].size(), part.uv[0].size() / 6});
}

void DrawFace(const gMapMeshPart& part, std::size_t face, float offsetX, float offsetY) {
  // These parameters belong to the bound texture, so they are set after each bind and before
  // glBegin.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glBegin(GL_TRIANGLES);
  for (std::size_t c = 0; c < 3; ++c) {
    const float* uv = &part.uv[0][(face * 3 + c) * 2];
    const std::size_t corner = std::size_t(part.indices[face * 3 + c]) * 3;
    assert(corner + 3 <= part.positions.size());  // the mesh reader checked the index
    const float* p = &part.positions[corner];
    // PrepareFlat stored 1 - v, so this brings back the file's v: 0.25 is kept as 0.75 and sent as
    // 0.25.
    glTexCoord2f(uv[0], 1.0f - uv[1]);
    glVertex2f(p[0] + offsetX, p[1] + offsetY);
  }
  glEnd();
}

}  // namespace

float ClampTexCoord(float c) {
  // With linear filtering and GL_CLAMP a coordinate on the very edge would mix in the border
  // colour.
  if (c > -0.005f && c < 0.005f) return 0.002f;
  if (c > 0.995f && c < 1.005f) return 0.998f;
  return c;
}

void PrepareFlat(gMapMesh& mesh, bool clamp) {
  if (mesh.parts.empty()) return;
  gMapMeshPart& part = mesh.parts[0];
  for (std::size_t i = 0; i + 2 < part.positions.size(); i += 3) {
    part.positions[i + 1] = kLayoutHeight - part.positions[i + 1];
    part.positions[i + 2] = 0;
  }
  for (int layer = 0; layer < part.layerCount && layer < kMaxMeshLayers; ++layer) {
    std::vector<float>& uv = part.uv[layer];
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2) {
      uv[i + 1] = 1.0f - uv[i + 1];
      if (!clamp) continue;
      uv[i] = ClampTexCoord(uv[i]);
      uv[i + 1] = ClampTexCoord(uv[i + 1]);
    }
  }
}

void MapSlots(gMapMesh& mesh, const std::function<int(int slot)>& map) {
  if (mesh.parts.empty()) return;
  gMapMeshPart& part = mesh.parts[0];
  for (int layer = 0; layer < part.layerCount && layer < kMaxMeshLayers; ++layer)
    for (std::int32_t& slot : part.slots[layer]) slot = slot < 0 ? -1 : map(slot);
}

bool CheckSlot(const std::vector<std::string>& names, int slot, const std::string& meshFile) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < names.size()) return true;
  gMapMesh::ReportLoadFailure(meshFile);
  return false;
}

bool BoxHolds(const gMapMesh& mesh, float offsetX, float offsetY, float x, float y) {
  // A file box from y 500 to 580 covers y 20 to 100 on the screen, so boxMax gives the upper edge.
  return x >= mesh.boxMin.x + offsetX && x <= mesh.boxMax.x + offsetX && y >= kLayoutHeight - mesh.boxMax.y + offsetY &&
         y <= kLayoutHeight - mesh.boxMin.y + offsetY;
}

void DrawFlat(const gMapMesh& mesh, float offsetX, float offsetY, const std::function<bool(int slot)>& bind) {
  if (mesh.parts.empty()) return;
  const gMapMeshPart& part = mesh.parts[0];
  const std::size_t faces = LayerFaces(part);
  for (std::size_t f = 0; f < faces; ++f) {
    const int slot = part.slots[0][f];
    if (slot < 0 || !bind(slot)) continue;
    DrawFace(part, f, offsetX, offsetY);
  }
}

}  // namespace gUISkin
