#pragma once
// The trade window. Home: only what the mouse needs so far, the cancel
// (the request 200 and hiding) and the trade messages, which change nothing yet.

#include <cstddef>
#include <cstdint>

#include "client/ui/ui_win.h"

class gCharInst;
struct gPlayerItem;
class LoginSocket;

class gUIWinTrade : public gUIWin {
 public:
  // Registers itself as the one trade window and starts hidden, as after Create.
  gUIWinTrade();
  ~gUIWinTrade() override;
  // The registered window, or null when none exists.
  static gUIWinTrade* GetInstance();

  // Ends the trade; with `send` the server is told first (200).
  void CancelTrade(int send);
  // 1 when the character stands within 500 units (x and z) of the own
  // character; otherwise 0, and a partner that far is forgotten. 0 for null.
  int IsPartnerInRange(gCharInst* character);
  // Asks in the dialog whether to request a trade with the partner; OK
  // sends the request (189) with the partner's handle. Nothing without a
  // partner or while the dialog is shown.
  void AskTradeRequest();

  gCharInst* m_partner = nullptr;  // the other player of the trade, borrowed

  // The trade messages; each returns 1.
  int OnTradeRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);     // 190
  int OnTradeRefuseRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 192
  int OnTradeStartRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 193
  int OnTradeItemUpdateRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 195
  int OnTradeMoneyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 197
  int OnTradeReadyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 199
  int OnTradeCompleteRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 201
  int OnTradeItemAddRep(const gPlayerItem& item, LoginSocket& connection);                          // 202
  int OnTradeItemDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 203
};
