#pragma once
// The trade window: a view of the trade (gTrade) with one other player.
// Two offer grids of 8 x 5 cells (the own offer, place 3, and the
// partner's, place 4), the money of both sides, OK (the player confirms)
// and Cancel. Items move between the inventory and the own offer by picking
// them up and putting them down. The window also asks whether to request a
// trade, answers the requests that the trade passes on (the bank or the
// vendor open refuses at once, an open trade answers busy, else the player
// is asked: gSession::DealingOpen), and shows and hides as the trade
// starts and ends.

#include <cstdint>
#include <memory>
#include <string>

#include "client/ui/ui_item_grid.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gCharInst;

class gUIWinTrade : public gUIWin, public gUIWinOfKind<gUIWinTrade> {
 public:
  // Registers itself as the one trade window and starts hidden, as after Create.
  gUIWinTrade();

  // The base Create, the close button in the button list, and the partner
  // indicator, OK and Cancel buttons owned outside it. 0 when the base fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // Hiding the shown window cancels the trade first (200); hiding a hidden
  // window changes nothing.
  void Show(int shown) override;
  // With a partner: the partner out of range cancels (200); otherwise the
  // skin, both offers, the confirmations, and the cancel when the inventory
  // window was closed.
  void Draw() override;
  // The money field's question, or putting down and picking up items of
  // the own offer; nothing once either side confirmed.
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // The close and Cancel buttons cancel (200); OK confirms (198).
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // The partner for a request of the player's (the input router's), and
  // whether a character stands within reach (gTrade).
  void SetPartner(const gCharInst* character);
  int IsPartnerInRange(const gCharInst* character) const;
  // Asks in the dialog whether to request a trade with the partner.
  // Nothing without a partner or while the dialog is shown.
  void AskTradeRequest();
  // The money field's answer: the amount entered, at most the gold (196);
  // nothing for an empty field (0).
  int OnMoneyInput(const std::string& entered);

  // ---- What the trade tells the window ----
  // A request: refused at once while the bank or the vendor is open,
  // else answered by AskAcceptTrade.
  void OnTradeRequested(std::uint32_t requester);
  // The question for a request from `requester`, or the busy answer (192).
  void AskAcceptTrade(std::uint32_t requester);
  // The side windows close, the trade and the inventory show.
  void OnTradeStarted();
  // Hides without the cancel of Show.
  void OnTradeEnded() { Hide(); }
  // Hides with the sound of the completion.
  void OnTradeCompleted();
  // The click, and the dialog hidden.
  void OnPartnerConfirmed();

  // Grids and cells (the current grid is set by the press and each draw).
  gUIItemGrid::Drop FindDropCells() const { return m_grid.FindDropCells(); }
  void PlaceHeldItem(const gUIItemGrid::Drop& drop);
  void PickUpItem();
  // Cancels (200) and hides when the window is shown and the inventory is not.
  void CloseWithoutInventory();
  void DrawOffer(bool own);

  gUIButton* OkButton() const { return m_okButton.get(); }
  gUIButton* CancelButton() const { return m_cancelButton.get(); }
  gUIButton* PartnerIndicator() const { return m_partnerIndicator.get(); }
  const gUIItemGrid& Grid() const { return m_grid; }

 private:
  void UseGrid(bool own);
  void DrawOfferTexts(bool own);
  void Confirm();
  void Hide() { gUIWin::Show(0); }

  std::unique_ptr<gUIButton> m_okButton;
  std::unique_ptr<gUIButton> m_cancelButton;
  std::unique_ptr<gUIButton> m_partnerIndicator;
  gUIItemGrid m_grid;
  float m_hoverAngle = 0;
};

template <>
gUIWinOfKind<gUIWinTrade>* gUIWinOfKind<gUIWinTrade>::s_first;
