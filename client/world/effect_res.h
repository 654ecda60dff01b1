#pragma once
// What every effect resource (texture, mesh, lighting strip) offers the
// elements that draw their particles through it. Resources are loaded once
// by the resource cache and shared by every element that names the file.

#include <string>

#include "client/world/effect_emx.h"
#include "client/world/effect_inst.h"

class CEffectBatch;

class CEffectRes {
 public:
  enum class Kind { kTexture, kMesh, kLighting };

  virtual ~CEffectRes() = default;
  CEffectRes(const CEffectRes&) = delete;
  CEffectRes& operator=(const CEffectRes&) = delete;

  // The name the cache finds the resource by; empty, never null.
  virtual const std::string& GetName() const = 0;
  // Frees everything the resource loaded.
  virtual void Release() = 0;
  // Reads the file from the current folder.
  virtual void Load(const std::string& fileName) = 0;
  // Per-frame resource animation of every particle of an element.
  virtual void UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) = 0;
  // Every particle of an element into the effect pass's batch (or drawn
  // in its place, flushing the batch first, where its order shows).
  virtual void GatherInstances(CEffectInstList& particles, const EmxElementRecord& record, CEffectBatch& batch) = 0;
  // Every particle of an element drawn now, inside the effect pass's state.
  void DrawInstances(CEffectInstList& particles, const EmxElementRecord& record);
  // Frees the particle's buffers and returns its slot to the pool.
  virtual void FreeInstance(CEffectInst* inst) = 0;
  // A new particle: a pool slot with the resource's buffers prepared.
  virtual CEffectInst* CreateInstance(const EmxElementRecord& record) = 0;

  Kind GetKind() const { return m_kind; }

 protected:
  explicit CEffectRes(Kind kind) : m_kind(kind) {}

  // A cleared slot of the process-wide particle pool; null without a pool.
  static CEffectInst* AllocSlot();
  // Frees the particle's three buffers and returns its slot to the pool.
  static void FreeSlot(CEffectInst* inst);
  // The element colour for particles that take it (resource colour off and
  // use colour on), white otherwise.
  static gVector3 ParticleTint(const EmxElementRecord& record);

 private:
  Kind m_kind;
};
