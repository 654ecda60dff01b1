#include "client/world/effect_layer.h"

CEffectLayer::CEffectLayer() = default;
CEffectLayer::~CEffectLayer() = default;

EmxLayerRecord& CEffectLayer::AllocRecord() {
  m_ownedRecord = std::make_unique<EmxLayerRecord>();
  m_record = m_ownedRecord.get();
  return *m_ownedRecord;
}

CEffectElement& CEffectLayer::AddElement() {
  m_elements.push_back(std::make_unique<CEffectElement>());
  return *m_elements.back();
}
