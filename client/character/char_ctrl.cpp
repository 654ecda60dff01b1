#include "client/character/char_ctrl.h"

namespace {

constexpr std::size_t kReservedAnimSets = 256;

template <typename Table>
typename Table::mapped_type::pointer FindIn(const Table& table, typename Table::key_type key) {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second.get();
}

}  // namespace

gCharCtrl::gCharCtrl() { m_animSets.reserve(kReservedAnimSets); }

gCharCtrl& gCharCtrl::GetInstance() {
  static gCharCtrl ctrl;
  return ctrl;
}

gCharInst* gCharCtrl::FindChar(std::uint32_t handle) const {
  return FindIn(m_chars, static_cast<std::int32_t>(handle));
}

gCharItem* gCharCtrl::FindCharItem(int itemIndex) const { return FindIn(m_charItems, itemIndex); }

gCharSkill* gCharCtrl::FindSkill(int skillId) const { return FindIn(m_skills, skillId); }

gCharMesh* gCharCtrl::FindMesh(const std::string& name) const {
  for (const std::unique_ptr<gCharMesh>& mesh : m_meshes)
    if (mesh->fileName == name) return mesh.get();
  return nullptr;
}

int gCharCtrl::FindAnimElement(const std::string& group, const std::string& bone) const {
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) return set->FindBone(bone);
  return -1;
}

int gCharCtrl::CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const {
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) list.push_back(set.get());
  return static_cast<int>(list.size());
}
