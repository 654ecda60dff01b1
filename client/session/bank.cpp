/*
 * Moves items between the pointer and the bank's pages and sends the requests for banked money.
 * TakeUp remembers the item's handle, which lets MayStore waive the fee when that item goes back.
 * PutDown does not consult MayStore, so the fee has to be checked before calling it.
 */
#include "client/session/bank.h"

#include <cassert>

#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/inventory.h"

namespace {

gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }

}  // namespace

std::uint32_t gBank::StorageFee(std::uint32_t price) {
  constexpr std::uint32_t kMinimumFee = 10;
  // Division drops the remainder: a price of 2599 costs 25, while 950 gives 9 and is raised to 10.
  return price / 100 < kMinimumFee ? kMinimumFee : price / 100;
}

bool gBank::MayStore(const gPlayerItem& held) const {
  return held.dwItemHandle == m_takenHandle || Player().m_gold >= StorageFee(held.dwPrice);
}

gBank::Put gBank::PutDown(gPlayerItem& held, gPlayerItem* covered, int column, int row) {
  // Checked before anything is written, so a refusal leaves both records untouched.
  if (covered && (covered->nWHERE != ITEM_WHERE_BANK || covered->nPage != m_page)) return Put::kNothing;
  if (covered && gInventory::Stackable(held, *covered)) {
    gInventory::SendStackMerge(*covered, held);
    return Put::kMerged;
  }
  // The held record takes its new place before the move is sent, and a covered item changes places
  // with it by going onto the pointer.
  held.nX = static_cast<std::uint8_t>(column);
  held.nY = static_cast<std::uint8_t>(row);
  held.nWHERE = ITEM_WHERE_BANK;
  held.nPage = static_cast<std::uint8_t>(m_page);
  if (covered) covered->nWHERE = ITEM_WHERE_POINTER;
  gInventory::SendItemMove(&held, covered);
  return Put::kMoved;
}

void gBank::TakeUp(gPlayerItem& item) {
  item.nWHERE = ITEM_WHERE_POINTER;
  m_takenHandle = item.dwItemHandle;
  Player().SyncInstItem();
}

// Sends the request only; the gold and the banked amount are not changed here.
void gBank::SendDeposit(std::uint32_t amount) {
  assert(amount <= gCharMainPlayer::GetInstance().m_gold);
  gServerMsg::GetInstance().SendGameBody(gGameMsg::vp_bankdeposit_ask, gGameMsg::BuildU32Ask(amount));
}

void gBank::SendWithdrawal(std::uint32_t amount) {
  assert(amount <= gCharMainPlayer::GetInstance().m_valueBase120);
  gServerMsg::GetInstance().SendGameBody(gGameMsg::vp_bankwithdraw_ask, gGameMsg::BuildU32Ask(amount));
}

int gBank::OnBankMoneyRep(const std::uint8_t* body, std::size_t length) {
  const gGameMsg::U32Rep rep(body, length);
  // An incomplete body leaves the known amount as it was.
  if (rep.Complete()) Player().m_valueBase120 = rep.Value();
  return 1;
}
