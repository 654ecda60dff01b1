#pragma once
// An element of an effect: the emitter of particles. A template element
// owns the record read from its ".emx" file and is bound to the resource
// that record names. A live layer keeps one prototype per template element
// and emits copies of them; prototypes and emitted elements borrow the
// record and the resource. An emitted element waits for its start delay,
// moves (offset, orbit, attraction and what its layer and effect give it),
// emits bursts of particles through its resource, animates them and frees
// the dead ones; each update of its effect gives every particle its matrix.

#include <cstdint>
#include <memory>

#include "client/core/matrix.h"
#include "client/core/vector3.h"
#include "client/world/effect_emx.h"
#include "client/world/effect_inst.h"

class CEffectBatch;
struct CEffectBudget;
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

  // A prototype or an emitted element of `source` at `position` (in the
  // effect's frame) with the effect's target and the budget of `source`; it
  // emits from then on.
  void InitInstance(const CEffectElement& source, const gVector3& position, const gVector3& target);
  // The budget of the effect the element spawns for (null: no bound of its own).
  void SetBudget(CEffectBudget* budget) { m_budget = budget; }
  // One frame: after the start delay Move, RemoveDead, Spawn, Animate.
  void Update();
  // Every particle's matrix from the effect's matrix W (translation to the
  // origin x orientation) and the inverse orientation.
  void UpdateMatrices(const gMatrix& effectMatrix, const gMatrix& inverseOrientation);
  // Every particle through its resource into the effect pass's batch.
  void Draw(CEffectBatch& batch);
  // Every particle back to its resource and the pool; the list is empty.
  void FreeInstances();
  // Frees the `count` oldest particles, or all there are; how many it freed.
  int FreeOldest(int count);
  // Forgets record and resource (before a live element is deleted).
  void Unlink();
  // A template element: its particles and record freed, resource forgotten.
  void Clear();

  // Moves every particle by d (the effect carries a sustained element's particles).
  void MoveParticles(const gVector3& d);
  void PlaceParticles(const gVector3& p);

  const EmxElementRecord* GetRecord() const { return m_record; }
  CEffectRes* GetResource() const { return m_resource; }
  // Asks the resource, since binding may cut the record's name before ".blk".
  bool HasMeshResource() const;
  bool IsSustained() const { return m_record && m_record->Sustained(); }

  const CEffectInstList& GetParticles() const { return m_particles; }
  int ParticleCount() const { return m_particles.count; }
  const gVector3& GetPosition() const { return m_position; }
  std::uint8_t IsEmitting() const { return m_emitting; }
  void StopEmitting() { m_emitting = 0; }
  float GetLife() const { return m_life; }
  const gVector3& GetDirection() const { return m_direction; }
  float GetSpeed() const { return m_speed; }
  const gVector3& GetBasePosition() const { return m_basePosition; }

  // What the layer gives an emitted element and moves it by.
  void SetMotion(float life, const gVector3& direction, float speed);
  void SetLife(float life) { m_life = life; }
  void SetSpeed(float speed) { m_speed = speed; }
  void SetBasePosition(const gVector3& p) { m_basePosition = p; }

 private:
  void Move();
  void RemoveDead();
  void Spawn();
  // As many of the burst's `count` particles as the budget allows; ends at
  // once when none can come (no resource, the pool full).
  void SpawnBurst(int count);
  // False when the pool is full.
  bool SpawnParticle(int count, int index);
  void Animate();
  void AnimateScale(CEffectInst& p, float age) const;
  void AnimateOpacity(CEffectInst& p) const;
  // The orientation every particle of the element is drawn with.
  gMatrix ElementOrientation(const gMatrix& inverseOrientation) const;

  std::unique_ptr<EmxElementRecord> m_ownedRecord;  // template elements only
  EmxElementRecord* m_record = nullptr;             // owned, or the template's
  CEffectRes* m_resource = nullptr;                 // owned by the resource cache
  CEffectBudget* m_budget = nullptr;                // the live effect's, or none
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
