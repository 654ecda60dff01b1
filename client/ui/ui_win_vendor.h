#pragma once
// The vendor window: the goods of the shop the player stands at, as item
// models on a grid, one of four pages at a time. A press on the goods asks
// whether to buy (180), a press while holding an inventory item asks
// whether to sell it (181); right presses do either at once. The goods of
// every shop arrive in advance (179) and are kept as received until Reset.
// The vendor character is kept by handle; the window closes itself when it
// is gone, farther than 700 units, or when the inventory is hidden.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/character/player_item.h"
#include "client/core/util.h"
#include "client/ui/ui_win.h"

class gCharInst;
class LoginSocket;

class gUIWinVendor : public gUIWin {
 public:
  static constexpr int kPages = 4;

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

  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinVendor();
  ~gUIWinVendor() override;
  // The registered window, or null when none exists.
  static gUIWinVendor* GetInstance();

  // The base Create, the close button and the tab pane. 0 when the base fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // With a vendor character: the skin, the tabs and the page's goods; then
  // the closing check (distance, inventory hidden).
  void Draw() override;
  // Forgets every goods entry, the hovered entry and the vendor character.
  void Reset() override;
  // A page tab, or the sale or purchase question.
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // A page tab, or the sale or purchase without a question.
  void OnRButtonDown(WPARAM flags, int x, int y) override;

  // The opening at a vendor character (the character manager's): unless the
  // window is shown, the side windows close and the vendor window and the
  // inventory show.
  void OpenAt(const gCharInst& vendor);
  // The vendor character, or null when none is kept or it is gone.
  gCharInst* GetVendor() const;

  // One 196-byte goods entry of 179 (shorter records are ignored); returns 1.
  int OnItemSellListRep(const std::uint8_t* record, std::size_t length, LoginSocket& connection);

  // The entries of the current shop and page, in arrival order.
  std::vector<const Goods*> PageList() const;
  // Draws the page's goods and finds the hovered entry; an entry whose item
  // index has no template is fatal.
  void GetItemList(const std::vector<const Goods*>& page);
  // The cell rectangle of a goods item.
  static gUtil::RectF CellRect(const gPlayerItem& item);
  int SelectPage(int x, int y);
  // 181 for the held item, which leaves the hand; 0 without one.
  int Sell();
  // 180 for the goods entry into a stack or a free cell; 0 when nothing is sent.
  int Buy(const Goods* goods);

  std::uint32_t m_page = 0;
  const Goods* m_hovered = nullptr;
  const std::vector<std::unique_ptr<Goods>>& GoodsList() const { return m_goods; }

 private:
  void AskSale(int x, int y);
  void AskPurchase();
  // The item of a pending sale back into the hand.
  static void GiveBack(std::uint32_t handle);
  bool Listed(const Goods* goods) const;

  std::vector<std::unique_ptr<Goods>> m_goods;
  bool m_hasVendor = false;
  std::uint32_t m_vendorHandle = 0;
  gUIWin m_tabPane;
  float m_spinAngle = 0;
};
