// The vendor window: the goods of the shop and page shown, their cells, the
// sale and purchase questions and the right-press shortcuts.

#include "client/ui/ui_win_vendor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/ui/ui_held.h"
#include "client/ui/ui_text_out.h"
#include "tests/client/ui/item_windows_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using namespace item_windows_test;

// Keeps the dialog's lines.
class Lines : public gUITextOut {
 public:
  // Only the text is kept; position, colours and the other arguments are dropped, so the cases
  // compare wording and line order alone.
  void AddText(const std::string& text, float*, const std::uint8_t*, const std::uint8_t*, int, int, int) override {
    texts.push_back(text);
  }
  void Flush() override {}
  // A fixed height lets the dialog lay out its lines without a font.
  int TextHeight(const std::string&) override { return 20; }
  std::vector<std::string> texts;
};

// The dialog writes into lines_, so its questions can be read back as text. Goods enter as raw
// bodies, through the same handler that takes the server's entries.
class VendorTest : public ItemWindowsTest {
 protected:
  void SetUp() override {
    ItemWindowsTest::SetUp();
    dialog_->SetTextOut(lines_);
  }
  // One 196-byte goods entry.
  static Bytes Entry(std::uint16_t shop, std::uint8_t page, std::uint32_t handle, int index, std::uint8_t x,
                     std::uint8_t y, std::uint32_t price, std::uint16_t kind = 0, std::uint16_t count = 0) {
    // The buffer starts zeroed, so fields not written below are 0. Shop and page stand in front
    // and the item starts at byte 4, which is why its offsets are written as 4 plus the place
    // within the item.
    Bytes b(196);
    gBodyWriter w(b.data(), b.size());
    w.U16(0, shop);
    w.U8(2, page);
    w.U32(4, handle);
    w.U8(4 + 5, x);
    w.U8(4 + 6, y);
    w.U32(4 + 12, static_cast<std::uint32_t>(index));
    w.Text(4 + 17, 50, "물건");
    w.U16(4 + 74, kind);
    w.U32(4 + 80, price);
    w.U16(4 + 174, count);
    const gCharItem* t = gCharCtrl::GetInstance().FindCharItem(index);
    // The size follows the item's template. An index without one gets 1 by 1, so an entry with an
    // unknown index can still be built.
    w.U8(4 + 182, t ? t->width : 1);
    w.U8(4 + 183, t ? t->height : 1);
    return b;
  }
  void Goods(const Bytes& entry) { Receive(Vendor(), &gVendor::AddGoods, entry); }
  void Open() {
    vendor_->OpenAt(*Char(kVendor));
    Later();
  }
  // Hovers a goods cell and draws, which finds the hovered entry.
  void Hover(int x, int y) {
    MoveTo(x, y);
    vendor_->Draw();
  }
  std::vector<std::string> DialogLines() {
    // Clearing first limits the result to the lines of this one Draw.
    lines_.texts.clear();
    dialog_->Draw();
    return lines_.texts;
  }
  Lines lines_;
};

TEST_F(VendorTest, EachShopAndPageListsItsOwnGoodsAsReceived) {
  Goods(Entry(1, 0, 11, kSmall, 0, 0, 10));
  Goods(Entry(2, 0, 12, kSmall, 1, 0, 10));
  Goods(Entry(1, 2, 13, kSmall, 2, 0, 10));
  // A repeated entry is not merged: handle 11 is listed twice, in the order received.
  Goods(Entry(1, 0, 11, kSmall, 0, 0, 10));  // the same goods again
  Goods(Bytes(195, 1));                      // too short: not an entry
  Open();
  // The list is read anew on each call, so the same lambda serves before and after the change of
  // page.
  auto handles = [&] {
    std::vector<std::uint32_t> h;
    for (const auto* g : vendor_->PageList()) h.push_back(g->item.dwItemHandle);
    return h;
  };
  EXPECT_EQ(handles(), (std::vector<std::uint32_t>{11, 11}));
  // Tabs are 39 wide from x 18, so this is x 106, inside the tab with index 2.
  Press(*vendor_, 18 + 39 * 2 + 10, 70);  // the third tab
  EXPECT_EQ(vendor_->m_page, 2u);
  EXPECT_EQ(handles(), std::vector<std::uint32_t>{13});
  Vendor().Reset();
  EXPECT_TRUE(Vendor().GoodsList().empty());
}

