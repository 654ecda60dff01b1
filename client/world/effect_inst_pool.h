#pragma once
// The pool whose fixed slots hold every particle of every effect: blocks of
// 10,000 slots, first fit over the blocks in creation order. A block is
// added when the pool runs short, up to kMaxBlocks, and the last one
// dropped when it is empty and the others hold enough free slots.

#include <memory>
#include <vector>

#include "client/world/effect_inst.h"

class CEffectInstPool {
 public:
  static constexpr int kBlockSlots = 10000;
  // The live effects' budget together (effect_budget.h: twenty-five times
  // the busiest scene of the sample world, under 400 live in the fight by
  // the start) and the reserve the growth keeps.
  static constexpr int kMaxBlocks = 2;

  // Records itself as the process-wide pool when none is recorded.
  CEffectInstPool();
  virtual ~CEffectInstPool();
  // The recorded pool, or null.
  static CEffectInstPool* GetInstance();

  // No particles, one empty block.
  void Init();
  void AddBlock();
  // Drops the last block when it holds no particle.
  void DropEmptyBlock();
  // The first free slot, cleared and marked in use; null when every block
  // of kMaxBlocks is full.
  CEffectInst* Alloc();
  // Returns a slot; one that lies in no block or is not in use changes nothing.
  void Free(CEffectInst* inst);
  // Frees every block (and the buffers their slots still hold).
  void FreeAll();

  int BlockCount() const { return static_cast<int>(m_blocks.size()); }
  int LiveCount() const { return m_liveCount; }

 private:
  struct Block;

  int FreeSlots() const { return BlockCount() * kBlockSlots - m_liveCount; }
  CEffectInst* Take(Block& block);

  std::vector<std::unique_ptr<Block>> m_blocks;
  int m_liveCount = 0;
};
