/*
 * Drives a trade from two sides: the player's requests send asks to the server, and the server's
 * replies change the partner, the money, the confirmations and the open flag. Both offers live in
 * the main player's item list and are told apart by nWHERE, so offering, returning and freeing an
 * item means rewriting or removing records there. A start must come before an end, and both ways
 * of ending reset the partner and the open flag before they raise their event.
 */
#include "client/session/trade.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/frame_time.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/inventory.h"
#include "client/session/session_events.h"

namespace {

using namespace gGameMsg;

// Kept squared so that the range test needs no square root: 500 * 500 = 250000.
constexpr float kPartnerRangeSq = 250000.0f;  // 500 units
constexpr int kWeaponKind = 16;

gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
gServerMsg& Hub() { return gServerMsg::GetInstance(); }
gSessionEvents& Events() { return gSessionEvents::Get(); }

}  // namespace

// ---- The partner ----

std::string gTrade::PlayerName(const gCharInst& character) {
  return character.m_playerRecord ? character.Name() : std::string();
}

// Height is left out of the distance. An offset of 300 in x and 400 in z gives 90000 + 160000 =
// 250000, which still counts as in range.
int gTrade::IsPartnerInRange(const gCharInst* character) {
  const gCharInst* own = Player().GetCharInst();
  if (!character || !own) return 0;
  const float dx = character->m_pos.x - own->m_pos.x;
  const float dz = character->m_pos.z - own->m_pos.z;
  return dx * dx + dz * dz <= kPartnerRangeSq ? 1 : 0;
}

void gTrade::StartQuietPeriod() { m_lastTradeEvent = frameStartMs; }

void gTrade::Clear() {
  m_partnerConfirmed = m_ownConfirmed = 0;
  m_ownMoney = m_partnerMoney = 0;
}

// ---- Requests ----

int gTrade::RequestTrade() {
  const gCharInst* partner = GetPartner();
  if (!partner) return 0;
  Ask(*partner);
  return 1;
}

void gTrade::Ask(const gCharInst& player) {
  Hub().SendGameBody(vp_trade_ask, BuildTradeAsk(static_cast<std::uint32_t>(player.m_handle)));
  gUtil::SystemMessage(0, "[%s]님에게 거래를 신청하였습니다.", PlayerName(player).c_str());
}

// The kept handle is tested before the character is looked up, so a partner that has since gone
// still has the old amounts cleared but gets no answer.
int gTrade::AcceptTrade() {
  if (!HasPartner()) return 0;
  Clear();
  const gCharInst* partner = GetPartner();
  if (!partner || !partner->m_playerRecord) return 0;
  Hub().SendGameBody(vp_tradeanswer_ask, BuildTradeAnswerAsk(PartnerHandle(), kTradeAccept));
  StartQuietPeriod();
  return 1;
}

int gTrade::RefuseTrade() {
  const gCharInst* partner = GetPartner();
  if (!partner || !partner->m_playerRecord) return 0;
  Hub().SendGameBody(vp_tradeanswer_ask, BuildTradeAnswerAsk(PartnerHandle(), kTradeRefuse));
  // The partner is forgotten only after the answer is built, because PartnerHandle reads the
  // handle from it.
  SetPartner(nullptr);
  StartQuietPeriod();
  return 1;
}

void gTrade::RefuseAutomatically(std::uint32_t requester) {
  Hub().SendGameBody(vp_tradeanswer_ask, BuildTradeAnswerAsk(requester, kTradeAutoRefuse));
}

void gTrade::AnswerBusy(std::uint32_t requester) {
  Hub().SendGameBody(vp_tradestate_ask, BuildTradeBusyAsk(requester));
}

void gTrade::OfferMoney(std::uint32_t amount) {
  // The stored amount is the limited one, so the field and the message agree: 500 asked with 300
  // gold carried stores and sends 300.
  m_ownMoney = std::min(amount, gCharMainPlayer::GetInstance().m_gold);
  Hub().SendGameBody(vp_tradeopen_ask, BuildU32Ask(m_ownMoney));
}

int gTrade::Confirm(const gPlayerItem* held) {
  // Testing the room first means a failed confirmation sends nothing and leaves the offers open to
  // change.
  if (!PartnerItemsFit(held)) return 0;
  m_ownConfirmed = 1;
  Hub().SendGame(vp_tradeconfirm_ask, 0, nullptr);
  return 1;
}

void gTrade::CancelTrade(int send) {
  if (send) Hub().SendGame(vp_tradeoffer_ask, 0, nullptr);
  // Partner and open flag are reset before the event, so a trade already reads as closed when it
  // is raised. The offers are still in their places at that point.
  SetPartner(nullptr);
  m_open = false;
  Events().TradeEnded();
  ReturnOffers();
}

