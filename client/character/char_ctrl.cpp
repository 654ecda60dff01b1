#include "client/character/char_ctrl.h"

namespace {

template <typename Table>
auto Find(const Table& table, std::int32_t key) -> typename Table::mapped_type::pointer {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second.get();
}

}  // namespace

gCharCtrl& gCharCtrl::GetInstance() {
  static gCharCtrl ctrl;
  return ctrl;
}

gCharInst* gCharCtrl::FindChar(std::uint32_t handle) const { return Find(m_chars, static_cast<std::int32_t>(handle)); }
gCharItem* gCharCtrl::FindCharItem(std::int32_t itemIndex) const { return Find(m_items, itemIndex); }
gCharSkill* gCharCtrl::FindSkill(std::int32_t skillId) const { return Find(m_skills, skillId); }
