#pragma once
// A layer of an effect: one stage that, after its start delay, emits
// emitters (copies of its elements) burst after burst on a line, a ring or
// a rolled ring around the layer position, moves them along their
// direction and under gravity, and may light the world around the effect
// with a dynamic light. A template layer owns its record and its elements
// read from the ".emx" file; a live layer borrows the record and keeps one
// prototype per template element.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/vector3.h"
#include "client/world/effect_element.h"
#include "client/world/effect_emx.h"

class CEffectBatch;
class gLight;
struct EffectBurstMember;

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

  // A live layer of `source` for an effect: the light follows the effect's
  // world position, the budget bounds its emitters and their particles
  // (both pointers, when not null, must outlive the layer), and the target
  // is the effect's.
  void InitInstance(const CEffectLayer& source, const gVector3* effectWorldPosition, const gVector3& target,
                    CEffectBudget* budget = nullptr);
  // One frame: after the start delay Emit, ExpireEmitters, MoveEmitters, UpdateEmitters.
  void Update();
  // Every emitter's particles into the effect pass's batch.
  void Draw(CEffectBatch& batch);
  // A live layer: particles back to the pool, emitters and prototypes
  // deleted, light removed, record forgotten.
  void Teardown();
  // Deletes the `count` oldest emitters with their particles, or all there
  // are; how many it deleted.
  int DropOldestEmitters(int count);
  // A template layer: its elements and their records deleted, record freed.
  void ClearElements();

  void StopEmitting() { m_emitting = 0; }
  // The effect's motion step: the layer position follows it.
  void AddMovedOffset(const gVector3& d) { m_movedOffset += d; }
  void UpdateMatrices(const gMatrix& effectMatrix, const gMatrix& inverseOrientation);

  const EmxLayerRecord* GetRecord() const { return m_record; }
  const std::vector<std::unique_ptr<CEffectElement>>& GetElements() const { return m_elements; }
  const std::vector<std::unique_ptr<CEffectElement>>& GetEmitted() const { return m_emitted; }
  std::uint8_t IsEmitting() const { return m_emitting; }
  const gLight* GetLight() const { return m_light; }
  const gVector3& GetPosition() const { return m_position; }

 private:
  void Emit();
  // As many of the burst's emitters as the budget allows, in member order.
  void EmitBurst();
  void AddEmitter(const CEffectElement& prototype, const EffectBurstMember& at, float speed);
  void ExpireEmitters();
  void MoveEmitters();
  void UpdateLight();
  void UpdateEmitters();
  // A speed drawn between the record's minimum and maximum.
  float RandomInRange() const;
  gVector3 LayerPosition() const;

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
  CEffectBudget* m_budget = nullptr;                // the live effect's, or none
  gVector3 m_position;                              // in the effect's frame
  gVector3 m_target;
  gVector3 m_movedOffset;
};
