#pragma once
// The effect resource of a ".bmx" texture: every particle is a textured
// quad of 20 x 20 units placed by its draw matrix, optionally running the
// texture's frames once over the particle's life.

#include <memory>
#include <string>

#include "client/core/tex.h"
#include "client/world/effect_res.h"

class CEffectResTexture : public CEffectRes {
 public:
  CEffectResTexture();
  ~CEffectResTexture() override;

  // The file name given to Load, whatever path opened it.
  const std::string& GetName() const override { return m_name; }
  void Release() override;
  // A missing or malformed file is fatal (gTex::Load).
  void Load(const std::string& fileName) override;
  // With resource animation on, a living particle shows the frame its age
  // has reached; one at life 0 or below keeps its last.
  void UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) override;
  void GatherInstances(CEffectInstList& particles, const EmxElementRecord& record, CEffectBatch& batch) override;
  void FreeInstance(CEffectInst* inst) override { FreeSlot(inst); }
  // A pool slot; a texture particle has no buffers of its own.
  CEffectInst* CreateInstance(const EmxElementRecord&) override { return AllocSlot(); }

  const gTex* GetTexture() const { return m_texture.get(); }

 private:
  std::unique_ptr<gTex> m_texture;
  std::string m_name;
};
