/*
 * Keeps an intrusive list: the links live in the particles, which it neither allocates nor frees.
 */
#include "client/world/effect_inst.h"

void CEffectInstList::Append(CEffectInst* inst) {
  inst->prev = tail;
  inst->next = nullptr;
  if (tail)
    tail->next = inst;
  else
    head = inst;
  tail = inst;
  ++count;
}

void CEffectInstList::Remove(CEffectInst* inst) {
  if (inst->prev)
    inst->prev->next = inst->next;
  else
    head = inst->next;
  if (inst->next)
    inst->next->prev = inst->prev;
  else
    tail = inst->prev;
  // A loop can remove the particle under its cursor, which then already stands on the next one.
  if (cursor == inst) cursor = inst->next;
  inst->prev = inst->next = nullptr;
  --count;
}

void CEffectInstList::Reset() {
  cursor = head = tail = nullptr;
  count = 0;
}
