#pragma once
// An element of an effect: the emitter of particles. A template element
// owns the record read from its ".emx" file and is bound to the resource
// that record names; live elements (the effect runtime) borrow both.

#include <cstdint>
#include <memory>

#include "client/core/vector3.h"
#include "client/world/effect_emx.h"
#include "client/world/effect_inst.h"

class CEffectRes;

class CEffectElement {
 public:
  // At most this many characters of the resource's name go back into the
  // record when the element is bound.
  static constexpr std::size_t kBoundNameLimit = 32;

  CEffectElement();
  virtual ~CEffectElement();
  CEffectElement(const CEffectElement&) = delete;
  CEffectElement& operator=(const CEffectElement&) = delete;

  // Gives a template element its record, all zero, to be read into.
  EmxElementRecord& AllocRecord();
  // Keeps the resource (null: none) and writes its name, cut to
  // kBoundNameLimit characters, into the record's resource file field.
  void BindResource(CEffectRes* resource);

  const EmxElementRecord* GetRecord() const { return m_record; }
  CEffectRes* GetResource() const { return m_resource; }
  // Asks the resource, since binding may cut the record's name before ".blk".
  bool HasMeshResource() const;

 private:
  std::unique_ptr<EmxElementRecord> m_ownedRecord;  // template elements only
  EmxElementRecord* m_record = nullptr;             // owned, or the template's
  CEffectRes* m_resource = nullptr;                 // owned by the resource cache
  CEffectInstList m_particles;
  gVector3 m_position;          // in the effect's frame
  gVector3 m_previousPosition;  // of the previous update
  gVector3 m_attractionDrift;
  gVector3 m_orbitOffset;
  gVector3 m_target;
  float m_orbitAngle = 0;  // degrees
  float m_startDelay = 0;
  float m_burstTimer = 0;  // in burst periods
  std::uint8_t m_emitting = 0;
  std::uint8_t m_burstDone = 0;
  float m_life = 0;
  gVector3 m_basePosition;
  gVector3 m_direction;
  float m_speed = 0;
};
