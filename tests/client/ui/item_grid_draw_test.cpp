// Where the trade, bank and vendor grids draw their items, read back from
// the frame: each item's shading and stack count inside its own cell, and
// the inventory's cells as the inventory alone draws them.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/core/draw_text.h"
#include "client/ui/ui_win_inven_rules.h"
#include "tests/client/ui/item_windows_fixture.h"

namespace {

using namespace item_windows_test;

// The frame's RGBA bytes, bottom row first.
using Frame = std::vector<std::uint8_t>;

class ItemGridDrawTest : public ItemWindowsTest {
 protected:
  void SetUp() override {
    ItemWindowsTest::SetUp();
    gDrawText::GetInstance().RecreateFonts();
    // Potions show their count; the pointer rests over no cell.
    gCharCtrl::GetInstance().FindCharItem(kPotion)->mesh->kind = inven_rules::IT_HP;
    MoveTo(400, 595);
    // The inventory's own potion, so that its cells hold a count too.
    Potion(40, ITEM_WHERE_GRID, 1, 1, 3);
  }

  gPlayerItem& Potion(std::uint32_t handle, std::uint8_t where, std::uint8_t x, std::uint8_t y, std::uint16_t count) {
    gPlayerItem& p = AddItem(handle, kPotion, where, x, y);
    p.nCount = count;
    return p;
  }

  // The inventory and then the window, on black, in the state the window
  // manager draws windows in.
  Frame Draw(gUIWin* window) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gMouse::GetInstance().Set2DProjection();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    inven_->Draw();
    if (window) window->Draw();
    return gl_.ReadPixels();
  }
  static const std::uint8_t* At(const Frame& f, int x, int y) { return &f[((599 - y) * 800 + x) * 4]; }

  // The additive shade raises the blue of the cell over the frame without
  // it, near its top-left corner: above the count's letters.
  static bool ShadedAt(const Frame& with, const Frame& without, float x, float y) {
    const int cx = static_cast<int>(x + 3), cy = static_cast<int>(y + 3);
    return At(with, cx, cy)[2] >= At(without, cx, cy)[2] + 40;
  }
  // Any pixel of the count's yellow in the rectangle.
  static bool YellowIn(const Frame& f, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const std::uint8_t* p = At(f, x, y);
        if (p[0] > 150 && p[1] > 150 && p[2] < 100) return true;
      }
    return false;
  }
  // The count's text box beside a cell's top-left corner.
  static bool CountAt(const Frame& f, float x, float y) {
    return YellowIn(f, static_cast<int>(x) - 6, static_cast<int>(y) + 5, static_cast<int>(x) + 40,
                    static_cast<int>(y) + 26);
  }
  // The inventory grid's pixels, 8 x 10 cells from (620, 275).
  static Frame InventoryCells(const Frame& f) {
    Frame cells;
    for (int y = 275; y < 477; ++y) cells.insert(cells.end(), At(f, 620, y), At(f, 780, y));
    return cells;
  }

  // Draws the window with its items and, through `hide`, without them, and
  // checks each item's cell (its top-left corner given) and the inventory's.
  void ExpectDrawnInTheirCells(gUIWin& window, const std::vector<gUtil::Point2>& corners,
                               const std::function<void(bool)>& hide) {
    const Frame inventoryAlone = Draw(nullptr);
    const Frame with = Draw(&window);
    hide(true);
    const Frame without = Draw(&window);
    hide(false);
    for (const gUtil::Point2& c : corners) {
      EXPECT_TRUE(ShadedAt(with, without, c.x, c.y)) << c.x << ", " << c.y;
      EXPECT_TRUE(CountAt(with, c.x, c.y)) << c.x << ", " << c.y;
    }
    EXPECT_TRUE(InventoryCells(with) == InventoryCells(inventoryAlone));
  }
  // Hides the items by giving them a place no grid shows.
  static std::function<void(bool)> Placed(std::vector<gPlayerItem*> items) {
    auto places = std::make_shared<std::vector<std::uint8_t>>();
    for (const gPlayerItem* item : items) places->push_back(item->nWHERE);
    return [items, places](bool hidden) {
      for (std::size_t i = 0; i < items.size(); ++i) items[i]->nWHERE = hidden ? 99 : (*places)[i];
    };
  }
};

TEST_F(ItemGridDrawTest, TheBanksItemsAreShadedAndCountedInTheirOwnCells) {
  bank_->OpenAt(*Char(kBanker));
  gPlayerItem& potion = Potion(41, ITEM_WHERE_BANK, 1, 1, 4);
  gPlayerItem& scroll = Potion(42, ITEM_WHERE_BANK, 5, 8, 2);
  ExpectDrawnInTheirCells(*bank_, {{40, 95 + 20.1f}, {120, 95 + 20.1f * 8}}, Placed({&potion, &scroll}));
}

TEST_F(ItemGridDrawTest, BothTradeOffersAreShadedAndCountedInTheirOwnCells) {
  ASSERT_EQ(Receive(Trade(), &gTrade::OnTradeStartRep, U32(kPartner)), 1);
  gPlayerItem& own = Potion(41, ITEM_WHERE_OWN_OFFER, 2, 4, 4);
  own.nAux1 = 3, own.nAux2 = 1;
  gPlayerItem& partners = Potion(42, ITEM_WHERE_PARTNER_OFFER, 0, 0, 5);
  partners.nAux1 = 6, partners.nAux2 = 2;
  ExpectDrawnInTheirCells(*trade_, {{80, 356 + 20.1f}, {140, 135 + 20.1f * 2}}, Placed({&own, &partners}));
}

TEST_F(ItemGridDrawTest, TheVendorsGoodsAreShadedAndCountedInTheirOwnCells) {
  vendor_->OpenAt(*Char(kVendor));
  gVendor::Goods offered{};
  offered.shopId = 1;
  offered.item.dwItemIDX = kPotion;
  offered.item.nX = 4, offered.item.nY = 2;
  offered.item.nWidth = offered.item.nHeight = 1;
  offered.item.nCount = 3;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&offered);
  Receive(Vendor(), &gVendor::AddGoods, Bytes(bytes, bytes + sizeof offered));
  gVendor::Goods& goods = *Vendor().GoodsList().back();
  // Goods of another page are not drawn.
  ExpectDrawnInTheirCells(*vendor_, {{100, 95 + 20.1f * 2}}, [&](bool hidden) { goods.page = hidden ? 1 : 0; });
}

}  // namespace
