/*
 * Builds the message bodies that describe a small fixed world: its players, NPCs, ground items,
 * shop, bank, skills and party. Constant tables hold the contents, and the functions write them
 * into zeroed byte vectors at fixed offsets. No state changes between calls, so equal arguments
 * give equal bodies. Handles tie the pieces together: FindGoods turns a handle sent by ShopGoods
 * back into its table entry, and NpcRecord finds one NPC of those that Npcs lists. RecordX and
 * RecordZ read positions back out of finished records, which makes record sizes and offsets a
 * shared contract.
 */
#include "tools/local_servers/sample_world.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/net/protocol.h"
#include "client/net/protocol_game.h"
#include "tools/data_writers/sample_items.h"
#include "tools/data_writers/sample_scripts.h"
#include "tools/data_writers/wire_item_writer.h"

namespace local_servers::sample_world {
namespace {

// The builders write only the fields they need and rely on the rest, padding included, being zero.
Body Zeroed(std::size_t size) { return Body(size, 0); }

// One of the vendor's goods: its item of the sample catalog and its terms.
struct Good {
  // The index must exist in the sample catalog, because WriteClientItem dereferences the lookup
  // result directly.
  std::uint16_t index;
  std::uint32_t price;
  std::uint16_t attackMin, attackMax;
  bool stacked;
};

struct ShopGood {
  Good good;
  std::uint8_t page, column, row;
};
// An entry's position here decides its handle, so inserting or reordering changes the handles
// after it. The same item may appear twice at different prices: the return scroll costs 50 as
// handle 7005 and 45 as 7006, so an item index alone does not give the price.
constexpr ShopGood kShopGoods[] = {
    {{kSword, 500, 8, 14, false}, 0, 0, 0},     {{kWarriorBreast, 400, 0, 0, false}, 0, 1, 0},
    {{kRedPotion, 20, 0, 0, true}, 0, 3, 0},    {{kBluePotion, 20, 0, 0, true}, 0, 4, 0},
    {{kReturnScroll, 50, 0, 0, true}, 0, 5, 0}, {{kReturnScroll, 45, 0, 0, true}, 1, 0, 0},
    {{kBluePotion, 18, 0, 0, true}, 1, 2, 0},   {{kSword, 450, 8, 14, false}, 1, 4, 0},
};
constexpr std::uint32_t kFirstGoodsHandle = 7001;

// The 188-byte client item record of a vendor's goods.
void WriteClientItem(gBodyWriter& w, std::size_t at, std::uint32_t handle, const Good& good, std::uint8_t column,
                     std::uint8_t row) {
  const data_writers::SampleItem& item = *data_writers::FindSampleItem(good.index);
  std::string name = item.name;
  // Catalog names use underscores where the displayed name has spaces.
  std::replace(name.begin(), name.end(), '_', ' ');
  w.U32(at + 0, handle);
  w.U8(at + 5, column);
  w.U8(at + 6, row);
  w.U32(at + 12, good.index);
  w.Text(at + 17, 50, name);
  w.U16(at + 74, static_cast<std::uint16_t>(item.itemType));
  w.U8(at + 76, static_cast<std::uint8_t>(item.slotType));
  w.U32(at + 80, good.price);
  w.U16(at + 84, good.attackMin);
  w.U16(at + 86, good.attackMax);
  w.U16(at + 174, good.stacked ? 1 : 0);
  w.U16(at + 178, 1);
  w.U8(at + 182, static_cast<std::uint8_t>(item.width));
  w.U8(at + 183, static_cast<std::uint8_t>(item.height));
}

// Monsters, vendor and bank clerk share this one shape; `kind` separates them, and a shopId of 0
// goes with those that have no shop.
struct Npc {
  std::uint32_t handle;
  const char* name;
  std::uint16_t shopId;
  std::uint16_t kind;  // below 100 a monster; 100 vendor; 102 bank
  std::uint16_t body;  // the item its figure wears
  std::uint16_t x, z, facing;
  std::uint8_t hitSound;
};

constexpr Npc kNpcs[] = {
    {3001, "늑대", 0, 1, kWolfBody, kStartX + 300, kStartZ, 0, 1},
    {3002, "늑대", 0, 1, kWolfBody, kStartX + 100, kStartZ + 350, 0, 1},
    {kHunter, "늑대", 0, 1, kWolfBody, kHunterDenX, kHunterDenZ, 0, 1},
    {3101, "상인", kShopId, 100, kVendorBody, kStartX + 200, kStartZ - 200, 180, 6},
    {3102, "은행원", 0, 102, kBankerBody, kStartX - 200, kStartZ - 200, 180, 6},
    {3004, "늑대", 0, 1, kWolfBody, 600, 2500, 0, 1},  // the cell west
};

// The player record's equipment: an item index (u16) and its slot flag (u8).
constexpr std::size_t kRightWeapon = 34, kLeftWeapon = 42;
// The five body parts lie around the two weapon fields at 34 and 42. PlayerRecord walks this array
// with the index of the gear's body array, so the two must keep the same length and order.
constexpr std::size_t kBodySlots[] = {30, 38, 46, 50, 54};

// The party records and the helper's entry in kOthers both take class and name from these
// constants, so the two descriptions of that player agree.
constexpr std::uint8_t kHelperClass = 4;
constexpr const char* kHelperName = "도우미";

struct Other {
  std::uint32_t handle;
  const char* name;
  std::uint8_t classId;
  std::uint16_t x, z;
  Equipment gear;
};

constexpr std::array<std::uint16_t, 5> kMageRobes = {kMageHelm, kMageHelm + 1, kMageHelm + 2, kMageHelm + 3,
                                                     kMageHelm + 4};

// Away from the left of the player on screen (the camera looks along +x,
// -z): the login flow clicks open ground there. The weapons' flags 9, 15,
// 25 and 229 give grade levels 0, 1, 2 and 22: no glow, the shine, the
// pulse and the scrolling glow.
const Other kOthers[] = {
    {2001, "나그네", 2, kStartX + 150, kStartZ - 100, {kStaff, 0, {}, 15, 0}},
    {2002, "사냥꾼", 3, kStartX - 100, kStartZ + 150, {kBow, kArrows, {}, 9, 0}},
    {2003, "쌍검사", 1, kStartX + 250, kStartZ + 100, {kSword, kSword, {}, 229, 25}},
    {2004, "검사", 1, kStartX + 300, kStartZ - 250, {kSword, 0, {}, 9, 0}},
    {2005, "사제", 4, kStartX + 50, kStartZ + 300, {0, 0, kMageRobes}},
    {2006, "먼길손", 1, 500, 2700, {kSword, 0, {}}},         // the cell west
    {2007, "동쪽파수", 3, 3400, 1600, {kBow, kArrows, {}}},  // the cell east
    // A cleric like 2005: the sample data has no cleric parts, so it wears the mage's robes, and a staff.
    {kHelperHandle, kHelperName, kHelperClass, kStartX + 180, kStartZ + 220, {kStaff, 0, kMageRobes}},
};

// PlayerStatus cuts the skill list into records of this same size, so a change here needs one
// there.
constexpr std::size_t kSkillSize = 156;
constexpr std::uint8_t kSlottedSkills = 2;
constexpr std::uint8_t kNoSlot = 8;

// The 68-byte size is also how RecordX and RecordZ recognise an NPC record.
Body NpcBody(const Npc& npc) {
  Body b = Zeroed(68);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, npc.handle);
  w.Text(4, 20, npc.name);
  w.U16(24, npc.shopId);
  w.U16(26, npc.kind);
  w.U16(28, npc.x);
  w.U16(30, npc.z);
  w.U16(32, npc.facing);
  w.U32(36, npc.body);
  w.U32(40, 0xFFFFFFFFu);  // nothing more carried
  w.U16(58, 40);           // radius
  w.U16(60, 160);          // height
  // Only monsters, the kinds below 100, get a value here; vendor and bank clerk send 0.
  w.U16(62, npc.kind < 100 ? 150 : 0);
  w.U8(64, npc.hitSound);
  return b;
}

}  // namespace

