// The bank window: putting items down and picking them up on the current
// page, stack merges, the money questions and the banker's range.

#include "client/ui/ui_win_bank.h"

#include <gtest/gtest.h>

#include "client/ui/ui_held.h"
#include "tests/client/ui/item_windows_fixture.h"

namespace {

using namespace item_windows_test;

class BankTest : public ItemWindowsTest {
 protected:
  void Open() {
    bank_->OpenAt(*Char(kBanker));
    Later();
  }
  // The middle of a cell. The grid starts at (20, 95) with cells 20 wide and 20.1 high, so cell
  // (5, 5) is pressed at (130, 205).
  static int CellX(int c) { return 20 + 20 * c + 10; }
  static int CellY(int r) { return static_cast<int>(95 + 20.1f * r + 10); }
  void PressCell(int c, int r) { Press(*bank_, CellX(c), CellY(r)); }
  // A stack of `count` potions at cell (2, 3), returned by reference so that a test can change the
  // count later.
  gPlayerItem& Potion(std::uint32_t handle, std::uint8_t where, std::uint16_t count) {
    gPlayerItem& p = AddItem(handle, kPotion, where, 2, 3);
    p.nKind = 2;
    p.nCount = count;
    return p;
  }
};

TEST_F(BankTest, OpeningShowsBankAndInventoryAndClosesTheOthers) {
  Ctrl().Windows().push_back(trade_.get());
  // The vendor window is open first, so that there is something for the bank to close.
  vendor_->Show(1);
  Open();
  EXPECT_TRUE(bank_->IsShow());
  EXPECT_TRUE(inven_->IsShow());
  EXPECT_FALSE(vendor_->IsShow());
  EXPECT_EQ(Bank().GetBanker(), Char(kBanker));
}

TEST_F(BankTest, StoringCostsTheFeeButAnItemTakenFromTheBankGoesBackFree) {
  Open();
  // Without gold the fee cannot be paid: the item stays in the hand, a message appears and nothing
  // is sent.
  Player().m_gold = 0;
  gPlayerItem& banked = AddItem(30, kSmall, ITEM_WHERE_BANK, 1, 1);
  gPlayerItem& carried = AddItem(31, kSmall, ITEM_WHERE_GRID, 0, 0);
  Hold(carried);
  PressCell(5, 5);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &carried);
  EXPECT_EQ(SystemLines().back(), "카엘가 부족합니다.");
  EXPECT_TRUE(TakeSent().empty());

  carried.nWHERE = ITEM_WHERE_GRID;
  gUIHeld::GetInstance().DropItem();
  PressCell(1, 1);  // picks the banked item up: nothing sent
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &banked);
  EXPECT_TRUE(TakeSent().empty());
  // The gold is still 0, so a fee would have stopped this move as well.
  PressCell(4, 7);  // and back, free of charge
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(banked.nWHERE, ITEM_WHERE_BANK);
  EXPECT_EQ(std::make_pair(banked.nX, banked.nY), std::make_pair(std::uint8_t{4}, std::uint8_t{7}));
  EXPECT_EQ(TakeSent(), std::vector<Sent>{Move(banked)});
}

TEST_F(BankTest, PotionsMergeBelowSixAndSwapOtherwise) {
  Open();
  gPlayerItem& banked = Potion(40, ITEM_WHERE_BANK, 2);
  gPlayerItem& held = Potion(41, ITEM_WHERE_GRID, 3);
  Hold(held);
  PressCell(2, 3);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(held.nWHERE, ITEM_WHERE_POINTER);  // until the server's item messages
  // 2 + 3 = 5 is below six, so one request is sent for the merge: the stack in the bank, its cell
  // as two 16-bit numbers with the low byte first, then the held stack.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_bankitemmove_ask, Cat({U32(40), {2, 0, 3, 0}, U32(41)})}}));

  // Now 3 + 3 = 6 is too many, so the stacks change places and two moves are sent, the one put
  // down first.
  banked.nCount = 3;
  Hold(held);
  PressCell(2, 3);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &banked);
  EXPECT_EQ(held.nWHERE, ITEM_WHERE_BANK);
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Move(held), Move(banked)}));
}

