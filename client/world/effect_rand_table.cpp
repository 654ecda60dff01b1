/*
 * Serves random numbers from a table filled in advance; until Fill has run, Next hands out zeros.
 */
#include "client/world/effect_rand_table.h"

#include "client/world/effect_service.h"
#include "platform/random.h"

CEffectRandTable::CEffectRandTable() { CEffectServiceRecord<CEffectRandTable>::Enter(this); }

CEffectRandTable::~CEffectRandTable() { CEffectServiceRecord<CEffectRandTable>::Leave(this); }

CEffectRandTable* CEffectRandTable::GetInstance() { return CEffectServiceRecord<CEffectRandTable>::Get(); }

void CEffectRandTable::Fill() {
  for (std::int32_t& value : m_values) value = plat::Rand();
  m_cursor = 0;
}

int CEffectRandTable::Next() {
  const int value = m_values[m_cursor];
  m_cursor = (m_cursor + 1) % kSize;
  return value;
}

void CEffectRandTable::Skip(long long count) {
  // Reducing count first keeps the sum small: from cursor 9,990, a count of 10,025 adds 25 and
  // wraps to 15.
  if (count > 0) m_cursor = static_cast<int>((m_cursor + count % kSize) % kSize);
}