// A stored 0 means that no position is known. Each axis is decided by itself: x 0 with z 2600
// gives the start x and z 2600.
std::uint16_t PlayerX(const Character& c) { return c.x ? c.x : kStartX; }
std::uint16_t PlayerZ(const Character& c) { return c.z ? c.z : kStartZ; }

Body GoldChange(std::uint32_t gold, std::int32_t change) {
  Body b = Zeroed(gGameMsg::ChangeRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(gGameMsg::ChangeRep::kValue, gold);
  // The signed change travels as its two's complement bits: -20 is sent as 0xFFFFFFEC.
  w.U32(gGameMsg::ChangeRep::kChange, static_cast<std::uint32_t>(change));
  return b;
}

// Apart from handle and class, each character gets the same values. PlayerStatus reads the stats
// from 6 on, HP at 36, MP at 40 and the points at 44 and 48, so these offsets must stay in step
// with its constructor.
Body PlayerBase(const Character& c) {
  Body b = Zeroed(128);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, c.handle);
  w.U8(4, static_cast<std::uint8_t>(c.classId));
  w.U16(6, 12);    // strength
  w.U16(8, 10);    // dexterity
  w.U16(10, 8);    // intelligence
  w.U16(12, 6);    // luck
  w.U32(16, 1);    // level
  w.U32(20, 0);    // experience at the level's start
  w.U32(24, 40);   // experience
  w.U32(28, 100);  // experience of the next level
  w.U32(36, 120);  // HP
  w.U32(40, 60);   // MP
  w.U32(44, 2);    // unspent skill points
  w.U32(48, 3);    // stat points
  w.U32(116, kStartGold);
  w.U32(120, kStartBankMoney);
  w.U8(124, 0);  // the first quick slot is selected
  return b;
}

