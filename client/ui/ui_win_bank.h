#pragma once
// The bank window: a view of the bank (gBank) with the stored items of the
// page in use on an 8 x 15 grid, the page tabs, the money kept in the bank
// and the deposit and withdrawal questions. Items move between the
// inventory and the bank by picking them up and putting them down. The bank
// closes itself when the banker is gone or farther than 700 units.

#include <cstdint>
#include <string>

#include "client/session/bank.h"
#include "client/ui/ui_item_grid.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gCharInst;
struct gPlayerItem;

class gUIWinBank : public gUIWin, public gUIWinOfKind<gUIWinBank> {
 public:
  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinBank();

  // The base Create, the four tab strips and the tab shade, then the close,
  // deposit, withdrawal and lock buttons. 0 when the base fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // With a banker: the skin, the tabs, the current page's items, the bank
  // money, the drop outline and tooltips; then the banker's range check.
  void Draw() override;
  // A page tab, or putting down and picking up items of the current page.
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // The deposit and withdrawal questions; a dragged item put down.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // The opening at a banker (the character manager's): unless the bank is
  // shown, the side windows close, the banker is kept and the bank and the
  // inventory show.
  void OpenAt(const gCharInst& banker);

  // The dialog's answers: 169 and 170 with the amount entered; 1 when sent.
  int OnDepositInput(const std::string& entered);
  int OnWithdrawInput(const std::string& entered);

  int SelectPageTab(int x, int y);
  void DrawPageTabs();
  gUIItemGrid::Drop FindDropCells() const { return m_grid.FindDropCells(); }
  void SendItemMove(const gUIItemGrid::Drop& drop);
  void PickUpItem();
  // Hides the bank directly (no message) when the banker is gone or farther
  // than 700 units; forgets the taken item once nothing is held.
  void CheckBankerRange();

  const gUIItemGrid& Grid() const { return m_grid; }

 private:
  void UseGrid();
  void Ask(const char* line, int (gUIWinBank::*answer)(const std::string&));

  gUIWin m_tabStrips[gBank::kPages];
  gUIWin m_tabShade;
  gUIItemGrid m_grid;
  float m_hoverAngle = 0;
  int m_pressX = -1, m_pressY = -1;  // screen pixels of the last press on the window
};

template <>
gUIWinOfKind<gUIWinBank>* gUIWinOfKind<gUIWinBank>::s_first;
