#pragma once
// A layer of an effect: one stage that emits elements in bursts. A template
// layer owns its record and its elements read from the ".emx" file; live
// layers (the effect runtime) borrow the record.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/vector3.h"
#include "client/world/effect_element.h"
#include "client/world/effect_emx.h"

class gLight;

class CEffectLayer {
 public:
  CEffectLayer();
  virtual ~CEffectLayer();
  CEffectLayer(const CEffectLayer&) = delete;
  CEffectLayer& operator=(const CEffectLayer&) = delete;

  // Gives a template layer its record, all zero, to be read into.
  EmxLayerRecord& AllocRecord();
  // Appends an empty element to a template layer.
  CEffectElement& AddElement();

  const EmxLayerRecord* GetRecord() const { return m_record; }
  const std::vector<std::unique_ptr<CEffectElement>>& GetElements() const { return m_elements; }

 private:
  std::unique_ptr<EmxLayerRecord> m_ownedRecord;  // template layers only
  const EmxLayerRecord* m_record = nullptr;       // owned, or the template's
  // Template: the elements of the file; live: one prototype per template element.
  std::vector<std::unique_ptr<CEffectElement>> m_elements;
  std::vector<std::unique_ptr<CEffectElement>> m_emitted;  // live: in emission order
  gLight* m_light = nullptr;                               // live: the dynamic light, or none
  float m_startDelay = 0;
  std::uint8_t m_emitting = 0;
  float m_burstTimer = 0;  // in burst periods
  std::uint8_t m_burstDone = 0;
  const gVector3* m_effectWorldPosition = nullptr;  // where the light goes
  gVector3 m_position;                              // in the effect's frame
  gVector3 m_target;
  gVector3 m_movedOffset;
};