// Type and slot come from the catalog, so `index` must be a known sample item; the pointer is used
// without a test. The price is a flat 100, whatever the item.
data_writers::WireItem CatalogItem(std::uint32_t handle, std::uint16_t index, std::uint8_t where, std::uint8_t x,
                                   std::uint8_t y, std::uint16_t count) {
  const data_writers::SampleItem& sample = *data_writers::FindSampleItem(index);
  data_writers::WireItem item;
  item.handle = handle;
  item.itemIndex = index;
  item.kind = static_cast<std::uint16_t>(sample.itemType);
  item.slotType = static_cast<std::uint8_t>(sample.slotType);
  item.where = where;
  item.x = x;
  item.y = y;
  item.count = count;
  item.price = 100;
  return item;
}

std::vector<data_writers::WireItem> BankItems() {
  return {CatalogItem(1101, kSword, 2, 0, 0, 1), CatalogItem(1102, kRedPotion, 2, 2, 0, 4),
          CatalogItem(1103, kReturnScroll, 2, 3, 1, 2)};
}

// Carried and banked items go out in one list; the banked ones are marked by their `where` of 2.
Body InventoryList() {
  std::vector<data_writers::WireItem> items = data_writers::SampleInventory();
  for (const auto& banked : BankItems()) items.push_back(banked);
  return data_writers::InventoryListBody(items);
}

// The offer shows the same handle, item and count as HelperGift, so what the player sees offered
// is what arrives. Only the place differs: here `where` is 4 with the position 255, 255, and aux1
// and aux2 hold the cell.
Body HelperOffer() {
  data_writers::WireItem item = CatalogItem(8001, kBluePotion, 4, 255, 255, 2);
  item.aux1 = 1, item.aux2 = 1;  // its cell in the partner's offer
  return data_writers::WriteWireItem(item);
}

