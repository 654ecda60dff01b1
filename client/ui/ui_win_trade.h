#pragma once
// The trade window: the exchange of items and money with one other player.
// Two offer grids of 8 x 5 cells (the own offer, place 3, and the partner's,
// place 4), the money of both sides, OK (the player confirms, 198) and
// Cancel (200). Items move between the inventory and the own offer with the
// inventory's item move (162); the server's replies (193 to 203) start,
// fill, confirm, complete and end the trade. The window also asks for a
// trade, answers requests with their five-second quiet period, and shows
// how the other side answered (189 to 192).
//
// The partner is kept by handle and found in the character manager each
// time; a partner that is gone counts as out of range.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/ui/ui_item_grid.h"
#include "client/ui/ui_win.h"

class gCharInst;
struct gPlayerItem;
class LoginSocket;

class gUIWinTrade : public gUIWin {
 public:
  // The reasons of 192 that the window shows.
  enum : std::uint8_t {
    STATE_REFUSED = 0,
    STATE_BUSY = 2,
    STATE_CANCELLED = 3,
    STATE_COMMUNITY_OFF = 4,
    STATE_AUTO_REFUSED = 10,
  };
  static constexpr std::uint32_t kQuietMs = 5000;

  // Registers itself as the one trade window and starts hidden, as after Create.
  gUIWinTrade();
  ~gUIWinTrade() override;
  // The registered window, or null when none exists.
  static gUIWinTrade* GetInstance();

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

  // Ends the trade: with `send` the server is told first (200); the window
  // hides, the own offer goes back to the equipment and the inventory grid,
  // and the partner's records are freed.
  void CancelTrade(int send);

  // The partner, or null when none is kept or it is gone.
  gCharInst* GetPartner() const;
  // Keeps the character's handle as the partner (null forgets it).
  void SetPartner(const gCharInst* character);
  bool HasPartner() const { return m_hasPartner; }
  std::uint32_t PartnerHandle() const { return m_partnerHandle; }

  // Requests. 1 when the character stands within 500 units (x and z) of
  // the own character; 0 for null or farther. Changes nothing.
  int IsPartnerInRange(gCharInst* character);
  // Asks in the dialog whether to request a trade with the partner.
  // Nothing without a partner or while the dialog is shown.
  void AskTradeRequest();
  // The dialog's answers, each taking the entered text.
  int RequestTrade(const std::string& entered);  // 189 and its line
  int AcceptTrade(const std::string& entered);   // 191 answer 1
  int RefuseTrade(const std::string& entered);   // 191 answer 0
  int OnMoneyInput(const std::string& entered);  // the offered money (196)
  // The question for a request from `requester`, or the busy answer (192).
  void AskAcceptTrade(std::uint32_t requester);

  // The trade messages; each returns 1 (193: 0 when ignored or cancelled).
  int OnTradeRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);     // 190
  int OnTradeRefuseRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 192
  int OnTradeStartRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 193
  int OnTradeItemUpdateRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 195
  int OnTradeMoneyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 197
  int OnTradeReadyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 199
  int OnTradeCompleteRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 201
  int OnTradeItemAddRep(const gPlayerItem& item, LoginSocket& connection);                          // 202
  int OnTradeItemDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 203
  // The lines of 192 by its reason.
  void ShowTradeState(const std::uint8_t* body, std::size_t length);

  // Grids and cells (the current grid is set by the press and each draw).
  gUIItemGrid::Drop FindDropCells() const { return m_grid.FindDropCells(); }
  void PlaceHeldItem(const gUIItemGrid::Drop& drop);
  void PickUpItem();
  // Whether every record of the partner's offer finds a free inventory cell;
  // the records keep their place and cells.
  bool PartnerItemsFit();
  // Cancels (200) and hides when the window is shown and the inventory is not.
  void CloseWithoutInventory();
  void DrawOffer(bool own);

  int m_partnerConfirmed = 0;
  int m_ownConfirmed = 0;
  std::uint32_t m_ownMoney = 0;
  std::uint32_t m_partnerMoney = 0;
  std::uint32_t m_lastTradeEvent = 0;  // frame time stamp of the last request, answer or refusal
  gUIButton* OkButton() const { return m_okButton.get(); }
  gUIButton* CancelButton() const { return m_cancelButton.get(); }
  gUIButton* PartnerIndicator() const { return m_partnerIndicator.get(); }
  const gUIItemGrid& Grid() const { return m_grid; }

 private:
  void UseGrid(bool own);
  void ClearTrade();
  // Puts the own offer back and frees the partner's records.
  void ReturnOffers();
  void ReturnEquipment(gPlayerItem& item);
  void DrawOfferTexts(bool own);
  // Hides without the cancel of Show.
  void Hide() { gUIWin::Show(0); }

  bool m_hasPartner = false;
  std::uint32_t m_partnerHandle = 0;
  std::unique_ptr<gUIButton> m_okButton;
  std::unique_ptr<gUIButton> m_cancelButton;
  std::unique_ptr<gUIButton> m_partnerIndicator;
  gUIItemGrid m_grid;
  float m_hoverAngle = 0;
};
