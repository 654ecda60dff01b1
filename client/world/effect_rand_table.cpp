#include "client/world/effect_rand_table.h"

#include "platform/random.h"

namespace {
CEffectRandTable* g_randTable = nullptr;
}

CEffectRandTable::CEffectRandTable() {
  if (!g_randTable) g_randTable = this;
}

CEffectRandTable::~CEffectRandTable() {
  if (g_randTable == this) g_randTable = nullptr;
}

CEffectRandTable* CEffectRandTable::GetInstance() { return g_randTable; }

void CEffectRandTable::Fill() {
  for (std::int32_t& value : m_values) value = plat::Rand();
  m_cursor = 0;
}

int CEffectRandTable::Next() {
  const int value = m_values[m_cursor];
  m_cursor = (m_cursor + 1) % kSize;
  return value;
}