// The item of HelperOffer once it is handed over, now with `where` 0 and the cell 7, 9.
Body HelperGift() { return data_writers::WriteWireItem(CatalogItem(8001, kBluePotion, 0, 7, 9, 2)); }

// Class 4 and unknown classes fall to the default and start with no weapon and no body parts.
Equipment StarterEquipment(std::uint8_t classId) {
  switch (classId) {
    case 1: return {kSword, 0, {}};
    case 2: return {kStaff, 0, {}};
    case 3: return {kBow, kArrows, {}};
    default: return {};
  }
}

// Used for the player's own record and for the others, so both share one layout. Each weapon's
// flag sits two bytes after its item index, at 36 and 44.
Body PlayerRecord(std::uint32_t handle, const std::string& name, std::uint8_t classId, std::uint16_t x, std::uint16_t z,
                  const Equipment& gear) {
  Body b = Zeroed(84);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, handle);
  w.Text(4, 20, name);
  w.U8(24, classId);
  w.U16(26, x);
  w.U16(28, z);
  w.U16(kRightWeapon, gear.right);
  w.U8(kRightWeapon + 2, gear.rightFlag);
  w.U16(kLeftWeapon, gear.left);
  w.U8(kLeftWeapon + 2, gear.leftFlag);
  for (std::size_t i = 0; i < gear.body.size(); ++i) w.U16(kBodySlots[i], gear.body[i]);
  return b;
}

// The gear follows from the class alone; items in the inventory do not affect it.
Body OwnPlayerRecord(const Character& c) {
  const auto classId = static_cast<std::uint8_t>(c.classId);
  return PlayerRecord(c.handle, c.name, classId, PlayerX(c), PlayerZ(c), StarterEquipment(classId));
}

std::vector<Body> OtherPlayers() {
  std::vector<Body> out;
  for (const Other& o : kOthers) out.push_back(PlayerRecord(o.handle, o.name, o.classId, o.x, o.z, o.gear));
  return out;
}

// The static string is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::string& HelperName() {
  static const std::string name = kHelperName;
  return name;
}

// Compares the whole name exactly; the helper counts too, as it is one of kOthers.
bool IsSamplePlayer(const std::string& name) {
  return std::any_of(std::begin(kOthers), std::end(kOthers), [&](const Other& o) { return name == o.name; });
}

// Keeps the monsters in a square around the start, not a circle: one 900 away on both axes is in,
// one exactly 1000 away on either is out. The 16-bit coordinates are widened to int before
// subtracting, so differences to the west or south do not wrap.
std::vector<Spot> MonsterSpots() {
  std::vector<Spot> out;
  for (const Npc& npc : kNpcs)
    if (npc.kind < 100 && std::abs(npc.x - kStartX) < 1000 && std::abs(npc.z - kStartZ) < 1000)
      out.push_back({npc.handle, npc.x, npc.z});
  return out;
}

// An unknown handle gives an empty body, which callers can tell from a record by its size.
Body NpcRecord(std::uint32_t handle) {
  for (const Npc& npc : kNpcs)
    if (npc.handle == handle) return NpcBody(npc);
  return {};
}

std::vector<Body> Npcs() {
  std::vector<Body> out;
  for (const Npc& npc : kNpcs) out.push_back(NpcBody(npc));
  return out;
}

// Index 1 stands for money and gets kind 1 and the value 100; any other index gets kind 2 and the
// value 0.
Body GroundItem(std::uint32_t handle, std::uint16_t index, std::uint16_t x, std::uint16_t z) {
  constexpr std::uint16_t kMoney = 1, kMoneyKind = 1, kItemKind = 2, kMoneyValue = 100;
  Body b = Zeroed(20);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, handle);
  w.U16(4, index);
  w.U16(6, index == kMoney ? kMoneyKind : kItemKind);
  w.U16(12, index == kMoney ? kMoneyValue : 0);
  w.U16(14, x);
  w.U16(16, z);
  w.U16(18, 1);  // count
  return b;
}

