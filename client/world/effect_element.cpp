#include "client/world/effect_element.h"

#include "client/world/effect_res.h"

CEffectElement::CEffectElement() = default;
CEffectElement::~CEffectElement() = default;

EmxElementRecord& CEffectElement::AllocRecord() {
  m_ownedRecord = std::make_unique<EmxElementRecord>();
  m_record = m_ownedRecord.get();
  return *m_record;
}

void CEffectElement::BindResource(CEffectRes* resource) {
  m_resource = resource;
  if (resource && m_record) m_record->SetResourceFile(resource->GetName(), kBoundNameLimit);
}

bool CEffectElement::HasMeshResource() const {
  return m_resource && m_resource->GetKind() == CEffectRes::Kind::kMesh;
}
