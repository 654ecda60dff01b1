#pragma once
// The item template: what the client knows of an item index before the
// server says anything about a particular item (its mesh, its size in
// inventory cells, its base name, its shadow and the effects at bones of its
// mesh). It also composes the display names of concrete items from the base
// name and three name tables that name magic items, rare items and skills.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/world/sfx_simple.h"

class gCharMesh;
struct gWireItem;

// The protocol's 20-byte ground-item record.
struct gGroundItemRecord {
  std::uint32_t handle;
  std::uint16_t itemIndex;
  std::uint16_t itemType;  // the client item kind
  std::uint8_t nameKind;
  std::uint8_t unused9;
  std::uint16_t nameIdx;
  std::uint16_t value;
  std::uint16_t x;
  std::uint16_t z;
  std::uint16_t count;
};
static_assert(sizeof(gGroundItemRecord) == 20);
static_assert(offsetof(gGroundItemRecord, nameKind) == 8 && offsetof(gGroundItemRecord, nameIdx) == 10);
static_assert(offsetof(gGroundItemRecord, x) == 14 && offsetof(gGroundItemRecord, count) == 18);

class gCharItem {
 public:
  // The name tables, from the files "magicitem", "rareitem" and "skillname".
  enum NameTable { kMagicNames, kRareNames, kSkillNames, kNameTableCount };

  gCharItem() = default;
  virtual ~gCharItem() = default;
  gCharItem(const gCharItem&) = delete;
  gCharItem& operator=(const gCharItem&) = delete;

  // Writes the item's display name, terminated, into `out` (kItemNameBytes
  // bytes); a longer name is cut on a character boundary. The name tables
  // that are still empty are read first, from the data root. Returns 1, or
  // 0 with an empty name for an item index without a template.
  static int NameFromTable(char* out, const gWireItem& wire);
  // The same for an item lying on the ground.
  static void NameFromShort(char* out, const gGroundItemRecord& record);
  // Reads "<base>.csc" deciphered with the script pass phrase, or when it is
  // missing "<base>.txt", from the current folder: tokens (split at blanks,
  // line breaks, tabs and double quotes) index, name, index, name ... with
  // the indices counting 0, 1, 2 and '_' in a name standing for a blank.
  // Fatal: no file, a ".csc" that does not decipher ("[E1044]"), or an index
  // out of sequence. The table's entries are appended.
  static void LoadNameTable(std::vector<std::string>& table, const std::string& baseName);
  // The process-wide table, living from its first use until the end.
  static std::vector<std::string>& Names(NameTable table);
  // Empties the name tables, as at load.
  static void ResetForTest();
  // The display name by the composition rules, before any cut; an index
  // past its table's end gives the base name.
  static std::string ComposeName(const std::string& base, const gWireItem& wire);

  // The hand-tip bone of its mesh's animation group that the item hangs on
  // whole when held, `oneHandsBefore` warrior one-hand weapons being
  // attached before it; -1 for a part posed by its own bones.
  int WeaponBone(int oneHandsBefore) const;
  // A warrior's one-hand weapon: the next one hangs on the other hand.
  bool IsOneHand() const;

  int itemIndex = -1;
  std::uint32_t global = 0;   // 1 from "global.csc", 0 from "local.csc"
  gCharMesh* mesh = nullptr;  // owned by the character manager's mesh list
  std::string displayName;    // the base name
  std::uint8_t width = 0;     // inventory cells
  std::uint8_t height = 0;
  int env[4] = {-1, -1, -1, -1};
  int shadow = 1;  // 1: the mesh casts a ground shadow
  int attach = -1;
  std::vector<std::unique_ptr<gCharBoneFX>> boneEffects;  // in script order
};