std::vector<Body> GroundItems() {
  return {GroundItem(6001, kRedPotion, kStartX + 50, kStartZ + 100),
          GroundItem(6002, 1, kStartX - 50, kStartZ + 50),  // index 1: money
          GroundItem(6003, kBluePotion, 700, 2600),         // the cell west
          GroundItem(6004, kReturnScroll, 3300, 1500),      // the cell east
          GroundItem(6005, kRing, kStartX + 120, kStartZ - 60),
          GroundItem(6006, kSword, kStartX + 170, kStartZ + 190)};
}

// The record's size is its only type mark: 84 bytes is a player, 68 an NPC, and anything else is
// read as a ground item. A new record type, or a changed size in PlayerRecord or NpcBody, must be
// reflected here and in RecordZ.
std::uint16_t RecordX(const Body& record) {
  const std::size_t at = record.size() == 84 ? 26 : record.size() == 68 ? 28 : 14;
  return gBodyReader(record.data(), record.size()).U16(at);
}

// Makes the same choice by size as RecordX. Offset 28 is z in a player record but x in an NPC
// record, so a mistaken type gives a plausible but wrong number.
std::uint16_t RecordZ(const Body& record) {
  const std::size_t at = record.size() == 84 ? 28 : record.size() == 68 ? 30 : 16;
  return gBodyReader(record.data(), record.size()).U16(at);
}

Body Greeting() {
  constexpr std::size_t kSize = 112, kKind = 8, kText = 9, kTextField = 100;
  Body b = Zeroed(kSize);
  gBodyWriter w(b.data(), b.size());
  // The speaker's handle and the name on the first line of the text both repeat the entry in
  // kOthers; change them together.
  w.U32(0, 2001);  // the mage of kOthers
  w.U8(kKind, 0);
  w.Text(kText, kTextField, "나그네\n어서 오세요, 여행자님!");
  return b;
}

namespace {
// Character handle 3 gets skill handles from 350 on and handle 4 from 450 on, so they stay
// distinct between characters with up to 100 skills each.
std::uint32_t SkillHandle(const Character& c, std::size_t i) {
  return c.handle * 100 + 50 + static_cast<std::uint32_t>(i);
}
}  // namespace

Body SkillList(const Character& c) {
  std::vector<const data_writers::SampleSkill*> skills;
  // The collected pointers are used after this loop, so the list behind SampleSkills must outlive
  // it.
  for (const data_writers::SampleSkill& skill : data_writers::SampleSkills())
    if (skill.classId == static_cast<int>(c.classId)) skills.push_back(&skill);
  Body b = Zeroed(2 + kSkillSize * skills.size());
  gBodyWriter w(b.data(), b.size());
  w.U16(0, static_cast<std::uint16_t>(skills.size()));
  std::uint8_t slotted = 0;
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const std::size_t at = 2 + i * kSkillSize;
    // The first two active skills sit in the bottom bar's first slots.
    const bool slot = skills[i]->recordType != 0 && slotted < kSlottedSkills;
    w.U32(at + 0, SkillHandle(c, i));
    w.U16(at + 4, static_cast<std::uint16_t>(skills[i]->line.id));
    // Levels repeat 1, 2, 3 along the list, which gives a mix of levels to show and to lower.
    w.U16(at + 6, static_cast<std::uint16_t>(1 + i % 3));  // level
    // The post-increment hands out slot 0, then slot 1; after that `slot` is false and the
    // remaining skills get 8, no slot.
    w.U8(at + 8, slot ? slotted++ : kNoSlot);
    w.U8(at + 9, static_cast<std::uint8_t>(c.classId));
    w.U8(at + 10, static_cast<std::uint8_t>(skills[i]->tab));
    w.Text(at + 11, 51, skills[i]->name);
    w.U16(at + 62, static_cast<std::uint16_t>(skills[i]->recordType));
    w.U16(at + 66, 1);
  }
  return b;
}

