#pragma once
// The character manager. Home: the content tables that the character
// scripts fill (animation sets, meshes, item templates, skills) with their
// lookups; characters and ground items come with the characters in the world.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"

class gCharCtrl {
 public:
  gCharCtrl();
  virtual ~gCharCtrl() = default;
  static gCharCtrl& GetInstance();

  // The template of an item index, or null.
  gCharItem* FindCharItem(int itemIndex) const;
  // The mesh whose file name is exactly `name`, or null.
  gCharMesh* FindMesh(const std::string& name) const;
  // The bone's index in the first set of the animation group (the ".cax"
  // file name it was read from), or -1 without such a set or bone.
  int FindAnimElement(const std::string& group, const std::string& bone) const;
  // Appends every set of the group, in table order; returns the list's size.
  int CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const;
  // The skill table entry of a skill id, or null.
  gCharSkill* FindSkill(int skillId) const;

  std::vector<std::unique_ptr<gCharAnimSet>> m_animSets;  // in load order
  std::vector<std::unique_ptr<gCharMesh>> m_meshes;       // in load order
  std::map<int, std::unique_ptr<gCharItem>> m_charItems;  // by item index
  std::map<int, std::unique_ptr<gCharSkill>> m_skills;    // by skill id
};
