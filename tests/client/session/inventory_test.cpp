// The inventory grid below its window: the free cells, which leave out the
// record on the pointer and the dropped ones whatever their place says,
// and the item replies with what they tell the windows, without a window.

#include "client/session/inventory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/net/protocol.h"
#include "client/session/session.h"
#include "client/session/session_events.h"
#include "tests/support/item_templates.h"

namespace {

// Indices of the two templates SetUp registers, 2 x 3 and 1 x 1 cells; the records refer to them
// through dwItemIDX.
constexpr int kBlock = 501, kSmall = 502;
using Cell = std::pair<int, int>;

// Keeps the kind of each item announced, in order, so a reply that must stay silent shows as a
// missing entry.
class Sounds : public gSessionEvents {
 public:
  void ItemGot(int kind) override { kinds.push_back(kind); }
  std::vector<int> kinds;
};

class InventoryTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddModelTemplate(kBlock, 2, 3, 0);
    testing_support::AddModelTemplate(kSmall, 1, 1, 0);
    gSessionEvents::SetListener(&sounds_);
  }
  // The listener is a member of the fixture, so its pointer must be withdrawn before the fixture
  // is destroyed. Items and templates live in singletons and would otherwise reach the next test.
  void TearDown() override {
    gSessionEvents::SetListener(nullptr);
    Player().ClearItems();
    gCharCtrl::GetInstance().Clear();
  }
  static gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
  static gInventory& Grid() { return gSession::GetInstance().Inventory(); }
  // The reference is taken before the move. Moving the unique_ptr hands over ownership but not the
  // object's address, so it stays valid until the player's list frees the record.
  static gPlayerItem& Add(std::uint32_t handle, int index, int w, int h, std::uint8_t x, std::uint8_t y) {
    auto item = std::make_unique<gPlayerItem>();
    *item = {};
    item->dwItemHandle = handle;
    item->dwItemIDX = static_cast<std::uint32_t>(index);
    item->nWidth = static_cast<std::uint8_t>(w);
    item->nHeight = static_cast<std::uint8_t>(h);
    item->nX = x;
    item->nY = y;
    gPlayerItem& ref = *item;
    Player().AddItem(std::move(item));
    return ref;
  }
  static Cell FreeCell(int w, int h, const gPlayerItem* held) {
    // Starts outside the grid, so a search that writes nothing cannot be mistaken for one that
    // found cell (0, 0).
    Cell cell{-1, -1};
    Grid().FindFreeCell(w, h, held, &cell.first, &cell.second);
    return cell;
  }
  Sounds sounds_;
};

TEST_F(InventoryTest, TheSearchesLeaveOutTheHeldAndTheDroppedRecordsWhateverTheirPlace) {
  gPlayerItem& block = Add(10, kBlock, 2, 3, 0, 0);
  gPlayerItem& held = Add(11, kSmall, 1, 1, 2, 0);  // its place still says the grid
  // The block covers columns 0 and 1 and the small item column 2, so the first free cell of the
  // top row is 3. Passing the small item as held frees column 2.
  EXPECT_EQ(FreeCell(1, 1, nullptr), Cell(3, 0));
  EXPECT_EQ(FreeCell(1, 1, &held), Cell(2, 0));
  EXPECT_FALSE(Grid().IsGridItem(held, &held));

  Grid().Drop(block);  // the request goes out on the closed connection
  EXPECT_TRUE(Grid().IsDropped(block));
  // With the block dropped and the small item held, nothing counts as occupying the grid, so a 2 x
  // 3 area fits at the origin although the block's record was placed there.
  EXPECT_EQ(FreeCell(2, 3, &held), Cell(0, 0));
  Grid().Forget(block);  // the record is about to be freed
  EXPECT_FALSE(Grid().IsDropped(block));
}

TEST_F(InventoryTest, RepliesKeepACopyAndCountsAndTellTheSoundOfWhatCame) {
  // A local record stands for the message body: the player's list must hold its own copy, not this
  // address.
  gPlayerItem made{};
  made.dwItemHandle = 20;
  made.nKind = 3;
  made.nCount = 1;
  gInventory::OnInventoryCreateRep(made);
  gPlayerItem* kept = Player().FindItemByUID(20);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, &made);

  std::vector<std::uint8_t> count(10, 0);
  // The writer works on the vector's own storage, with handle at 0, price at 4 and count at 8.
  // Rewriting the two bytes at 8 later turns the same body into the next reply.
  gBodyWriter w(count.data(), count.size());
  w.U32(0, 20);
  w.U32(4, 7);
  w.U16(8, 4);
  gInventory::OnItemGetRep(count.data(), count.size());
  EXPECT_EQ(kept->nCount, 4);
  EXPECT_EQ(kept->dwPrice, 7u);
  w.U16(8, 2);
  gInventory::OnItemUseRep(count.data(), count.size());  // used: no sound
  EXPECT_EQ(kept->nCount, 2);
  // One entry comes from the creation and one from the get reply, both of kind 3; the use reply
  // adds none.
  EXPECT_EQ(sounds_.kinds, (std::vector<int>{3, 3}));

  // The body is only the handle, 20 in little-endian order.
  const std::vector<std::uint8_t> gone = {20, 0, 0, 0};
  gInventory::OnInventoryDeleteRep(gone.data(), gone.size());
  EXPECT_EQ(Player().FindItemByUID(20), nullptr);
}

}  // namespace
