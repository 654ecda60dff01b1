#pragma once
// The vendor window: a view of the vendor's goods (gVendor) as item models
// on a grid, one of four pages at a time. A press on the goods asks whether
// to buy (180), a press while an item is on the pointer asks whether to
// sell it (181); right presses do either at once. The window closes itself
// when the vendor is gone, farther than 700 units, or when the inventory is
// hidden.

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/util.h"
#include "client/session/vendor.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gCharInst;

class gUIWinVendor : public gUIWin, public gUIWinOfKind<gUIWinVendor> {
 public:
  static constexpr int kPages = 4;
  using Goods = gVendor::Goods;

  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinVendor();

  // The base Create, the close button and the tab pane. 0 when the base fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // With a vendor kept: the skin, the tabs and the page's goods; then the
  // closing check (distance, inventory hidden).
  void Draw() override;
  // Forgets the hovered entry.
  void Reset() override;
  // A page tab, or the sale or purchase question.
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // A page tab, or the sale or purchase without a question.
  void OnRButtonDown(WPARAM flags, int x, int y) override;

  // The opening at a vendor character (the character manager's): unless the
  // window is shown, the side windows close, the vendor is kept and the
  // vendor window and the inventory show.
  void OpenAt(const gCharInst& vendor);

  // The entries of the vendor's shop on the current page, in arrival order.
  std::vector<const Goods*> PageList() const;
  // Draws the page's goods and finds the hovered entry; an entry whose item
  // index has no template is fatal.
  void GetItemList(const std::vector<const Goods*>& page);
  // The cell rectangle of a goods item.
  static gUtil::RectF CellRect(const gPlayerItem& item);
  int SelectPage(int x, int y);
  // The sale of the record on the pointer, which leaves it; 0 without one.
  int Sell();
  // The purchase of the goods entry (gVendor::Buy), with the error sound
  // when nothing is sent (0).
  int Buy(const Goods* goods);

  std::uint32_t m_page = 0;
  const Goods* m_hovered = nullptr;

 private:
  void AskSale(int x, int y);
  void AskPurchase();
  // The item of a pending sale back into the hand.
  static void GiveBack(std::uint32_t handle);

  gUIWin m_tabPane;
  float m_spinAngle = 0;
};

template <>
gUIWinOfKind<gUIWinVendor>* gUIWinOfKind<gUIWinVendor>::s_first;
