// The vendor's goods below the window: a whole list of 179 and the goods
// of the kept vendor's shop by page, without a window.

#include "client/session/vendor.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/character/char_ctrl.h"
#include "client/net/protocol.h"
#include "client/session/session.h"
#include "tests/support/item_templates.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kVendor = 4;
constexpr int kIndex = 101;

// One goods entry of shop `shop`, page `page`, item index `index`.
Bytes Entry(std::uint16_t shop, std::uint8_t page, std::uint32_t handle, int index) {
  Bytes b(196);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, shop);
  w.U8(2, page);
  w.U32(4, handle);
  w.U32(4 + 12, static_cast<std::uint32_t>(index));
  return b;
}

class VendorTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddModelTemplate(kIndex, 1, 1, 0);
    gCharInst::NpcRecord npc{};
    gBodyWriter w(npc.data(), npc.size());
    w.U32(0, kVendor);
    w.U16(24, 1);  // shop 1
    gCharCtrl::GetInstance().AddNpc(npc);
  }
  void TearDown() override { gCharCtrl::GetInstance().Clear(); }

  static gVendor& Vendor() { return gSession::GetInstance().Vendor(); }
  static std::vector<std::uint32_t> Page(std::uint32_t page) {
    std::vector<std::uint32_t> handles;
    for (const gVendor::Goods* goods : Vendor().PageGoods(page)) handles.push_back(goods->item.dwItemHandle);
    return handles;
  }
};

TEST_F(VendorTest, AListKeepsEachEntryWithATemplateAndTheKeptVendorsShopIsListedByPage) {
  Bytes list = {5, 0};  // five entries, the last cut short
  for (const Bytes& entry : {Entry(1, 0, 11, kIndex), Entry(2, 0, 12, kIndex), Entry(1, 1, 13, kIndex),
                             Entry(1, 0, 14, kIndex + 1), Entry(1, 0, 15, kIndex)})
    list.insert(list.end(), entry.begin(), entry.end());
  list.resize(list.size() - 1);
  EXPECT_EQ(Vendor().OnItemSellListRep(list.data(), list.size()), 1);
  ASSERT_EQ(Vendor().GoodsList().size(), 3u);  // 14 has no template, 15 is no whole entry
  EXPECT_TRUE(Page(0).empty());                // no vendor kept

  Vendor().SetVendor(gCharCtrl::GetInstance().FindChar(kVendor));
  EXPECT_EQ(Page(0), std::vector<std::uint32_t>{11});
  EXPECT_EQ(Page(1), std::vector<std::uint32_t>{13});
  gCharCtrl::GetInstance().m_chars.erase(kVendor);  // the vendor leaves the world
  EXPECT_EQ(Vendor().GetVendor(), nullptr);
  EXPECT_TRUE(Vendor().HasVendor());

  gSession::GetInstance().Reset();
  EXPECT_TRUE(Vendor().GoodsList().empty());
  EXPECT_FALSE(Vendor().HasVendor());
}

}  // namespace
