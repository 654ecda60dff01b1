// The bank below its window: the storage fee and who may store, and what
// putting the record on the pointer down changes and sends, without a
// window.

#include "client/session/bank.h"

#include <gtest/gtest.h>

#include <utility>

#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/session/session.h"

namespace {

// The record is value-initialised, so page, cell and price start at zero and a test sets only what
// its case depends on. Every record carries index 7, so two of them differ as items by kind alone.
gPlayerItem Item(std::uint32_t handle, std::uint8_t where, std::uint16_t kind = 0, std::uint16_t count = 1) {
  gPlayerItem item{};
  item.dwItemHandle = handle;
  item.dwItemIDX = 7;
  item.nWHERE = where;
  item.nKind = kind;
  item.nCount = count;
  return item;
}

class BankTest : public testing::Test {
 protected:
  // The main player is a singleton, so gold set by one test would still be there in the next.
  void TearDown() override { gCharMainPlayer::GetInstance().m_gold = 0; }
  static gBank& Bank() { return gSession::GetInstance().Bank(); }
};

TEST_F(BankTest, TheStorageFeeIsAHundredthAndAtLeastTen) {
  // The division rounds down before the minimum applies: 999 gives 9 and is raised to 10, 1099
  // gives 10, and 2500 gives 25.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 10}, {999, 10}, {1099, 10}, {2500, 25}, {100000, 1000}};
  for (const auto& [price, fee] : cases) EXPECT_EQ(gBank::StorageFee(price), fee) << price;
}

TEST_F(BankTest, TheFeeIsPaidUnlessTheItemCameFromTheBank) {
  gPlayerItem carried = Item(31, ITEM_WHERE_POINTER);
  carried.dwPrice = 2500;
  // The fee for a price of 2500 is 25, so 24 is one short and 25 is just enough.
  gCharMainPlayer::GetInstance().m_gold = 24;
  EXPECT_FALSE(Bank().MayStore(carried));
  gCharMainPlayer::GetInstance().m_gold = 25;
  EXPECT_TRUE(Bank().MayStore(carried));

  // With no gold, only where an item came from can allow storing. TakeUp runs while the record
  // still says bank, then sets it to the pointer; the other item was never taken up and stays
  // refused.
  gCharMainPlayer::GetInstance().m_gold = 0;
  gPlayerItem banked = Item(30, ITEM_WHERE_BANK);
  Bank().TakeUp(banked);
  EXPECT_EQ(banked.nWHERE, ITEM_WHERE_POINTER);
  EXPECT_TRUE(Bank().MayStore(banked));
  EXPECT_FALSE(Bank().MayStore(carried));
}

// The move itself goes out on the game connection, which is closed here.
TEST_F(BankTest, PuttingDownMovesIntoThePageInUseAndTakesTheCoveredItemButNotOneOfAnotherPage) {
  Bank().SetPage(2);
  gPlayerItem held = Item(40, ITEM_WHERE_POINTER);
  gPlayerItem covered = Item(41, ITEM_WHERE_BANK);
  covered.nPage = 1;
  // The covered item lies on page 1 while page 2 is in use, so the held one is neither placed nor
  // swapped.
  EXPECT_EQ(Bank().PutDown(held, &covered, 3, 4), gBank::Put::kNothing);
  EXPECT_EQ(held.nWHERE, ITEM_WHERE_POINTER);

  covered.nPage = 2;
  EXPECT_EQ(Bank().PutDown(held, &covered, 3, 4), gBank::Put::kMoved);
  EXPECT_EQ(std::make_pair(held.nX, held.nY), std::make_pair(std::uint8_t{3}, std::uint8_t{4}));
  EXPECT_EQ(held.nWHERE, ITEM_WHERE_BANK);
  EXPECT_EQ(held.nPage, 2);
  EXPECT_EQ(covered.nWHERE, ITEM_WHERE_POINTER);

  // Same kind and index, different handles: this merges instead of swapping, and the held record
  // is left unchanged.
  gPlayerItem potion = Item(42, ITEM_WHERE_POINTER, 2, 2), stack = Item(43, ITEM_WHERE_BANK, 2, 3);
  stack.nPage = 2;
  EXPECT_EQ(Bank().PutDown(potion, &stack, 0, 0), gBank::Put::kMerged);
  EXPECT_EQ(potion.nWHERE, ITEM_WHERE_POINTER);  // until the server's item messages
}

}  // namespace
