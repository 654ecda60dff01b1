#include "client/world/effect_inst_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "client/world/effect_service.h"

namespace {

// Live counts (modulo a block) above which the pool grows and below which it
// shrinks, and the free slots it keeps in reserve.
constexpr int kGrowAbove = 9000;
constexpr int kShrinkBelow = 6000;
constexpr int kReserve = 1000;

}  // namespace

struct CEffectInstPool::Block {
  CEffectInst slots[kBlockSlots];
  std::uint8_t inUse[kBlockSlots] = {};
  std::uint32_t liveCount = 0;
  int firstFree = 0;  // no free slot lies below it
};

CEffectInstPool::CEffectInstPool() { CEffectServiceRecord<CEffectInstPool>::Enter(this); }

CEffectInstPool::~CEffectInstPool() { CEffectServiceRecord<CEffectInstPool>::Leave(this); }

CEffectInstPool* CEffectInstPool::GetInstance() { return CEffectServiceRecord<CEffectInstPool>::Get(); }

void CEffectInstPool::Init() {
  FreeAll();
  AddBlock();
}

void CEffectInstPool::AddBlock() { m_blocks.push_back(std::make_unique<Block>()); }

void CEffectInstPool::DropEmptyBlock() {
  if (!m_blocks.empty() && m_blocks.back()->liveCount == 0) m_blocks.pop_back();
}

CEffectInst* CEffectInstPool::Alloc() {
  const int used = m_liveCount % kBlockSlots;
  if (used > kGrowAbove && FreeSlots() < kReserve && BlockCount() < kMaxBlocks) AddBlock();
  // Only while the other blocks keep the reserve: with a full first block
  // and an empty second the count modulo a block reads 0.
  if (used < kShrinkBelow && BlockCount() >= 2 && FreeSlots() - kBlockSlots >= kReserve) DropEmptyBlock();
  if (FreeSlots() == 0 && BlockCount() < kMaxBlocks) AddBlock();  // also after FreeAll
  for (const std::unique_ptr<Block>& block : m_blocks) {
    if (block->liveCount < static_cast<std::uint32_t>(kBlockSlots)) return Take(*block);
  }
  return nullptr;  // full
}

CEffectInst* CEffectInstPool::Take(Block& block) {
  const std::uint8_t* start = block.inUse + block.firstFree;
  const void* hit = std::memchr(start, 0, static_cast<std::size_t>(kBlockSlots - block.firstFree));
  const int index = static_cast<int>(static_cast<const std::uint8_t*>(hit) - block.inUse);
  block.inUse[index] = 1;
  block.firstFree = index + 1;
  ++block.liveCount;
  ++m_liveCount;
  CEffectInst& slot = block.slots[index];
  slot = CEffectInst();
  return &slot;
}

void CEffectInstPool::Free(CEffectInst* inst) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(inst);
  for (const std::unique_ptr<Block>& block : m_blocks) {
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block->slots);
    if (address < first || address - first >= sizeof block->slots) continue;
    if ((address - first) % sizeof(CEffectInst) != 0) return;
    const std::size_t index = (address - first) / sizeof(CEffectInst);
    if (!block->inUse[index]) return;
    block->inUse[index] = 0;
    block->firstFree = std::min(block->firstFree, static_cast<int>(index));
    --block->liveCount;
    --m_liveCount;
    return;
  }
}

void CEffectInstPool::FreeAll() {
  m_blocks.clear();
  m_liveCount = 0;
}
