/*
 * Builds a fixed item catalog once, on first use, and derives a sample inventory from it.
 * BuildCatalog joins hand-written rows with generated body parts, SampleItems keeps the sorted
 * result and FindSampleItem searches it. Item turns a catalog row into a wire record with plain
 * values, and SampleInventory then overrides the fields that make a record special. Three name
 * arrays feed both the table texts and the in-memory entries, so a name has the same number in
 * both, and nameIdx uses that number for magic, rare and skill names.
 */
#include "tools/data_writers/sample_items.h"

#include <algorithm>

namespace data_writers {
namespace {

// IT_ item kinds and CT_ classes of the mesh lines.
enum {
  IT_ARMOR_GLOVES = 0,
  IT_ARMOR_BOOTS = 1,
  IT_ARMOR_HELM = 2,
  IT_ARMOR_BREAST = 3,
  IT_ARMOR_PANTS = 4,
  IT_WARRIOR_ONEHAND = 5,
  IT_WARRIOR_TWOHAND = 6,
  IT_WARRIOR_TWOHANDAXE = 7,
  IT_WARRIOR_SPEAR = 8,
  IT_WARRIOR_SHIELD = 9,
  IT_MAGE_WAND = 10,
  IT_MAGE_STAFF = 11,
  IT_ARCHER_BOW = 12,
  IT_ARCHER_CROSSBOW = 13,
  IT_ARCHER_ARROW = 14,
  IT_ARCHER_BOLT = 15,
  IT_MONEY = 16,
  IT_HP = 17,
  IT_MP = 18,
  IT_SP = 19,
  IT_RING = 21,
  IT_AMULET = 22,
  IT_SCROLL_RE = 23,
  IT_SCROLL_SK = 24,
  IT_NPC = 25,
};
// The first three values double as the class loop counter in BuildCatalog, and Item adds 1 to them
// to get needClass.
enum { CT_WARRIOR = 0, CT_MAGE = 1, CT_ARCHER = 2, CT_NPC = 4 };

// The script writers compare folders as whole strings, so a row's folder decides which character
// script gets the item.
constexpr const char* kHero = "Hero";
constexpr const char* kField = "NPC/field";

std::vector<SampleItem> BuildCatalog() {
  // Each row fills SampleItem's fields in declaration order, so a change to the struct's order
  // must be repeated here. The sword row reads as index 20, 1 by 3 cells, itemType 16 and slotType
  // 1.
  std::vector<SampleItem> items = {
      {1, "money.cmx", kHero, "human.cax", IT_MONEY, CT_WARRIOR, 1, 1, "카엘", 1, 0},
      {20, "sword.cmx", kHero, "human.cax", IT_WARRIOR_ONEHAND, CT_WARRIOR, 1, 3, "한손검", 16, 1},
      {21, "twohand_sword.cmx", kHero, "human.cax", IT_WARRIOR_TWOHAND, CT_WARRIOR, 2, 4, "양손검", 17, 3},
      {22, "twohand_axe.cmx", kHero, "human.cax", IT_WARRIOR_TWOHANDAXE, CT_WARRIOR, 2, 4, "양손_도끼", 20, 3},
      {23, "spear.cmx", kHero, "human.cax", IT_WARRIOR_SPEAR, CT_WARRIOR, 1, 4, "창", 17, 3},
      {24, "shield.cmx", kHero, "human.cax", IT_WARRIOR_SHIELD, CT_WARRIOR, 2, 3, "방패", 8, 2},
      {25, "wand.cmx", kHero, "human.cax", IT_MAGE_WAND, CT_MAGE, 1, 3, "마법봉", 21, 1},
      {26, "staff.cmx", kHero, "human.cax", IT_MAGE_STAFF, CT_MAGE, 1, 4, "지팡이", 22, 3},
      {27, "bow.cmx", kHero, "human.cax", IT_ARCHER_BOW, CT_ARCHER, 2, 4, "활", 19, 3},
      {28, "crossbow.cmx", kHero, "human.cax", IT_ARCHER_CROSSBOW, CT_ARCHER, 2, 3, "석궁", 19, 3},
      {29, "arrows.cmx", kHero, "human.cax", IT_ARCHER_ARROW, CT_ARCHER, 1, 2, "화살", 23, 10},
      {30, "bolts.cmx", kHero, "human.cax", IT_ARCHER_BOLT, CT_ARCHER, 1, 2, "볼트", 24, 10},
      {40, "potion_hp.cmx", kHero, "human.cax", IT_HP, CT_WARRIOR, 1, 1, "체력_물약", 2, 0},
      {41, "potion_mp.cmx", kHero, "human.cax", IT_MP, CT_WARRIOR, 1, 1, "마나_물약", 3, 0},
      {42, "potion_sp.cmx", kHero, "human.cax", IT_SP, CT_WARRIOR, 1, 1, "기력_물약", 4, 0},
      {43, "ring.cmx", kHero, "human.cax", IT_RING, CT_WARRIOR, 1, 1, "반지", 14, 11},
      {44, "amulet.cmx", kHero, "human.cax", IT_AMULET, CT_WARRIOR, 1, 1, "목걸이", 15, 9},
      {45, "scroll_return.cmx", kHero, "human.cax", IT_SCROLL_RE, CT_WARRIOR, 1, 1, "귀환_주문서", 5, 0},
      {46, "scroll_skill.cmx", kHero, "human.cax", IT_SCROLL_SK, CT_WARRIOR, 1, 1, "기술_주문서", 27, 0},
      {60, "wolf.cmx", kField, "beast.cax", IT_NPC, CT_NPC, 1, 1, "늑대", 0, 0},
      {61, "vendor.cmx", kField, "npc_human.cax", IT_NPC, CT_NPC, 1, 1, "상인", 0, 0},
      {62, "banker.cmx", kField, "npc_human.cax", IT_NPC, CT_NPC, 1, 1, "은행원", 0, 0},
  };
  // Body parts 2 to 16: helm, breast, pants, gloves, boots of each class.
  struct Part {
    const char* file;
    const char* name;
    int kind, width, height, itemType, slotType;
  };
  // Row order fixes the item index, because a part's position is added to its class's first index.
  // The last two columns are itemType and slotType: the helm is 9 in place 4.
  const Part parts[] = {{"helm", "투구", IT_ARMOR_HELM, 2, 2, 9, 4},
                        {"breast", "갑옷", IT_ARMOR_BREAST, 2, 3, 10, 5},
                        {"pants", "바지", IT_ARMOR_PANTS, 2, 3, 11, 6},
                        {"gloves", "장갑", IT_ARMOR_GLOVES, 2, 2, 12, 7},
                        {"boots", "장화", IT_ARMOR_BOOTS, 2, 2, 13, 8}};
  // Both arrays follow the CT_ order, since the loop counter that picks from them is also stored
  // as meshClass.
  const char* classes[] = {"warrior", "mage", "archer"};
  const char* owners[] = {"전사의_", "마법사의_", "궁수의_"};
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < 5; ++p) {
      // Each class takes five indices, counted from 2: the warrior 2 to 6, the mage 7 to 11, the
      // archer 12 to 16. For c = 1 and p = 3 the index is 2 + 5 + 3 = 10, the mesh
      // "mage_gloves.cmx".
      items.push_back({2 + 5 * c + p, std::string(classes[c]) + "_" + parts[p].file + ".cmx", kHero, "human.cax",
                       parts[p].kind, c, parts[p].width, parts[p].height, std::string(owners[c]) + parts[p].name,
                       parts[p].itemType, parts[p].slotType});
    }
  }
  // The generated parts 2 to 16 were appended behind index 62, so they still have to move into
  // place. No index occurs twice, which leaves the sort a single possible result.
  std::sort(items.begin(), items.end(), [](const SampleItem& a, const SampleItem& b) { return a.index < b.index; });
  return items;
}