// Tries the placement for real on the records and undoes it afterwards. With two 1x1 records and a
// single free cell, the first takes the cell, the second finds none and the result is false.
bool gTrade::PartnerItemsFit(const gPlayerItem* held) const {
  struct Placed {
    gPlayerItem* item;
    std::uint8_t x, y;
  };
  std::vector<Placed> placed;
  bool fit = true;
  for (const auto& owned : Player().m_items) {
    gPlayerItem& item = *owned;
    if (item.nWHERE != ITEM_WHERE_PARTNER_OFFER) continue;
    int column = 0, row = 0;
    if (!m_grid.FindFreeCell(item.nWidth, item.nHeight, held, &column, &row)) {
      fit = false;
      break;
    }
    // The old cell must be saved before nX and nY are overwritten. Marking the record as lying in
    // the grid lets the next search count its cells as taken.
    placed.push_back({&item, item.nX, item.nY});
    item.nWHERE = ITEM_WHERE_GRID;
    item.nX = static_cast<std::uint8_t>(column);
    item.nY = static_cast<std::uint8_t>(row);
  }
  // Runs after a failed search too, since records placed before the failure would otherwise stay
  // in the grid.
  for (const Placed& p : placed) {
    p.item->nWHERE = ITEM_WHERE_PARTNER_OFFER;
    p.item->nX = p.x;
    p.item->nY = p.y;
  }
  return fit;
}

// ---- The own offer ----

bool gTrade::PutIntoOffer(gPlayerItem& held, gPlayerItem* covered, int column, int row) {
  if (covered && covered->nWHERE != ITEM_WHERE_OWN_OFFER) return false;
  // The offer cell goes into nAux1 and nAux2, while nX and nY keep the inventory cell the record
  // came from; ReturnOffers needs them to put it back.
  held.nAux1 = static_cast<std::uint8_t>(column);
  held.nAux2 = static_cast<std::uint8_t>(row);
  held.nWHERE = ITEM_WHERE_OWN_OFFER;
  // Both records must have their new places before the move is sent, as the message is built from
  // them.
  if (covered) covered->nWHERE = ITEM_WHERE_POINTER;
  gInventory::SendItemMove(&held, covered);
  return true;
}

void gTrade::TakeFromOffer(gPlayerItem& item) {
  item.nWHERE = ITEM_WHERE_POINTER;
  Player().SyncInstItem();
}

void gTrade::ReturnOffers() {
  gCharMainPlayer& player = Player();
  for (const auto& owned : player.m_items) {
    gPlayerItem& item = *owned;
    if (item.nWHERE != ITEM_WHERE_OWN_OFFER) continue;
    // An nX of 255 marks a record that came from the equipment. Any other value is its old grid
    // column, so restoring nWHERE is enough to put it back.
    if (item.nX == 255) {
      ReturnEquipment(item);
    } else {
      item.nWHERE = ITEM_WHERE_GRID;
      player.SyncInstItem();
      player.RefreshPotionSlots();
    }
  }
  // Has to wait until the loop above is done, because it removes elements from the list being
  // walked.
  FreePartnerOffer();
  player.SyncInstItem();
  player.RefreshPotionSlots();
}

// Two weapons of kind 16 that come back to one equipment place go to the
// first and the second hand.
void gTrade::ReturnEquipment(gPlayerItem& item) {
  // Set before the weapons are collected, so that this record is among those counted.
  item.nWHERE = ITEM_WHERE_EQUIPPED;
  gCharMainPlayer& player = Player();
  gCharInst* own = player.GetCharInst();
  if (!own || gCharInstAct(own).GetWeapons(nullptr, nullptr) != 2) return;
  std::vector<gPlayerItem*> weapons;
  if (player.CollectItems(kWeaponKind, ITEM_WHERE_EQUIPPED, weapons) != 2) return;
  // Different slot types mean the two weapons already have separate places. If both hold 1, the
  // first collected keeps 1 and the second gets 2.
  if (weapons[0]->nSlotType != weapons[1]->nSlotType) return;
  weapons[0]->nSlotType = 1;
  weapons[1]->nSlotType = 2;
  gInventory::SendItemMove(weapons[0], nullptr);
  gInventory::SendItemMove(weapons[1], nullptr);
}

// Every record of the partner's offer leaves the list; the player events
// let the windows forget each before it is freed.
void gTrade::FreePartnerOffer() {
  gCharMainPlayer& player = Player();
  // The index moves on only past a kept record. Removing entry 2 slides the old entry 3 into its
  // place, which is looked at next; the loop therefore relies on RemoveItem shrinking the list.
  for (std::size_t i = 0; i < player.m_items.size();) {
    gPlayerItem* item = player.m_items[i].get();
    if (item->nWHERE != ITEM_WHERE_PARTNER_OFFER) {
      ++i;
      continue;
    }
    player.RemoveItem(item);
  }
}

// ---- The trade messages ----

