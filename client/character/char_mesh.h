#pragma once
// A character mesh read from a ".cmx" file: one rigidly skinned triangle mesh
// whose vertices each name one bone of the animation skeleton, kept in every
// frame of the file (only the first is drawn), and up to two small static
// models of the item, one for the windows and one for the item on the ground.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/vector3.h"

// One vertex as the file stores it, 36 bytes. The bone number is an index
// into the file's bone names until the reader binds it to the skeleton.
struct gCharVertex {
  float bone;
  float pos[3];     // in the bone's own frame
  float normal[3];  // in the bone's own frame
  float uv[2];
};
static_assert(sizeof(gCharVertex) == 36);

// Eight floats of the interleaved T2F_N3F_V3F array: u, v, nx, ny, nz, x, y, z.
constexpr int kItemModelFloats = 8;

// An item model, ready for OpenGL.
class gCharItemModel {
 public:
  virtual ~gCharItemModel() = default;

  // The model as GL_TRIANGLES with 32-bit indices, in the current state and
  // with whatever texture is bound; nothing for an empty model.
  void Draw() const;

  int vertexCount = 0;
  int triangleCount = 0;
  std::vector<std::uint32_t> triangles;  // three per triangle, each below vertexCount
  std::vector<float> vertices;           // kItemModelFloats per vertex
};

class gCharMesh {
 public:
  gCharMesh() = default;
  virtual ~gCharMesh() = default;

  // The first frame's vertices (vertexCount of them); null without frames.
  gCharVertex* GetVertices();
  const gCharVertex* GetVertices() const;
  // Ties every vertex of every frame to one bone.
  void SetBoneAll(int bone);

  // An item model drawn with the mesh's texture bound; nothing when the mesh
  // lacks that model or the texture list lacks the texture.
  void DrawInterfaceModel() const { DrawModelTextured(interfaceModel.get()); }
  void DrawGroundModel() const { DrawModelTextured(groundModel.get()); }

  std::uint32_t global = 0;  // nonzero: survives map changes
  std::string meshName;
  std::string textureName;
  std::string fileName;   // the name given to LoadMesh
  std::string animGroup;  // the ".cax" whose sets drive this mesh
  int frameCount = 0;
  int vertexCount = 0;
  std::vector<std::vector<gCharVertex>> frames;  // frameCount arrays of vertexCount
  std::unique_ptr<gCharItemModel> interfaceModel;
  std::unique_ptr<gCharItemModel> groundModel;
  int triangleCount = 0;
  std::vector<std::uint32_t> triangles;  // three per triangle, each below vertexCount
  int textureIndex = -1;
  gVector3 header1, header2, header3;  // header2.z: the blade length of a weapon
  std::uint32_t headerWord = 0;
  int charClass = 0;  // CT_ value the item is made for
  int kind = 0;       // IT_ item kind

 private:
  void DrawModelTextured(const gCharItemModel* model) const;
};
