// The game server's side of the trade with the helper, the bank's money and
// the vendor's purchases and sales.

#include <algorithm>

#include "client/net/protocol_game.h"
#include "tools/local_servers/game_session.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers {
namespace {

using namespace gGameMsg;
namespace world = sample_world;

// The offer's value in byte 5 of an item move, and the yes in byte 4 of a trade answer.
constexpr std::uint8_t kOwnOffer = 3, kAccept = 1;

// Builds the four-byte body shared by the messages that carry one handle or one money total.
std::vector<std::uint8_t> U32Body(std::uint32_t value) {
  std::vector<std::uint8_t> b(4);
  gBodyWriter(b.data(), b.size()).U32(0, value);
  return b;
}

}  // namespace

// The trade with the helper opens in two ways: the player asks for it, or accepts the bot's own
// request. Both must name the helper's handle, and a declined request changes nothing.
void GameSession::OnItemMessage(std::uint16_t id, const gBodyReader& body) {
  switch (id) {
    case vp_trade_ask:
      if (body.U32(0) == world::kHelperHandle) StartHelperTrade();
      return;
    case vp_tradeanswer_ask:
      if (body.U32(0) == world::kHelperHandle && body.U8(4) == kAccept) StartHelperTrade();
      return;
    case vp_itemmove_ask: return OnTradeItemMove(body);
    case vp_tradeopen_ask: return Note("trade money " + std::to_string(body.U32(0)));
    case vp_tradeconfirm_ask: return CompleteHelperTrade();
    case vp_tradeoffer_ask:
      trading_ = false;
      offered_.clear();
      return Note("trade cancelled");
    case vp_bankdeposit_ask: return OnBankMoney(true, body.U32(0));
    case vp_bankwithdraw_ask: return OnBankMoney(false, body.U32(0));
    case vp_vendortrade_ask: return OnVendorBuy(body);
    case vp_vendorlist_ask: return OnVendorSell(body.U32(0));
    default: return;
  }
}

// A second request during an open trade is ignored, as it would empty the offer the player has
// already laid out. The client gets the trade's start first, then the helper's item and money.
void GameSession::StartHelperTrade() {
  if (trading_) return;
  trading_ = true;
  offered_.clear();
  Note("trade with the helper");
  outbox_.Send(vp_tradestart_rep, U32Body(world::kHelperHandle));
  outbox_.Send(vp_tradeitemadd_rep, world::HelperOffer());
  outbox_.Send(vp_trademoney_rep, U32Body(world::kHelperMoney));
}

// An own item put into the offer comes back as the server sees it (195).
void GameSession::OnTradeItemMove(const gBodyReader& body) {
  if (!trading_) return;
  const std::uint32_t handle = body.U32(0);
  // The handle is taken out before the target is looked at, so an item moved within the offer is
  // listed once and one moved elsewhere is no longer listed.
  std::erase(offered_, handle);
  if (body.U8(5) != kOwnOffer) return;
  offered_.push_back(handle);
  // The answer repeats at most 16 bytes of the request: a body of 20 bytes is cut to 16, one of 12
  // goes back whole.
  outbox_.Send(vp_tradeitemupdate_rep, body.Data(), std::min<std::size_t>(body.Length(), 16));
}

// Clearing trading_ first makes a repeated confirmation do nothing, so the gift and the money come
// once per trade.
void GameSession::CompleteHelperTrade() {
  if (!trading_) return;
  trading_ = false;
  outbox_.Send(vp_tradeready_rep, nullptr, 0);
  outbox_.Send(vp_tradecomplete_rep, nullptr, 0);
  for (std::uint32_t handle : offered_) outbox_.Send(vp_tradeitemdelete_rep, U32Body(handle));
  offered_.clear();
  outbox_.Send(vp_inventorycreate_rep, world::HelperGift());
  gold_ += world::kHelperMoney;
  SendMoney(static_cast<std::int32_t>(world::kHelperMoney));
  Note("trade completed");
}

// Moves money between purse and bank without changing their sum. The amount is cut to what the
// source holds: a deposit of 500 with 300 carried moves 300 and reports a change of -300.
void GameSession::OnBankMoney(bool deposit, std::uint32_t amount) {
  std::uint32_t& from = deposit ? gold_ : bankMoney_;
  std::uint32_t& to = deposit ? bankMoney_ : gold_;
  amount = std::min(amount, from);
  from -= amount;
  to += amount;
  Note(std::string(deposit ? "deposit " : "withdrawal ") + std::to_string(amount));
  const auto change = static_cast<std::int32_t>(amount);
  SendMoney(deposit ? -change : change);
}

void GameSession::OnVendorBuy(const gBodyReader& body) {
  std::uint16_t index = 0, count = 0;
  std::uint32_t price = 0;
  // The price test comes before the subtraction because gold_ is unsigned: with 30 gold, a price
  // of 100 would wrap to a huge sum.
  if (!world::FindGoods(body.U32(0), index, price, count) || price > gold_) return Note("purchase refused");
  gold_ -= price;
  const auto change = -static_cast<std::int32_t>(price);
  const std::uint32_t stack = body.U32(8);
  // A purchase joins a stack only when the request names a handle known in counts_; zero or an
  // unknown handle makes a new item. The answer carries the stack's new total, so 5 bought onto 10
  // reports 15.
  if (stack && counts_.count(stack)) {
    counts_[stack] = static_cast<std::uint16_t>(counts_[stack] + count);
    std::vector<std::uint8_t> b(10);
    gBodyWriter w(b.data(), b.size());
    w.U32(0, stack);
    w.U32(4, price);
    w.U16(8, counts_[stack]);
    outbox_.Send(vp_itemget_rep, b);
  } else {
    // The new handle goes into counts_ with its count, so a later purchase can name it as its
    // stack.
    const std::uint32_t handle = nextItemHandle_++;
    counts_[handle] = count;
    const auto item = world::CatalogItem(handle, index, 0, static_cast<std::uint8_t>(body.U16(4)),
                                         static_cast<std::uint8_t>(body.U16(6)), count);
    outbox_.Send(vp_inventorycreate_rep, data_writers::WriteWireItem(item));
  }
  SendMoney(change);
}

void GameSession::OnVendorSell(std::uint32_t handle) {
  counts_.erase(handle);
  constexpr std::uint32_t kSalePrice = 25;  // a quarter of the sample items' price
  gold_ += kSalePrice;
  outbox_.Send(vp_inventorydelete_rep, U32Body(handle));
  SendMoney(kSalePrice);
}

// Callers change gold_ and bankMoney_ first, since the messages carry the totals as they stand
// now. The change is only reported here, not applied.
void GameSession::SendMoney(std::int32_t change) {
  outbox_.Send(vp_change_gold_rep, world::GoldChange(gold_, change));
  outbox_.Send(vp_bank_rep, U32Body(bankMoney_));
}

}  // namespace local_servers
