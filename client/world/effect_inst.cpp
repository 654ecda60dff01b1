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
