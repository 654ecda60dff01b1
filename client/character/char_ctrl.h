#pragma once
// The character manager. Home: the tables and lookups that the delayed
// events and the character scripts use (characters, ground items, animation
// sets, meshes, item templates, skills); tests fill the tables. Characters
// are not created from records yet.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"

class gCharCtrl {
 public:
  // One item lying on the ground.
  struct GroundItem {
    std::array<std::uint8_t, 20> record{};  // the ground-item record as received; its handle first
    const gCharItem* item = nullptr;        // the template of its item index
    float x = 0, y = 0, z = 0;
    float groundHeight = 0;
    std::int32_t state = 0;     // 2 lying on the ground; 0 just dropped, rising; 1 falling
    std::uint32_t created = 0;  // frame time stamp in ms
  };

  gCharCtrl();
  virtual ~gCharCtrl() = default;
  static gCharCtrl& GetInstance();

  // Null when the table holds no such entry.
  gCharInst* FindChar(std::uint32_t handle) const;
  // The template of an item index, or null.
  gCharItem* FindCharItem(int itemIndex) const;
  // The skill table entry of a skill id, or null.
  gCharSkill* FindSkill(int skillId) const;
  // The mesh whose file name is exactly `name`, or null.
  gCharMesh* FindMesh(const std::string& name) const;
  // The bone's index in the first set of the animation group (the ".cax"
  // file name it was read from), or -1 without such a set or bone.
  int FindAnimElement(const std::string& group, const std::string& bone) const;
  // Appends every set of the group, in table order; returns the list's size.
  int CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const;

  std::map<std::int32_t, std::unique_ptr<gCharInst>> m_chars;          // by server handle
  std::map<std::int32_t, std::unique_ptr<GroundItem>> m_groundItems;   // by handle
  std::vector<std::unique_ptr<gCharAnimSet>> m_animSets;               // in load order
  std::vector<std::unique_ptr<gCharMesh>> m_meshes;                    // in load order
  std::map<int, std::unique_ptr<gCharItem>> m_charItems;               // by item index
  std::map<int, std::unique_ptr<gCharSkill>> m_skills;                 // by skill id
};
