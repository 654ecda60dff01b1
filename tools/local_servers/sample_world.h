#pragma once
// What the local game server shows around the sample map's start point:
// the bodies of the player's own records, the other players, the monsters,
// the vendor and the banker, items, skills, the shop's goods and the party.
// Every body is built zero-filled with the record layouts the client reads.
//
// The item indices, skill ids and the monsters' and townspeople's bodies name
// entries that the character scripts of the sample data hold (the sample
// item catalog, "NPC/field/local.csc" and "skill.csc" of data_writers); the
// choices are kept here, in one place, so the two stay aligned.

#include <cstdint>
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

// Item indices of the sample item catalog.
enum ItemIndex : std::uint16_t {
  kSword = 20,
  kWarriorBreast = 3,
  kRedPotion = 40,
  kBluePotion = 41,
  kReturnScroll = 45,
  kWolfBody = 60,    // items of "NPC/field/local.csc"
  kVendorBody = 61,
  kBankerBody = 62,
};
constexpr std::uint16_t kShopId = 1;
constexpr std::uint32_t kPartyId = 1;

// The helper who trades with the player, standing near the start point.
constexpr std::uint32_t kHelperHandle = 2003;
constexpr std::uint32_t kHelperMoney = 1000;  // what it offers
constexpr std::uint32_t kStartGold = 1000, kStartBankMoney = 5000;

// 125: the player's base record.
Body PlayerBase(const Character& c);
// 126: the sample inventory of data_writers, the same for every character,
// and the banked items of BankItems.
Body InventoryList();
// The items kept in the bank (place 2, first page).
std::vector<data_writers::WireItem> BankItems();
// A wire item of the sample catalog.
data_writers::WireItem CatalogItem(std::uint32_t handle, std::uint16_t index, std::uint8_t where, std::uint8_t x,
                                   std::uint8_t y, std::uint16_t count);
// What the helper offers (202, the partner's offer) and what the player
// then receives (164, into the inventory).
Body HelperOffer();
Body HelperGift();
// 128 and 106: an 84-byte player record.
Body PlayerRecord(std::uint32_t handle, const std::string& name, std::uint8_t classId, std::uint16_t x,
                  std::uint16_t z);
Body OwnPlayerRecord(const Character& c);
// The two other players standing near the start point.
std::vector<Body> OtherPlayers();
// 182 and 107: monsters near the start point, a vendor and a banker.
std::vector<Body> Npcs();
// 108: items lying on the ground near the start point.
std::vector<Body> GroundItems();
// 109: the tile rectangle of everything above.
Body AreaRefresh();
// 132: the sample skills of the character's class.
Body SkillList(const Character& c);
// 179: the vendor's goods, on two pages.
Body ShopGoods();
// The goods item of a handle: its index, price and count; false for none.
bool FindGoods(std::uint32_t handle, std::uint16_t& index, std::uint32_t& price, std::uint16_t& count);
// 215: a party whose only member is the player.
Body PartyList(const Character& c);
// 102: the answer to a 101 of the player's own character: the same move,
// with the player's handle and smooth turning.
Body MoveRep(const std::uint8_t* ask, std::size_t length, std::uint32_t handle);

}  // namespace local_servers::sample_world
