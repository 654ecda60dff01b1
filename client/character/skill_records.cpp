/*
 * Pairs a list in arrival order with a map from handle to list iterator, which stays valid while
 * other records are added or removed.
 */
#include "client/character/skill_records.h"

gSkillRecord* gSkillRecords::Find(std::uint32_t skillHandle) const {
  const auto it = m_byHandle.find(skillHandle);
  return it == m_byHandle.end() ? nullptr : it->second->get();
}

void gSkillRecords::push_back(std::unique_ptr<gSkillRecord> record) {
  const std::uint32_t handle = record->SkillHandle();
  m_records.push_back(std::move(record));
  // A repeated handle now finds the newer record; the older one stays in the list.
  m_byHandle[handle] = std::prev(m_records.end());
}

std::unique_ptr<gSkillRecord> gSkillRecords::Take(std::uint32_t skillHandle) {
  const auto it = m_byHandle.find(skillHandle);
  if (it == m_byHandle.end()) return nullptr;
  std::unique_ptr<gSkillRecord> taken = std::move(*it->second);
  m_records.erase(it->second);
  m_byHandle.erase(it);
  return taken;
}

void gSkillRecords::clear() {
  m_records.clear();
  m_byHandle.clear();
}