// Each 196-byte entry holds the shop id, the page and, from byte 4, the 188-byte item record.
// Eight goods make a body of 2 + 8 * 196 = 1570 bytes.
Body ShopGoods() {
  constexpr std::size_t kEntrySize = 196;
  constexpr std::size_t n = std::size(kShopGoods);
  Body b = Zeroed(2 + kEntrySize * n);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = 2 + i * kEntrySize;
    const ShopGood& g = kShopGoods[i];
    w.U16(at, kShopId);
    w.U8(at + 2, g.page);
    WriteClientItem(w, at + 4, kFirstGoodsHandle + static_cast<std::uint32_t>(i), g.good, g.column, g.row);
  }
  return b;
}

// Reverses the numbering of ShopGoods: 7006 is position 5, the return scroll at 45, while 7009 is
// past the end. On false the output arguments are left untouched.
bool FindGoods(std::uint32_t handle, std::uint16_t& index, std::uint32_t& price, std::uint16_t& count) {
  if (handle < kFirstGoodsHandle || handle - kFirstGoodsHandle >= std::size(kShopGoods)) return false;
  const Good& good = kShopGoods[handle - kFirstGoodsHandle].good;
  index = good.index;
  price = good.price;
  // A count of 0 marks goods that do not stack, as in the item record sent to the client.
  count = good.stacked ? 1 : 0;
  return true;
}

namespace {

constexpr std::size_t kMemberSize = 52;

// A 52-byte member record at `at`: handle, name, a second line, class and two numbers.
void WriteMember(gBodyWriter& w, std::size_t at, std::uint32_t handle, const std::string& name, std::uint32_t classId) {
  w.U32(at, handle);
  w.Text(at + 4, 20, name);
  w.Text(at + 26, 20, "레벨 1");
  w.U8(at + 46, static_cast<std::uint8_t>(classId));
  w.U8(at + 50, 1);
  w.U8(at + 51, 100);
}

}  // namespace

// The body has room for five members whatever the count, 8 + 5 * 52 = 268 bytes; unused places
// stay zero. The player is at 8 and the helper, if present, at 60.
Body PartyList(const Character& c, bool withHelper) {
  Body b = Zeroed(8 + 5 * kMemberSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, kPartyId);
  w.U8(4, withHelper ? 2 : 1);
  WriteMember(w, 8, c.handle, c.name, c.classId);
  if (withHelper) WriteMember(w, 8 + kMemberSize, kHelperHandle, HelperName(), kHelperClass);
  return b;
}

// The leader's record comes first: with helperLeads the helper is at 4 and the player at 56,
// otherwise the reverse. Unlike in PartyList there is no member count, and a result byte follows
// at 108.
Body PartyCreate(const Character& c, bool helperLeads) {
  Body b = Zeroed(4 + 2 * kMemberSize + 1);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, kPartyId);
  const std::size_t player = helperLeads ? 4 + kMemberSize : 4, helper = helperLeads ? 4 : 4 + kMemberSize;
  WriteMember(w, player, c.handle, c.name, c.classId);
  WriteMember(w, helper, kHelperHandle, HelperName(), kHelperClass);
  w.U8(4 + 2 * kMemberSize, 1);  // the result
  return b;
}

// Turns a move request into the reply by copying its fields to the same offsets. The handle comes
// from the argument, not from the request, and the request is read up to byte 18.
Body MoveRep(const std::uint8_t* ask, std::size_t length, std::uint32_t handle) {
  const gBodyReader r(ask, length);
  Body b = Zeroed(20);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, handle);
  w.U32(4, r.U32(4));                                                 // target
  w.U8(8, r.U8(8));                                                   // act
  for (std::size_t at = 10; at <= 16; at += 2) w.U16(at, r.U16(at));  // from and to
  w.U8(18, r.U8(18));                                                 // run
  w.U8(19, 1);                                                        // turn smoothly
  return b;
}

}  // namespace local_servers::sample_world