TEST_F(VendorTest, ATallItemsCellRectangle) {
  gPlayerItem item{};
  // Cells are 20 wide and 20.1 high. Column 1 starts at 20 + 20 = 40 and two columns end at 80;
  // three rows from 95 end at 95 + 60.3 = 155.3.
  item.nX = 1, item.nY = 0, item.nWidth = 2, item.nHeight = 3;
  const gUtil::RectF r = gUIWinVendor::CellRect(item);
  EXPECT_FLOAT_EQ(r.left, 40);
  EXPECT_FLOAT_EQ(r.top, 95);
  EXPECT_FLOAT_EQ(r.right, 80);
  EXPECT_FLOAT_EQ(r.bottom, 155.3f);
}

TEST_F(VendorTest, TheSaleQuestionNamesAQuarterOfThePrice) {
  Open();
  // The division drops the fraction: 1000 / 4 is 250, while 3 / 4 becomes 0 and is still asked
  // about.
  for (const auto& [price, named] : {std::pair<std::uint32_t, std::string>{1000, "250"}, {3, "0"}}) {
    // Adding the price keeps the handles of the two rounds apart, 1020 and 23.
    gPlayerItem& item = AddItem(20 + price, kSmall, ITEM_WHERE_GRID, 0, 0);
    std::snprintf(item.szName, sizeof item.szName, "%s", "검");
    item.dwPrice = price;
    Hold(item);
    Press(*vendor_, 100, 200);
    ASSERT_TRUE(dialog_->IsShow());
    EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);  // out of the hand while asked
    EXPECT_EQ(DialogLines(), (std::vector<std::string>{"아이템을 판매할까요?", "검 (" + named + " 카엘)"}));
    dialog_->Cancel();
    EXPECT_EQ(gUIHeld::GetInstance().Item(), &item);  // back in the hand
    // The hand is emptied so that the next round can hold its own item.
    gUIHeld::GetInstance().DropItem();
  }
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(VendorTest, ASaleReplacedByAnotherQuestionGivesTheItemBackAndOkSells) {
  Open();
  gPlayerItem& item = AddItem(30, kSmall, ITEM_WHERE_GRID, 0, 0);
  Hold(item);
  Press(*vendor_, 100, 200);
  // Setting up another question counts as refusing the sale, so the item must come back to the
  // hand. Without this it would be left neither in the hand nor sold.
  dialog_->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "[누구]", "파티에 초대합니다.");
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &item);
  dialog_->Cancel();

  // The item is in the hand again, so the same press asks a second time, and now the sale is
  // confirmed.
  Press(*vendor_, 100, 200);
  dialog_->Confirm();
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(Player().FindItemByUID(30), &item);  // until the server removes it
  // One message in all: the replaced question and its Cancel have sent nothing.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_vendorlist_ask, U32(30)}}));
}

TEST_F(VendorTest, ARightPressBuysAtOnceIntoAStackOrAFreeCell) {
  // This item blocks cell 0, 0, which pushes the first free place for the wide goods to column 1.
  AddItem(70, kSmall, ITEM_WHERE_GRID, 0, 0);
  gPlayerItem& stack = AddItem(71, kPotion, ITEM_WHERE_GRID, 4, 2);
  // Kind 2 matches the potion on offer, so the purchase has a stack to join.
  stack.nKind = 2, stack.nCount = 3;
  Goods(Entry(1, 0, 81, kPotion, 0, 0, 20, 2, 1));
  Goods(Entry(1, 0, 82, kWide, 2, 0, 20));
  Goods(Entry(1, 0, 83, kSmall, 4, 0, 5000));
  Open();
  for (int column : {0, 2, 4}) {
    // Columns 0, 2 and 4 give x 25, 65 and 105. The hover has to come first, because the right
    // press buys the entry the last Draw found under the mouse.
    Hover(20 * (column + 1) + 5, 100);
    vendor_->OnRButtonDown(0, 20 * (column + 1) + 5, 100);
  }
  EXPECT_FALSE(dialog_->IsShow());
  // The potion joins the stack of 3; the wide item takes the first free
  // cells; the third costs more than the gold.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_vendortrade_ask, Cat({U32(81), {4, 0, 2, 0}, U32(71)})},
                                           {gGameMsg::vp_vendortrade_ask, Cat({U32(82), {1, 0, 0, 0}, U32(0)})}}));

  // With an item in the hand a right press sells it instead of buying, and does so without a
  // question.
  gPlayerItem& held = AddItem(72, kSmall, ITEM_WHERE_GRID, 7, 7);
  Hold(held);
  vendor_->OnRButtonDown(0, 400, 300);  // outside the window: nothing sold
  EXPECT_TRUE(TakeSent().empty());
  vendor_->OnRButtonDown(0, 100, 300);
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_vendorlist_ask, U32(72)}}));
}

