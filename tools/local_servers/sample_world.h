#pragma once
// What the local game server shows on the sample map: the bodies of the
// player's own records, the other players of every class with their
// weapons, the monsters, the vendor and the banker, the items on the
// ground, skills, the shop's goods and the party. Most stand around the
// start point; a few stand in the cells west and east of it, so that a walk
// east drops some and brings others. Every body is built zero-filled with
// the record layouts the client reads.
//
// The item indices, skill ids and the monsters' and townspeople's bodies name
// entries that the character scripts of the sample data hold (the sample
// item catalog, "NPC/field/local.csc" and "skill.csc" of data_writers); the
// choices are kept here, in one place, so the two stay aligned.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_writers/wire_item_writer.h"
#include "tools/local_servers/accounts.h"

namespace local_servers::sample_world {

using Body = std::vector<std::uint8_t>;

// The start point of the sample map, in world units (100 a tile).
constexpr std::uint16_t kStartX = 1600;
constexpr std::uint16_t kStartZ = 1600;
// Where the player stands: the last position, else the start point.
std::uint16_t PlayerX(const Character& c);
std::uint16_t PlayerZ(const Character& c);

// The sample map's size in world units (48 tiles a side).
constexpr std::uint16_t kMapSize = 4800;

// Item indices of the sample item catalog.
enum ItemIndex : std::uint16_t {
  kSword = 20,
  kTwoHandSword = 21,
  kStaff = 26,
  kBow = 27,
  kArrows = 29,
  kWarriorBreast = 3,
  kMageHelm = 7,  // 7 to 11 the mage's helm, breast, pants, gloves and boots
  kRing = 43,
  kRedPotion = 40,
  kBluePotion = 41,
  kReturnScroll = 45,
  kWolfBody = 60,  // items of "NPC/field/local.csc"
  kVendorBody = 61,
  kBankerBody = 62,
};
constexpr std::uint16_t kShopId = 1;
constexpr std::uint32_t kPartyId = 1;

constexpr std::uint32_t kHelperMoney = 1000;  // what the helper offers in a trade
constexpr std::uint32_t kStartGold = 1000, kStartBankMoney = 5000;

// 125: the player's base record.
Body PlayerBase(const Character& c);
// 154: the carried gold and its signed change.
Body GoldChange(std::uint32_t gold, std::int32_t change);
// 126: the sample inventory of data_writers, the same for every character,
// and the banked items of BankItems.
Body InventoryList();
// What a player wears: the item index of each hand and of body parts (0
// for none); the client adds the default parts that are missing. The slot
// flags give the grade glow (flag / 10).
struct Equipment {
  std::uint16_t right = 0, left = 0;
  std::array<std::uint16_t, 5> body{};
  std::uint8_t rightFlag = 0, leftFlag = 0;
};
// A class's weapons at the start: a sword, a staff, a bow and arrows.
Equipment StarterEquipment(std::uint8_t classId);
// The items kept in the bank (place 2, first page).
std::vector<data_writers::WireItem> BankItems();
// A wire item of the sample catalog.
data_writers::WireItem CatalogItem(std::uint32_t handle, std::uint16_t index, std::uint8_t where, std::uint8_t x,
                                   std::uint8_t y, std::uint16_t count);
// What the helper offers (202, the partner's offer) and what the player
// then receives (164, into the inventory).
Body HelperOffer();
Body HelperGift();
// 128, 106, 123 and 129: an 84-byte player record.
Body PlayerRecord(std::uint32_t handle, const std::string& name, std::uint8_t classId, std::uint16_t x, std::uint16_t z,
                  const Equipment& gear = {});
Body OwnPlayerRecord(const Character& c);
// The other players: two warriors with swords (one with a sword in each
// hand), a mage with a staff, an archer with a bow and arrows, a cleric and
// the helper bot near the start point; a warrior in the cell west and an
// archer in the cell east.
std::vector<Body> OtherPlayers();
// The helper bot "도우미", a player by the start point that answers
// whispers, searches, party requests and trades.
constexpr std::uint32_t kHelperHandle = 2008;
const std::string& HelperName();
// Whether a player of that name stands in the sample world.
bool IsSamplePlayer(const std::string& name);
// The bots of the battle among them.
constexpr std::uint32_t kMageBot = 2001, kArcherBot = 2002, kWarriorBot = 2003;
// The wolf that hunts a player near its den, and the den: in the start
// point's cell, but far enough from the start point that the first errands
// there (the vendor, the banker, the helper) and the ground a click or two
// around it lie beyond its reach.
constexpr std::uint32_t kHunter = 3003;
constexpr std::uint16_t kHunterDenX = kStartX - 560, kHunterDenZ = kStartZ + 390;
// Where a monster near the start point stands at the start and respawns.
struct Spot {
  std::uint32_t handle;
  std::uint16_t x, z;
};
std::vector<Spot> MonsterSpots();
// 183: the NPC record of a monster (or townsman) at its place; empty for an
// unknown handle.
Body NpcRecord(std::uint32_t handle);
// 182 and 107: monsters, a vendor and a banker near the start point, and a
// monster in the cell west.
std::vector<Body> Npcs();
// 108 and 171: a 20-byte ground-item record.
Body GroundItem(std::uint32_t handle, std::uint16_t index, std::uint16_t x, std::uint16_t z);
// Items lying near the start point (a potion and money that pulse, a ring
// with its glow, a sword in the item box), one in the cell west, one in the
// east.
std::vector<Body> GroundItems();
// Where a record stands: players at 26, monsters at 28, ground items at 14.
std::uint16_t RecordX(const Body& record);
std::uint16_t RecordZ(const Body& record);
// 159: the mage near the start greets the arrival.
Body Greeting();
// 132: the sample skills of the character's class.
Body SkillList(const Character& c);
// 179: the vendor's goods, on two pages.
Body ShopGoods();
// 215: a party whose only member is the player, or with the bot as the
// second member.
Body PartyList(const Character& c, bool withHelper = false);
// 217: a party of two created, the leader in the first record.
Body PartyCreate(const Character& c, bool helperLeads);
// The goods item of a handle: its index, price and count; false for none.
bool FindGoods(std::uint32_t handle, std::uint16_t& index, std::uint32_t& price, std::uint16_t& count);
// 102: the answer to a 101 of the player's own character: the same move,
// with the player's handle and smooth turning.
Body MoveRep(const std::uint8_t* ask, std::size_t length, std::uint32_t handle);

}  // namespace local_servers::sample_world
