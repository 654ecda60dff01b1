#pragma once
// The goods of the shops and the vendor the player stands at. The goods of
// every shop arrive in advance (179) and are kept as received until the
// world is left; the vendor character is kept by handle, as it may leave
// the world at any time. The player buys goods into a stack of the same
// item or a free block of the inventory grid (180) and sells the record on
// the pointer (181).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/character/kept_character.h"
#include "client/character/player_item.h"

class gCharInst;
class gInventory;

class gVendor {
 public:
  // The purchases look for room in `grid`, the player's inventory grid.
  explicit gVendor(const gInventory& grid) : m_grid(grid) {}

  // One goods entry, the 196 bytes as received: the shop id, the page and
  // the goods item.
  struct Goods {
    std::uint16_t shopId;
    std::uint8_t page;
    std::uint8_t unused3;
    gPlayerItem item;
    std::array<std::uint8_t, 4> unused192;
  };
  static_assert(sizeof(Goods) == 196);

  // 179: each goods entry of the list; returns 1.
  int OnItemSellListRep(const std::uint8_t* body, std::size_t length);
  // One 196-byte goods entry; shorter records and goods whose item index
  // has no template are skipped (the log names them). Returns 1.
  int AddGoods(const std::uint8_t* record, std::size_t length);

  // The vendor the player stands at; null forgets it.
  void SetVendor(const gCharInst* vendor) { m_vendor.Set(vendor); }
  bool HasVendor() const { return m_vendor.Has(); }
  // The vendor character, or null when none is kept or it is gone.
  gCharInst* GetVendor() const { return m_vendor.Get(); }

  // The entries of the vendor's shop on `page`, in arrival order; none
  // without a vendor.
  std::vector<const Goods*> PageGoods(std::uint32_t page) const;
  // Whether the entry is still one of the goods.
  bool Listed(const Goods* goods) const;
  const std::vector<std::unique_ptr<Goods>>& GoodsList() const { return m_goods; }

  // 181 for the record; it stays the player's until the server removes it.
  static void Sell(const gPlayerItem& item);
  // Whether the player's gold pays the price of goods of the item.
  static bool Affordable(const gPlayerItem& item);
  // What a purchase did.
  enum class Purchase { kSent, kTooDear, kNoRoom };
  // 180 for the goods into a stack that takes their count or else the
  // first free block of the grid (`held` is the record on the pointer);
  // nothing when the gold does not pay the price or nothing has room.
  Purchase Buy(const Goods& goods, const gPlayerItem* held) const;

  // Leaving the world: no goods and no vendor.
  void Reset();

 private:
  const gInventory& m_grid;
  std::vector<std::unique_ptr<Goods>> m_goods;
  gKeptCharacter m_vendor;
};