// Goods wider than the inventory find no cell; a name without its
// terminator ends within its field.
TEST_F(VendorTest, OversizedGoodsAreNotBoughtAndNamesEndWithinTheirField) {
  Bytes big = Entry(1, 0, 95, kSmall, 0, 0, 10);
  // A width of 200 cannot fit in the 8 columns, although the price of 10 is well within the gold.
  big[4 + 182] = 200;
  // All 50 bytes of the name are filled, leaving no terminator. The stored name has 49 letters,
  // since the last byte must hold the end.
  std::fill(big.begin() + 4 + 17, big.begin() + 4 + 17 + 50, 'a');
  Goods(big);
  Open();
  Hover(25, 100);
  // The entry must really be hovered; otherwise the press would send nothing for the wrong reason.
  ASSERT_NE(vendor_->m_hovered, nullptr);
  vendor_->OnRButtonDown(0, 25, 100);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(std::string(Vendor().GoodsList()[0]->item.szName), std::string(49, 'a'));
}

TEST_F(VendorTest, ThePurchaseQuestionNamesTheFullPrice) {
  Goods(Entry(1, 0, 91, kSmall, 0, 0, 700));
  Open();
  Hover(25, 100);
  // A left press asks first, where the right press above buys at once.
  Press(*vendor_, 25, 100);
  ASSERT_TRUE(dialog_->IsShow());
  EXPECT_EQ(DialogLines(), (std::vector<std::string>{"아이템을 구입할까요?", "물건 (700 카엘)"}));
  dialog_->Confirm();
  // The body holds the goods' handle, the target cell 0, 0 and a stack handle of 0, as there is no
  // stack to join.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_vendortrade_ask, Cat({U32(91), {0, 0, 0, 0}, U32(0)})}}));
}

TEST_F(VendorTest, TheWindowClosesPast700UnitsOrWithoutTheInventory) {
  Open();
  // The player stands at x 1000, so 299 is 701 units away, one past the limit. The distance is
  // checked in Draw, which is why each change here is followed by one.
  Char(kVendor)->m_pos.x = 1000 - 701;
  vendor_->Draw();
  EXPECT_FALSE(vendor_->IsShow());
  // At 200 units the shop is in reach again, so the next closing can come only from the hidden
  // inventory.
  Char(kVendor)->m_pos.x = 800;
  Open();
  inven_->Show(0);
  vendor_->Draw();
  EXPECT_FALSE(vendor_->IsShow());
  EXPECT_EQ(Vendor().GetVendor(), nullptr);
  inven_->Show(1);
  Open();
  gCharCtrl::GetInstance().m_chars.erase(kVendor);  // the shop character is deleted
  vendor_->Draw();
  EXPECT_FALSE(vendor_->IsShow());
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(VendorTest, GoodsWithoutATemplateAreRefused) {
  // Index 4321 has no template, so the entry is refused on arrival and never reaches the list that
  // Draw goes through.
  Goods(Entry(1, 0, 99, 4321, 0, 0, 1));
  Goods(Entry(1, 0, 98, kSmall, 0, 0, 1));
  ASSERT_EQ(Vendor().GoodsList().size(), 1u);
  EXPECT_EQ(Vendor().GoodsList()[0]->item.dwItemHandle, 98u);
  Open();
  EXPECT_EQ(testing_support::FatalMessageOf([&] { vendor_->Draw(); }), std::nullopt);
}

}  // namespace
