#include "tools/local_servers/sample_world.h"

#include <algorithm>
#include <string>

#include "client/net/protocol.h"

namespace local_servers::sample_world {
namespace {

Body Zeroed(std::size_t size) { return Body(size, 0); }

// One item of the sample catalogue.
struct Item {
  std::uint16_t index;
  std::uint16_t kind;
  std::uint8_t slotType;  // equipment place
  std::uint8_t width, height;
  std::uint32_t price;
  std::uint16_t attackMin, attackMax;
  std::uint16_t count;
  const char* name;
};

constexpr Item kSwordItem{kSword, 16, 1, 1, 3, 500, 8, 14, 0, "장검"};
constexpr Item kArmourItem{kLeatherArmour, 9, 5, 2, 3, 400, 0, 0, 0, "가죽 갑옷"};
constexpr Item kRedPotionItem{kRedPotion, 2, 0, 1, 1, 20, 0, 0, 5, "빨간 물약"};
constexpr Item kBluePotionItem{kBluePotion, 3, 0, 1, 1, 20, 0, 0, 5, "파란 물약"};
constexpr Item kScrollItem{kReturnScroll, 5, 0, 1, 1, 50, 0, 0, 1, "귀환 주문서"};
constexpr Item kCatalogue[] = {kSwordItem, kArmourItem, kRedPotionItem, kBluePotionItem, kScrollItem};

// Where an item of the player stands: equipped, or at a grid cell.
struct Place {
  std::uint8_t where;  // 0 grid, 1 equipped
  std::uint8_t column, row;
};
constexpr std::uint8_t kNoCell = 255;

constexpr std::size_t kWireItemSize = 80;

void WriteWireItem(gBodyWriter& w, std::size_t at, std::uint32_t handle, const Item& item, const Place& place) {
  w.U32(at + 0, handle);
  w.U16(at + 10, item.index);
  w.U16(at + 18, item.kind);
  w.U8(at + 20, item.slotType);
  w.U8(at + 21, place.where);
  w.U8(at + 22, place.column);
  w.U8(at + 23, place.row);
  w.U32(at + 28, item.price);
  w.U16(at + 32, item.attackMin);
  w.U16(at + 34, item.attackMax);
  w.U16(at + 36, 1);  // level requirement
  w.U16(at + 76, item.count);
}

// The 188-byte client item record of a vendor's goods.
void WriteClientItem(gBodyWriter& w, std::size_t at, std::uint32_t handle, const Item& item, std::uint8_t column) {
  w.U32(at + 0, handle);
  w.U8(at + 5, column);
  w.U8(at + 6, 0);
  w.U32(at + 12, item.index);
  w.Text(at + 17, 50, item.name);
  w.U16(at + 74, item.kind);
  w.U8(at + 76, item.slotType);
  w.U32(at + 80, item.price);
  w.U16(at + 84, item.attackMin);
  w.U16(at + 86, item.attackMax);
  w.U16(at + 174, item.count ? 1 : 0);
  w.U16(at + 178, 1);
  w.U8(at + 182, item.width);
  w.U8(at + 183, item.height);
}

struct Npc {
  std::uint32_t handle;
  const char* name;
  std::uint16_t shopId;
  std::uint16_t kind;  // below 100 a monster; 100 vendor; 102 bank
  std::uint16_t x, z, facing;
  std::uint8_t hitSound;
};

constexpr Npc kNpcs[] = {
    {3001, "늑대", 0, 1, kStartX + 300, kStartZ, 0, 1},
    {3002, "늑대", 0, 1, kStartX + 100, kStartZ + 350, 0, 1},
    {3003, "늑대", 0, 1, kStartX - 250, kStartZ + 200, 0, 1},
    {3101, "상인", kShopId, 100, kStartX + 200, kStartZ - 200, 180, 6},
    {3102, "은행원", 0, 102, kStartX - 200, kStartZ - 200, 180, 6},
};

struct Skill {
  std::uint16_t id;
  std::uint16_t type;  // 0 passive
  std::uint8_t slot;   // bottom-bar slot, 8 none
  const char* name;
};

// Two skills a class: an active one in the first quick slot and a passive.
const Skill* SkillsOf(std::uint32_t classId) {
  static constexpr Skill kWarrior[] = {{1, 2, 0, "강타"}, {2, 0, 8, "검술 숙련"}};
  static constexpr Skill kMage[] = {{11, 1, 0, "화염구"}, {12, 0, 8, "마나 집중"}};
  static constexpr Skill kArcher[] = {{21, 5, 0, "연사"}, {22, 0, 8, "활 숙련"}};
  if (classId == 2) return kMage;
  if (classId == 3) return kArcher;
  return kWarrior;
}
constexpr std::size_t kSkillsPerClass = 2;
constexpr std::size_t kSkillSize = 156;

}  // namespace

std::uint16_t PlayerX(const Character& c) { return c.x ? c.x : kStartX; }
std::uint16_t PlayerZ(const Character& c) { return c.z ? c.z : kStartZ; }

Body PlayerBase(const Character& c) {
  Body b = Zeroed(128);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, c.handle);
  w.U8(4, static_cast<std::uint8_t>(c.classId));
  w.U16(6, 12);   // strength
  w.U16(8, 10);   // dexterity
  w.U16(10, 8);   // intelligence
  w.U16(12, 6);   // luck
  w.U32(16, 1);   // level
  w.U32(20, 0);   // experience at the level's start
  w.U32(24, 40);  // experience
  w.U32(28, 100);  // experience of the next level
  w.U32(36, 120);  // HP
  w.U32(40, 60);   // MP
  w.U32(44, 1);    // unspent skill points
  w.U32(48, 3);    // stat points
  w.U32(116, 1000);  // gold
  w.U8(124, 0);      // the first quick slot is selected
  return b;
}

