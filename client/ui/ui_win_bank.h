#pragma once
// The bank window. Home: only the money message, which changes nothing yet.

#include <cstddef>
#include <cstdint>

#include "client/ui/ui_win.h"

class LoginSocket;
class gCharInst;

class gUIWinBank : public gUIWin {
 public:
  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinBank();
  ~gUIWinBank() override;
  // The registered window, or null when none exists.
  static gUIWinBank* GetInstance();

  // The fee for storing an item of that price: a hundredth, at least 10.
  static std::uint32_t StorageFee(std::uint32_t price);

  // 155: the banked money; returns 1.
  int OnBankMoneyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);

  // The NPC at which the bank was opened (set by the character manager), or null.
  gCharInst* m_banker = nullptr;
};