int gTrade::OnTradeRequestFor(const std::uint8_t* body, std::size_t length) {
  const U32Rep rep(body, length);
  if (!rep.Complete()) return 1;
  // Must be worked out before the period restarts, or the difference would be 0 and every request
  // refused. As each request restarts it, after one at 10000 ms those at 14000 and 18000 are both
  // refused.
  const bool quiet = frameStartMs - m_lastTradeEvent < kQuietMs;
  StartQuietPeriod();
  if (quiet)
    RefuseAutomatically(rep.Value());
  else
    Events().TradeRequested(rep.Value());
  return 1;
}

int gTrade::OnTradeRefuseRep(const std::uint8_t* body, std::size_t length) {
  ShowTradeState(body, length);
  return 1;
}

void gTrade::ShowTradeState(const std::uint8_t* body, std::size_t length) {
  const TradeStateRep rep(body, length);
  if (!rep.Complete()) return;
  const gCharInst* character = gCharCtrl::GetInstance().FindChar(rep.Handle());
  const std::string name = character ? PlayerName(*character) : std::string();
  if (name.empty()) return;
  switch (rep.Reason()) {
    case STATE_REFUSED: gUtil::SystemMessage(0, "[%s]님이 거래를 거절하였습니다.", name.c_str()); break;
    case STATE_BUSY: gUtil::SystemMessage(0, "[%s]님은 다른사람과 거래중입니다.", name.c_str()); break;
    case STATE_COMMUNITY_OFF: gUtil::SystemMessage(0, "상대방이 커뮤니티 거부 중 입니다."); break;
    case STATE_CANCELLED:
      gUtil::SystemMessage(0, "[%s] 거래를 취소합니다.", name.c_str());
      // The 0 keeps the client from sending the cancel back to the server. The name is a copy, so
      // it outlives the forgotten partner.
      CancelTrade(0);
      [[fallthrough]];
    case STATE_AUTO_REFUSED:
      StartQuietPeriod();
      gUtil::SystemMessage(0, "[자동거래거부][%s] 5초 후에 거래신청 가능", name.c_str());
      break;
    default: break;
  }
}

int gTrade::OnTradeStartRep(const std::uint8_t* body, std::size_t length) {
  const U32Rep rep(body, length);
  // A start that arrives during an open trade is ignored, so it cannot replace the partner or wipe
  // the amounts.
  if (!rep.Complete() || m_open) return 0;
  const gCharInst* partner = gCharCtrl::GetInstance().FindChar(rep.Value());
  SetPartner(partner);
  Clear();
  if (!partner) {
    // The server has already started this trade, so it is told of the cancel when the partner
    // cannot be found here.
    CancelTrade(1);
    return 0;
  }
  m_open = true;
  Events().TradeStarted();
  return 1;
}

int gTrade::OnTradeItemUpdateRep(const std::uint8_t* body, std::size_t length) {
  const TradeItemRep rep(body, length);
  if (!rep.Complete()) return 1;
  gPlayerItem* item = Player().FindItemByUID(rep.Handle());
  if (!item) return 1;
  item->nPage = rep.Page();
  item->nWHERE = rep.Where();
  item->nSlotType = rep.SlotType();
  item->nX = rep.X();
  item->nY = rep.Y();
  item->nAux1 = rep.Aux1();
  item->nAux2 = rep.Aux2();
  return 1;
}

int gTrade::OnTradeMoneyRep(const std::uint8_t* body, std::size_t length) {
  const U32Rep rep(body, length);
  if (rep.Complete()) m_partnerMoney = rep.Value();
  return 1;
}

int gTrade::OnTradeReadyRep(const std::uint8_t*, std::size_t) {
  m_partnerConfirmed = 1;
  Events().TradePartnerConfirmed();
  return 1;
}

int gTrade::OnTradeCompleteRep(const std::uint8_t*, std::size_t) {
  // Unlike a cancel, completion does not put the own offer back into the inventory.
  FreePartnerOffer();
  m_open = false;
  SetPartner(nullptr);
  Clear();
  Events().TradeCompleted();
  gUtil::SystemMessage(0, "거래를 완료하였습니다.");
  return 1;
}

int gTrade::OnTradeItemAddRep(const gPlayerItem& item, const gPlayerItem* held) {
  gPlayerItem record = item;
  // The free cell is written into the copy before the move is sent. Without room no move goes out,
  // but the record is still created below.
  if (record.nWHERE == ITEM_WHERE_GRID && m_grid.PlaceInFreeCell(&record, held))
    gInventory::SendItemMove(&record, nullptr);
  return gInventory::OnInventoryCreateRep(record);
}

// 203 has the layout of 165.
int gTrade::OnTradeItemDeleteRep(const std::uint8_t* body, std::size_t length) {
  return gInventory::OnInventoryDeleteRep(body, length);
}