Body InventoryList(const Character& c) {
  const Place places[] = {{1, kNoCell, kNoCell}, {0, 0, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
  constexpr std::size_t n = std::size(kCatalogue);
  Body b = Zeroed(2 + kWireItemSize * n);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i)
    WriteWireItem(w, 2 + i * kWireItemSize, c.handle * 100 + static_cast<std::uint32_t>(i), kCatalogue[i], places[i]);
  return b;
}

Body PlayerRecord(std::uint32_t handle, const std::string& name, std::uint8_t classId, std::uint16_t x,
                  std::uint16_t z) {
  Body b = Zeroed(84);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, handle);
  w.Text(4, 20, name);
  w.U8(24, classId);
  w.U16(26, x);
  w.U16(28, z);
  if (classId == 1) w.U16(34, kSword);  // the right weapon
  return b;
}

Body OwnPlayerRecord(const Character& c) {
  return PlayerRecord(c.handle, c.name, static_cast<std::uint8_t>(c.classId), PlayerX(c), PlayerZ(c));
}

std::vector<Body> OtherPlayers() {
  return {PlayerRecord(2001, "나그네", 2, kStartX + 150, kStartZ - 100),
          PlayerRecord(2002, "사냥꾼", 3, kStartX - 100, kStartZ + 150)};
}

std::vector<Body> Npcs() {
  std::vector<Body> out;
  for (const Npc& npc : kNpcs) {
    Body b = Zeroed(68);
    gBodyWriter w(b.data(), b.size());
    w.U32(0, npc.handle);
    w.Text(4, 20, npc.name);
    w.U16(24, npc.shopId);
    w.U16(26, npc.kind);
    w.U16(28, npc.x);
    w.U16(30, npc.z);
    w.U16(32, npc.facing);
    w.U32(36, 0xFFFFFFFFu);  // no items carried
    w.U16(58, 40);           // radius
    w.U16(60, 160);          // height
    w.U16(62, npc.kind < 100 ? 150 : 0);
    w.U8(64, npc.hitSound);
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<Body> GroundItems() {
  struct Ground {
    std::uint32_t handle;
    std::uint16_t index, kind, value, x, z, count;
  };
  constexpr Ground kItems[] = {{6001, kRedPotion, 2, 0, kStartX + 50, kStartZ + 100, 1},
                               {6002, 1, 1, 100, kStartX - 50, kStartZ + 50, 1}};  // index 1: money
  std::vector<Body> out;
  for (const Ground& g : kItems) {
    Body b = Zeroed(20);
    gBodyWriter w(b.data(), b.size());
    w.U32(0, g.handle);
    w.U16(4, g.index);
    w.U16(6, g.kind);
    w.U16(12, g.value);
    w.U16(14, g.x);
    w.U16(16, g.z);
    w.U16(18, g.count);
    out.push_back(std::move(b));
  }
  return out;
}

Body AreaRefresh() {
  constexpr std::uint16_t kReach = 8;  // tiles around the start tile
  Body b = Zeroed(8);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, kStartX / 100 - kReach);
  w.U16(2, kStartZ / 100 - kReach);
  w.U16(4, kStartX / 100 + kReach);
  w.U16(6, kStartZ / 100 + kReach);
  return b;
}

Body SkillList(const Character& c) {
  const Skill* skills = SkillsOf(c.classId);
  Body b = Zeroed(2 + kSkillSize * kSkillsPerClass);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, kSkillsPerClass);
  for (std::size_t i = 0; i < kSkillsPerClass; ++i) {
    const std::size_t at = 2 + i * kSkillSize;
    w.U32(at + 0, c.handle * 100 + 50 + static_cast<std::uint32_t>(i));
    w.U16(at + 4, skills[i].id);
    w.U16(at + 6, 1);  // level
    w.U8(at + 8, skills[i].slot);
    w.U8(at + 9, static_cast<std::uint8_t>(c.classId));
    w.Text(at + 11, 51, skills[i].name);
    w.U16(at + 62, skills[i].type);
    w.U16(at + 66, 1);
  }
  return b;
}

Body ShopGoods() {
  constexpr std::size_t kEntrySize = 196;
  constexpr std::uint8_t kColumns[] = {0, 1, 3, 4, 5};
  constexpr std::size_t n = std::size(kCatalogue);
  Body b = Zeroed(2 + kEntrySize * n);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = 2 + i * kEntrySize;
    w.U16(at, kShopId);
    w.U8(at + 2, 0);  // first page
    WriteClientItem(w, at + 4, 7001 + static_cast<std::uint32_t>(i), kCatalogue[i], kColumns[i]);
  }
  return b;
}

Body PartyList(const Character& c) {
  Body b = Zeroed(8 + 5 * 52);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, kPartyId);
  w.U8(4, 1);
  w.U32(8, c.handle);
  w.Text(8 + 4, 20, c.name);
  w.Text(8 + 26, 20, "레벨 1");
  w.U8(8 + 46, static_cast<std::uint8_t>(c.classId));
  w.U8(8 + 50, 1);
  w.U8(8 + 51, 100);
  return b;
}

Body MoveRep(const std::uint8_t* ask, std::size_t length, std::uint32_t handle) {
  const gBodyReader r(ask, length);
  Body b = Zeroed(20);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, handle);
  w.U32(4, r.U32(4));  // target
  w.U8(8, r.U8(8));    // act
  for (std::size_t at = 10; at <= 16; at += 2) w.U16(at, r.U16(at));  // from and to
  w.U8(18, r.U8(18));  // run
  w.U8(19, 1);         // turn smoothly
  return b;
}

}  // namespace local_servers::sample_world