std::vector<std::string> Entries(const char* const* names, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = names[i];
    // The underscore byte is never part of a multi-byte character in code page 949 or UTF-8, so a
    // bytewise replacement keeps Korean text whole.
    std::replace(name.begin(), name.end(), '_', ' ');
    out.push_back(name);
  }
  return out;
}

// A table's text: index and name, one pair a line, some names quoted.
std::string TableText(const char* const* names, std::size_t count) {
  // Even rows put a blank before a bare name, odd rows a tab before a quoted one, so each table
  // holds both forms. Underscores stay as they are here, unlike in Entries.
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += std::to_string(i) + (i % 2 ? "\t\"" : " ") + names[i] + (i % 2 ? "\"" : "") + "\r\n";
  return text;
}

// A name's position is its number. Add new names at the end, or the nameIdx values in
// SampleInventory will select other names.
const char* const kMagic[] = {"불꽃", "서리", "번개의_힘", "질풍"};
const char* const kRare[] = {"용사의_검", "고대의_반지", "현자의_지팡이"};
const char* const kSkill[] = {"없음", "강타", "파이어_볼트", "인페르노", "순간이동", "난사"};

// The index must be one of the catalog's, because its row is read straight away. Callers change
// grade, name, options, count and price afterwards where an item needs them.
WireItem Item(std::uint32_t handle, int index, std::uint8_t where, std::uint8_t x, std::uint8_t y) {
  const SampleItem* sample = FindSampleItem(index);
  WireItem item;
  item.handle = handle;
  item.itemIndex = static_cast<std::uint16_t>(index);
  item.kind = static_cast<std::uint16_t>(sample->itemType);
  item.slotType = static_cast<std::uint8_t>(sample->slotType);
  // Money, potions, scrolls, rings and amulets are for every class.
  const bool common = item.kind <= 5 || item.kind == 14 || item.kind == 15 || item.kind == 27;
  // 0 admits every class; otherwise the number is the mesh class plus 1, so a bow (CT_ARCHER, 2)
  // gives 3. The common kinds need the exception because their rows carry CT_WARRIOR and would
  // come out as 1.
  item.needClass = common || sample->meshClass == CT_NPC ? 0 : static_cast<std::uint8_t>(sample->meshClass + 1);
  item.where = where;
  // Worn items (where 1) have no grid cell, so both coordinates become 255 and the caller's x and
  // y are ignored.
  item.x = where == 1 ? 255 : x;
  item.y = where == 1 ? 255 : y;
  item.count = 1;
  item.price = 100;
  return item;
}

