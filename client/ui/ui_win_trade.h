#pragma once
// The trade window. Home: only what the mouse needs so far, the cancel
// (the request 200 and hiding) and the trade messages, which change nothing yet.

#include <cstddef>
#include <cstdint>

#include "client/ui/ui_win.h"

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
