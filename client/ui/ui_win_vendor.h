#pragma once
// The vendor window. Home: only the goods message, which keeps nothing yet.

#include <cstddef>
#include <cstdint>

#include "client/ui/ui_win.h"

class LoginSocket;
class gCharInst;

class gUIWinVendor : public gUIWin {
 public:
  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinVendor();
  ~gUIWinVendor() override;
  // The registered window, or null when none exists.
  static gUIWinVendor* GetInstance();

  // One 196-byte goods record of 179; returns 1.
  int OnItemSellListRep(const std::uint8_t* record, std::size_t length, LoginSocket& connection);

  // The shop character being visited (set by the character manager), or null.
  gCharInst* m_vendorChar = nullptr;
};
