#pragma once
// One effect. A template is read from an ".emx" file and owns its header,
// its layers and their records; it never runs. A live effect is built from
// a template: it borrows the header and records, has its own layers, moves
// from its spawn position towards its target (straight, homing, for a fixed
// time or not at all), carries a 3-D sound and stops emitting when it
// arrives, when its time runs out or when it is stopped. It works in its own
// frame whose origin is the spawn position; with the header's orient flag
// that frame is turned so that its +z axis points at the target.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/vector3.h"
#include "client/world/effect_budget.h"
#include "client/world/effect_emx.h"
#include "client/world/effect_layer.h"

class CEffectBatch;
class gArchiveMem;
class gSoundInst;

class CEffect {
 public:
  // (2 x homing weight) squared is cut to this.
  static constexpr float kMaxHomingFactor = 1000.0f;
  // A homing effect arrives only within this distance of its target.
  static constexpr float kHomingArrival = 200.0f;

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

  // This live effect from the template, spawned at `position` towards
  // `target` (the header's reverse flag and offsets apply to these copies).
  // A template without header gives an effect that has already ended.
  void InitInstance(const CEffect& source, gVector3 position, gVector3 target);
  // One frame while enabled: motion, layers, sound, particle matrices.
  void Update();
  // Every layer, while enabled, into the effect pass's batch (the
  // controller sets the additive state and flushes the batch).
  void Draw(CEffectBatch& batch);
  // Every layer drawn now, through a batch of its own.
  void Draw();
  // Every layer and the effect stop emitting; emitters already out finish.
  void StopEmitting();
  // Stops a looping sound; forgets the sound in every case.
  void StopSound();
  // With the header's movable flag: the emitters (and a sustained element's
  // particles) to the new position, unless the particles stay.
  void MoveTo(const gVector3& position);
  // A live effect: header forgotten, layers with their emitters and particles deleted.
  void DeleteLayers();

  // The weight of the target in the homing blend: (2 x weight) squared, at most kMaxHomingFactor.
  static float HomingFactor(float weight);

  const EmxHeader* GetHeader() const { return m_header; }
  const std::vector<std::unique_ptr<CEffectLayer>>& GetLayers() const { return m_layers; }
  int GetFollowUpIndex() const { return m_followUpIndex; }
  void SetFollowUpIndex(int index) { m_followUpIndex = index; }
  int IsEnabled() const { return m_enabled; }
  void SetEnabled(int enabled) { m_enabled = enabled; }
  std::uint8_t IsEmitting() const { return m_emitting; }
  float GetLife() const { return m_life; }
  const gVector3& GetPosition() const { return m_position; }
  const gVector3& GetDirection() const { return m_direction; }
  const gVector3& GetOrigin() const { return m_origin; }
  const gVector3& GetTarget() const { return m_target; }
  const gVector3& GetWorldPosition() const { return m_worldPosition; }
  const gMatrix& GetOrientation() const { return m_orientation; }
  const gSoundInst* GetSound() const { return m_sound; }
  // A point of the effect's frame in world coordinates.
  gVector3 ToWorld(const gVector3& local) const;

  // The particles and emitters the effect holds, counted against its
  // shares of the controller's (alone, an effect holds at most
  // kMaxParticles and kMaxEmitters).
  CEffectBudget& Budget() { return m_budget; }
  // Counts the particles and emitters the layers hold into the budget
  // (before each update).
  void CountHeld();
  // Deletes emitters, each layer's oldest first, and then frees particles,
  // each emitter's oldest first, until the effect holds no more than its shares.
  void KeepWithinShares();

 private:
  void ReadLayer(gArchiveMem& in);
  void SetupDirection(const gVector3& from, const gVector3& to);
  void Orient(const gVector3& from, const gVector3& to);
  void UpdateMotion();
  void Fly(float dt);
  void Home(float step);
  // Strictly beyond the plane through the target.
  bool IsPastTarget() const;
  void MoveBy(const gVector3& d);
  void UpdateWorldPosition();
  void UpdateLayers();
  void StartSound();
  void UpdateSound();
  void UpdateElementMatrices();

  std::unique_ptr<EmxHeader> m_ownedHeader;  // templates only
  const EmxHeader* m_header = nullptr;       // owned, or the template's
  std::vector<std::unique_ptr<CEffectLayer>> m_layers;
  CEffectBudget m_budget;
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
