#pragma once
// The character manager. Home: only the tables and lookups that the delayed
// events use (characters, item templates, skills, ground items); tests fill
// the tables. Characters are not created from records yet.

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_skill.h"

class gCharCtrl {
 public:
  // One item lying on the ground.
  struct GroundItem {
    std::array<std::uint8_t, 20> record{};  // the ground-item record as received; its handle first
    const gCharItem* item = nullptr;        // the template of its item index
    float x = 0, y = 0, z = 0;
    float groundHeight = 0;
    std::int32_t state = 0;  // 2 lying on the ground; 0 just dropped, rising; 1 falling
    std::uint32_t created = 0;  // frame time stamp in ms
  };

  virtual ~gCharCtrl() = default;
  static gCharCtrl& GetInstance();

  // Null when the table holds no such entry.
  gCharInst* FindChar(std::uint32_t handle) const;
  gCharItem* FindCharItem(std::int32_t itemIndex) const;
  gCharSkill* FindSkill(std::int32_t skillId) const;

  std::map<std::int32_t, std::unique_ptr<gCharInst>> m_chars;  // by server handle
  std::map<std::int32_t, std::unique_ptr<gCharItem>> m_items;  // item templates by item index
  std::map<std::int32_t, std::unique_ptr<gCharSkill>> m_skills;  // by skill id
  std::map<std::int32_t, std::unique_ptr<GroundItem>> m_groundItems;  // by handle
};
