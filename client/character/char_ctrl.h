#pragma once
// The character manager. Home: the tables and lookups, the creation of
// characters from their records (handle, class, position and the stand
// pose; no meshes, animations or attachments), the cell refresh and the
// clearing of the world; Update and Draw do nothing yet.

#include <array>
#include <cstddef>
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
  // The 20-byte ground-item record as the server sends it (108, 171).
  using GroundItemRecord = std::array<std::uint8_t, 20>;
  // One item lying on the ground.
  struct GroundItem {
    std::array<std::uint8_t, 20> record{};  // the ground-item record as received; its handle first
    const gCharItem* item = nullptr;        // the template of its item index
    float x = 0, y = 0, z = 0;
    float groundHeight = 0;
    std::int32_t state = 0;     // 2 lying on the ground; 0 just dropped, rising; 1 falling
    std::uint32_t created = 0;  // frame time stamp in ms
  };
  // An inclusive rectangle of tiles (100 world units a tile).
  struct TileRect {
    std::uint16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Holds(float x, float z) const;
  };
  // The cell refresh's drop lists, owned by its caller.
  using CharDropList = std::vector<std::unique_ptr<gCharInst>>;
  using GroundItemDropList = std::vector<std::unique_ptr<GroundItem>>;

  gCharCtrl();
  virtual ~gCharCtrl() = default;
  static gCharCtrl& GetInstance();

  // Start-up; returns 1.
  int Init();
  void Draw();
  void Update();
  // Leaving the world: deletes every character and ground item, and the
  // item templates, meshes and animation sets whose global flag is 0; the
  // others keep their order.
  void ClearLocal();
  // Shutdown: deletes everything in every table.
  void Clear();

  // Null when the table holds no such entry.
  gCharInst* FindChar(std::uint32_t handle) const;
  // The first player, in handle order, whose record's name equals `name`
  // without regard to letter case; monsters are never found. Null for none.
  gCharInst* FindCharByName(const std::string& name) const;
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

  // Create a character from a copy of the record unless its handle (the
  // record's first u32) is known already; return 1.
  int AddPlayer(const gCharInst::PlayerRecord& record);
  int AddNpc(const gCharInst::NpcRecord& record);

  // The cell refresh. Moves every character in the rectangle but the
  // player's own and the dying into `drops`; its new size.
  std::size_t DetachCharsInRect(const TileRect& rect, CharDropList& drops);
  // Takes the character of the record's handle back from `drops`, or
  // creates it (dead when the record's state byte is 1). Return 1.
  int RefreshPlayer(const gCharInst::PlayerRecord& record, CharDropList& drops);
  int RefreshNpc(const gCharInst::NpcRecord& record, CharDropList& drops);
  // Moves every ground item in the rectangle into `drops`; its new size.
  std::size_t DetachGroundItemsInRect(const TileRect& rect, GroundItemDropList& drops);
  // Takes the item of the record's handle back from `drops`, or makes it
  // lying on the ground at the record's x and z. Returns 1.
  int RefreshGroundItem(const GroundItemRecord& record, GroundItemDropList& drops);

  std::map<std::int32_t, std::unique_ptr<gCharInst>> m_chars;          // by server handle
  std::map<std::int32_t, std::unique_ptr<GroundItem>> m_groundItems;   // by handle
  std::vector<std::unique_ptr<gCharAnimSet>> m_animSets;               // in load order
  std::vector<std::unique_ptr<gCharMesh>> m_meshes;                    // in load order
  std::map<int, std::unique_ptr<gCharItem>> m_charItems;               // by item index
  std::map<int, std::unique_ptr<gCharSkill>> m_skills;                 // by skill id
};