TEST_F(BankTest, ItemsOfOtherPagesAreNotInTheGridAndOnlyOpenTabsAreChosen) {
  Open();
  gPlayerItem& other = AddItem(50, kSmall, ITEM_WHERE_BANK, 1, 1);
  // Same cell but another page, so a press there finds nothing while page 0 is shown.
  other.nPage = 1;
  PressCell(1, 1);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  // The tabs start at 18 and are 39 wide, so this is 10 pixels into the second one.
  Press(*bank_, 18 + 39 + 10, 70);  // the second tab: not open, falls through to the grid
  EXPECT_EQ(Bank().Page(), 0u);
  Bank().SetOpenPage(1);
  Press(*bank_, 18 + 39 + 10, 70);
  EXPECT_EQ(Bank().Page(), 1u);
  PressCell(1, 1);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &other);
}

TEST_F(BankTest, AReleaseTenPixelsAwayPutsTheItemDown) {
  Open();
  gPlayerItem& banked = AddItem(60, kSmall, ITEM_WHERE_BANK, 0, 0);
  PressCell(0, 0);
  ASSERT_EQ(gUIHeld::GetInstance().Item(), &banked);
  Later();
  Release(*bank_, CellX(0) + 6, CellY(0) + 6);  // 8.5 pixels
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &banked);
  // Three cells are 60 pixels, far enough to count as a drag, so the release alone puts the item
  // down.
  Release(*bank_, CellX(3), CellY(0));
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(banked.nX, 3);
  EXPECT_EQ(TakeSent(), std::vector<Sent>{Move(banked)});
}

TEST_F(BankTest, DepositAndWithdrawal) {
  Open();
  // This field holds the money in the bank, the upper limit for a withdrawal.
  Player().m_valueBase120 = 5;
  Press(*bank_, 40, 448);  // the deposit button keeps its quad's place
  Release(*bank_, 40, 448);
  ASSERT_TRUE(dialog_->IsShow());
  dialog_->Confirm();  // empty: nothing at all
  EXPECT_TRUE(SystemLines().empty());
  EXPECT_EQ(bank_->OnDepositInput("0"), 0);
  EXPECT_EQ(SystemLines().back(), "잘못된 입력입니다.");
  EXPECT_EQ(bank_->OnDepositInput("1500"), 1);         // more than the gold
  EXPECT_EQ(bank_->OnWithdrawInput("3000000000"), 1);  // no wrap: the bank money
  EXPECT_EQ(bank_->OnWithdrawInput("99999999999"), 1);
  EXPECT_EQ(bank_->OnWithdrawInput("3"), 1);
  // 1500 is cut to the 1000 gold carried, and both huge amounts to the 5 in the bank. The second
  // request still asks for 5, because asking does not change the balance; only the server's reply
  // does.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_bankdeposit_ask, U32(1000)},
                                           {gGameMsg::vp_bankwithdraw_ask, U32(5)},
                                           {gGameMsg::vp_bankwithdraw_ask, U32(5)},
                                           {gGameMsg::vp_bankwithdraw_ask, U32(3)}}));
  Receive(Bank(), &gBank::OnBankMoneyRep, U32(4321));
  // Three bytes are too short for an amount, so the reply is ignored and 4321 stays.
  Receive(Bank(), &gBank::OnBankMoneyRep, {9, 9, 9});
  EXPECT_EQ(Player().m_valueBase120, 4321u);
}

TEST_F(BankTest, TheBankClosesSilentlyPast700UnitsOrWithoutItsBanker) {
  Open();
  Char(kBanker)->m_pos.x = 1000 + 700;
  // The distance is checked while drawing, so moving the banker has no effect before the next
  // Draw. Exactly 700 is still in range.
  bank_->Draw();
  EXPECT_TRUE(bank_->IsShow());
  Char(kBanker)->m_pos.x = 1000 + 701;
  bank_->Draw();
  EXPECT_FALSE(bank_->IsShow());
  EXPECT_EQ(Bank().GetBanker(), nullptr);
  Char(kBanker)->m_pos.x = 1200;
  bank_->Show(0);
  Open();
  // With the banker gone from the character list, the next Draw closes the window just as distance
  // did.
  gCharCtrl::GetInstance().m_chars.erase(kBanker);
  bank_->Draw();
  EXPECT_FALSE(bank_->IsShow());
  EXPECT_TRUE(TakeSent().empty());
}

}  // namespace
