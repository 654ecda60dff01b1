/*
 * Shared helpers of the effect resources: taking and returning particle slots, the tint, and
 * drawing through a temporary batch.
 */
#include "client/world/effect_res.h"

#include "client/world/effect_batch.h"
#include "client/world/effect_inst_pool.h"

CEffectInst* CEffectRes::AllocSlot() {
  CEffectInstPool* pool = CEffectInstPool::GetInstance();
  return pool ? pool->Alloc() : nullptr;
}

void CEffectRes::FreeSlot(CEffectInst* inst) {
  if (!inst) return;
  // Swapping with an empty vector gives the memory back, which clear would not. It comes before
  // Free, after which the slot belongs to the pool.
  std::vector<float>().swap(inst->colours);
  std::vector<float>().swap(inst->texCoords);
  std::vector<float>().swap(inst->vertices);
  if (CEffectInstPool* pool = CEffectInstPool::GetInstance()) pool->Free(inst);
}

gVector3 CEffectRes::ParticleTint(const EmxElementRecord& record) {
  return !record.ResourceColour() && record.UseColour() ? record.Colour() : gVector3(1, 1, 1);
}

void CEffectRes::DrawInstances(CEffectInstList& particles, const EmxElementRecord& record) {
  CEffectBatch batch;
  GatherInstances(particles, record, batch);
  batch.Flush();
}