// Type and value belong together through the same slot number, so both are written in one step.
void Option(WireItem& item, int slot, std::uint16_t type, std::uint16_t value) {
  item.optionType[slot] = type;
  item.optionValue[slot] = value;
}

}  // namespace

// The static is built by the first call and never changed, so references to it and pointers from
// FindSampleItem stay valid until the program ends.
const std::vector<SampleItem>& SampleItems() {
  static const std::vector<SampleItem> items = BuildCatalog();
  return items;
}

// Returns nullptr for an index outside the catalog. Indices are unique, so the first match is the
// only one.
const SampleItem* FindSampleItem(int index) {
  for (const SampleItem& item : SampleItems())
    if (item.index == index) return &item;
  return nullptr;
}

std::string MagicNameTable() { return TableText(kMagic, std::size(kMagic)); }
std::string RareNameTable() { return TableText(kRare, std::size(kRare)); }
std::string SkillNameTable() { return TableText(kSkill, std::size(kSkill)); }

const std::vector<std::string>& MagicNames() {
  static const std::vector<std::string> names = Entries(kMagic, std::size(kMagic));
  return names;
}
const std::vector<std::string>& RareNames() {
  static const std::vector<std::string> names = Entries(kRare, std::size(kRare));
  return names;
}
const std::vector<std::string>& SkillNames() {
  static const std::vector<std::string> names = Entries(kSkill, std::size(kSkill));
  return names;
}

