#pragma once
// The effect resource of a ".blk" mesh: every particle is a copy of the
// mesh placed by its draw matrix. The parts of a key-frame mesh are blended
// into each particle's own vertices; the mesh's textures can animate the
// particle's texture coordinates and opacity and bring their blend modes.
// Only part 0 supplies faces, corners, texture slots and coordinates.

#include <memory>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"
#include "client/core/tex.h"
#include "client/world/effect_res.h"

class CEffectResMesh : public CEffectRes {
 public:
  CEffectResMesh();
  ~CEffectResMesh() override;

  // The file name given to Load.
  const std::string& GetName() const override { return m_name; }
  void Release() override;
  // Reads the mesh and each texture it names from the current folder; a
  // missing or malformed file is fatal (gMapMesh::Load, gTex::Load).
  void Load(const std::string& fileName) override;
  // Key-frame clock, opacity, texture-coordinate animation, key-frame blend.
  void UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) override;
  // A face whose slot names no texture of the mesh is not drawn. With
  // resource colour the particles write depth and blend as their textures
  // say: they are drawn in their place, after what the batch held.
  void GatherInstances(CEffectInstList& particles, const EmxElementRecord& record, CEffectBatch& batch) override;
  void FreeInstance(CEffectInst* inst) override { FreeSlot(inst); }
  // A pool slot with zero vertices, the mesh's texture coordinates and the
  // particle colour at alpha 1.
  CEffectInst* CreateInstance(const EmxElementRecord& record) override;

  const gMapMesh* GetMesh() const { return m_mesh.get(); }
  int TextureCount() const { return static_cast<int>(m_textures.size()); }

 private:
  // Part `index`, or part 0 when its vertex count differs from part 0's.
  const gMapMeshPart& KeyFrame(int index) const;
  void UpdateAlpha(CEffectInst& inst, const EmxElementRecord& record, float& alpha) const;
  void AnimateTexCoords(CEffectInst& inst, float age, float dt, float& scale) const;
  void BlendKeyFrames(CEffectInst& inst) const;
  // Whether the particle's buffers are the sizes this mesh gives them.
  bool Fits(const CEffectInst& inst) const;
  // The GL name each texture draws with this frame.
  void NameTextures(bool animated);
  void DrawInPlace(CEffectInstList& particles, const EmxElementRecord& record);
  void DrawFaces(bool animated) const;

  // Faces in a row with one texture.
  struct FaceRun {
    int slot;
    int first, end;
  };

  std::unique_ptr<gMapMesh> m_mesh;
  std::vector<std::unique_ptr<gTex>> m_textures;  // a face's layer-0 slot indexes them
  std::string m_name;
  int m_cornerCount = 0;                      // 3 x part 0's face count
  std::vector<float> m_texCoords;             // part 0's layer-0 (u, v) per corner
  std::vector<float> m_cornerPositions;       // scratch of the particle being drawn
  std::vector<FaceRun> m_faceRuns;            // the faces with a texture
  std::vector<std::uint32_t> m_textureNames;  // scratch of NameTextures
  std::vector<std::vector<int>> m_slotFaces;  // per texture: its faces
};
