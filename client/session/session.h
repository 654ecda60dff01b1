#pragma once
// The player's dealings in the world, below the windows: the party, the
// vendor's goods, the bank, the trade and the inventory grid, the chat's
// whisper partner, and the name of the server the player is on (set at
// world entry, shown on exit). The
// game message table writes them; the windows draw them, take the mouse
// and send the player's requests through them.
//
// One process-wide object: the message table above the windows and the
// windows themselves both reach it, and the floors below, which could own
// it as a member, must not know its types.

#include <array>
#include <string>

#include "client/session/bank.h"
#include "client/session/chat.h"
#include "client/session/inventory.h"
#include "client/session/party.h"
#include "client/session/trade.h"
#include "client/session/vendor.h"

// The dealings the player faces one at a time.
enum class gDealing { kTrade, kBank, kVendor };

class gSession {
 public:
  static gSession& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Leaving the world: each dealing forgets what belonged to it.
  void Reset();

  gParty& Party() { return m_party; }
  const gParty& Party() const { return m_party; }
  gVendor& Vendor() { return m_vendor; }
  gBank& Bank() { return m_bank; }
  gTrade& Trade() { return m_trade; }
  gInventory& Inventory() { return m_inventory; }
  gChat& Chat() { return m_chat; }
  const gChat& Chat() const { return m_chat; }
  // Whether the dealing is open before the player, as its window reports it
  // at each showing and hiding. It follows the window, not the partner or
  // the keeper: the bank and the vendor open as their keeper is reached,
  // before any answer; a closed bank or vendor keeps its keeper; the trade
  // window may show before a trade starts. Leaving the world keeps it, as
  // the windows keep their shown flags.
  bool DealingOpen(gDealing dealing) const { return m_dealingOpen[Index(dealing)]; }
  void SetDealingOpen(gDealing dealing, bool open) { m_dealingOpen[Index(dealing)] = open; }
  // The listed name of the server entered, empty when its index was not listed.
  const std::string& ServerName() const { return m_serverName; }
  void SetServerName(const std::string& name) { m_serverName = name; }

 private:
  // The grid first: the vendor and the trade look for room in it.
  gInventory m_inventory;
  gParty m_party;
  gVendor m_vendor{m_inventory};
  gBank m_bank;
  gTrade m_trade{m_inventory};
  gChat m_chat;  // not reset on leaving the world
  std::string m_serverName;
  std::array<bool, 3> m_dealingOpen{};

  static std::size_t Index(gDealing dealing) { return static_cast<std::size_t>(dealing); }
};
