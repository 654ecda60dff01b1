#pragma once
// The sample item catalog that the sample data, the sample character script
// and the test servers share: item indices with their meshes, sizes and
// names; the three name tables; and the inventory that the test game server
// sends at world entry (message 126), with an item of every naming rule.

#include <string>
#include <vector>

#include "tools/data_writers/wire_item_writer.h"

namespace data_writers {

struct SampleItem {
  int index;              // the item index (item_begin's argument 0)
  std::string mesh;       // ".cmx" file name in `folder`
  std::string folder;     // "Hero" or the map's "NPC/field"
  std::string animGroup;  // the ".cax" whose bones the mesh is bound to
  int meshKind;           // IT_ value of the mesh line
  int meshClass;          // CT_ value of the mesh line
  int width, height;      // inventory cells
  std::string name;       // the item_name argument: '_' stands for a blank
  int itemType;           // the client item kind of its wire records
  int slotType;           // equipment place, 0 none
};

// Every sample item, by index: 1 money; 2 to 16 the default body parts
// (helm, breast, pants, gloves, boots) of the warrior, the mage and the
// archer; 20 to 30 the weapons and the shield; 40 to 46 potions, ring,
// amulet and scrolls; 60 to 62 the bodies of the map's monster, vendor and
// banker.
const std::vector<SampleItem>& SampleItems();
const SampleItem* FindSampleItem(int index);

// The name tables' plain texts ("magicitem.txt", "rareitem.txt",
// "skillname.txt") and their entries as the client shows them.
std::string MagicNameTable();
std::string RareNameTable();
std::string SkillNameTable();
const std::vector<std::string>& MagicNames();
const std::vector<std::string>& RareNames();
const std::vector<std::string>& SkillNames();

// The sample character's inventory: equipped weapon, armour and ring, and a
// grid of a rare two-handed sword, a shield with an attack penalty, potion
// stacks, a return scroll, skill scrolls with and without a skill, money,
// magic money, a second ring and gloves. Handles from 1001.
std::vector<WireItem> SampleInventory();

}  // namespace data_writers