// Grid items are placed by hand, using the catalog's sizes, so that none overlap. The two-handed
// sword at (0, 0) is 2 by 4 and fills columns 0 and 1; the shield at (2, 0) is 2 by 3, which
// leaves row 3 below it free for the second one-handed sword.
std::vector<WireItem> SampleInventory() {
  std::vector<WireItem> items;
  WireItem sword = Item(1001, 20, 1, 0, 0);  // magic: "번개의 힘의 한손검"
  sword.grade = 1, sword.nameIdx = 2;
  sword.attackMin = 8, sword.attackMax = 14, sword.needStr = 12, sword.needLevel = 3, sword.price = 1200;
  Option(sword, 0, 1, 4);
  Option(sword, 1, 27, 6);
  items.push_back(sword);
  WireItem breast = Item(1002, 3, 1, 0, 0);
  Option(breast, 0, 7, 12);
  Option(breast, 1, 19, 30);
  items.push_back(breast);
  items.push_back(Item(1003, 2, 1, 0, 0));
  WireItem reserved = Item(1004, 43, 1, 0, 0);  // "운영자 전용"
  reserved.grade = 13, reserved.nameIdx = 1004 & 0xFFFF;
  Option(reserved, 0, 28, 0x0102);
  items.push_back(reserved);

  WireItem rare = Item(1005, 21, 0, 0, 0);  // "용사의 검(35%)"
  // With grade 2 the number refers to kRare, where 0 is the hero's sword, and nameArg supplies the
  // percentage.
  rare.grade = 2, rare.nameIdx = 0, rare.nameArg = 35;
  rare.attackMin = 20, rare.attackMax = 31, rare.needStr = 25, rare.needLevel = 10, rare.price = 5400;
  Option(rare, 0, 3, 10);
  Option(rare, 1, 29, 5);
  items.push_back(rare);
  WireItem shield = Item(1006, 24, 0, 2, 0);
  // The value is an unsigned 16-bit field, so a negative number is stored as its two's complement:
  // 65536 - 5 = 65531.
  Option(shield, 0, 1, 65531);  // an attack penalty of 5
  Option(shield, 1, 7, 8);
  Option(shield, 2, 9, 15);
  items.push_back(shield);
  WireItem potion = Item(1007, 40, 0, 4, 0);
  potion.count = 3;
  items.push_back(potion);
  // The whole record is replaced, so nothing of the first stack carries over; the vector already
  // holds its own copy of that one.
  potion = Item(1008, 40, 0, 5, 0);
  potion.count = 2;
  items.push_back(potion);
  WireItem mana = Item(1009, 41, 0, 6, 0);
  mana.count = 5;
  items.push_back(mana);
  WireItem scroll = Item(1010, 45, 0, 7, 0);
  scroll.count = 2;
  items.push_back(scroll);
  WireItem skill = Item(1011, 46, 0, 4, 1);  // "파이어 볼트 기술 주문서"
  // Entry 2 of kSkill, the fire bolt; the grade is left alone here.
  skill.nameIdx = 2;
  items.push_back(skill);
  items.push_back(Item(1012, 46, 0, 5, 1));  // index 0: the base name alone
  WireItem money = Item(1013, 1, 0, 6, 1);   // "1500 카엘"
  money.nameArg = 1500;
  items.push_back(money);
  WireItem magicMoney = Item(1014, 1, 0, 7, 1);  // named as magic: "불꽃의 카엘"
  magicMoney.grade = 1, magicMoney.nameIdx = 0, magicMoney.nameArg = 70;
  items.push_back(magicMoney);
  items.push_back(Item(1015, 43, 0, 4, 2));
  items.push_back(Item(1016, 20, 0, 2, 3));
  items.push_back(Item(1017, 5, 0, 4, 3));
  return items;
}

}  // namespace data_writers
