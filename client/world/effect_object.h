#pragma once
// One effect. A template is read from an ".emx" file and owns its header,
// its layers and their records; live effects (the effect runtime) are built
// from a template and borrow them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/vector3.h"
#include "client/world/effect_emx.h"
#include "client/world/effect_layer.h"

class gArchiveMem;
class gSoundInst;

class CEffect {
 public:
  CEffect();
  virtual ~CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  // Reads a template from the file in the current folder, binding each
  // element to its resource through the resource cache. 1 when the file was
  // read as version 29. 0 otherwise: a file that cannot be read or holds no
  // whole header leaves the effect without header (no template); another
  // version keeps the header as read, without layers.
  int LoadEmx(const std::string& fileName);
  // Appends an empty layer to a template.
  CEffectLayer& AddLayer();
  // Deletes a template's layers with their elements and records, and its header.
  void ClearLayers();

  const EmxHeader* GetHeader() const { return m_header; }
  const std::vector<std::unique_ptr<CEffectLayer>>& GetLayers() const { return m_layers; }

 private:
  void ReadLayer(gArchiveMem& in);

  std::unique_ptr<EmxHeader> m_ownedHeader;  // templates only
  const EmxHeader* m_header = nullptr;       // owned, or the template's
  std::vector<std::unique_ptr<CEffectLayer>> m_layers;
  gSoundInst* m_sound = nullptr;  // the playing 3-D sound, or none
  int m_followUpIndex = -1;       // template index, -1: none
  int m_enabled = 0;
  std::uint8_t m_emitting = 0;
  gVector3 m_position;  // of the head, in the effect's frame when oriented
  gVector3 m_direction;
  gVector3 m_origin;  // spawn position, world coordinates
  gVector3 m_target;
  gVector3 m_worldPosition;
  gMatrix m_orientation;
  float m_life = 0;
  gVector3 m_stopNormal;  // plane through the target
  float m_stopDistance = 0;
  float m_homingWeight = 0;
};
