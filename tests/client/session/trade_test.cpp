// The trade below its window: the quiet period, the start, the partner's
// confirmation, the completion and the cancel, with what they tell the
// windows, without a window.

#include "client/session/trade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/frame_time.h"
#include "client/net/protocol.h"
#include "client/session/session.h"
#include "client/session/session_events.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Handle of the character SetUp adds; a start naming a handle without a character is refused.
constexpr std::uint32_t kPartner = 2;

// A body of a single u32. The temporary writer fills b in place, so nothing is lost when it goes.
Bytes U32(std::uint32_t v) {
  Bytes b(4);
  gBodyWriter(b.data(), b.size()).U32(0, v);
  return b;
}

// Turns each trade event into a word in one list, so that both the order and the absence of events
// can be checked.
class Heard : public gSessionEvents {
 public:
  void TradeRequested(std::uint32_t requester) override { events.push_back("asked by " + std::to_string(requester)); }
  void TradeStarted() override { events.push_back("started"); }
  void TradeEnded() override { events.push_back("ended"); }
  void TradeCompleted() override { events.push_back("completed"); }
  void TradePartnerConfirmed() override { events.push_back("confirmed"); }
  std::vector<std::string> events;
};

class TradeTest : public testing::Test {
 protected:
  // The partner must exist as a character before a start can succeed. The record has the handle at
  // 0 and the name in the 20 bytes from 4.
  void SetUp() override {
    gCharInst::PlayerRecord record{};
    gBodyWriter w(record.data(), record.size());
    w.U32(0, kPartner);
    w.Text(4, 20, "상대");
    gCharCtrl::GetInstance().AddPlayer(record);
    gSessionEvents::SetListener(&heard_);
    // The quiet period is measured in frame time, so a fixed start lets a test step across its
    // edge by exact amounts.
    frameStartMs = 100000;
  }
  // The singletons outlive the fixture: the listener is withdrawn because it is a member here, and
  // the items and the partner are removed for the next test.
  void TearDown() override {
    gSessionEvents::SetListener(nullptr);
    gCharMainPlayer::GetInstance().ClearItems();
    gCharCtrl::GetInstance().Clear();
  }
  static gTrade& Trade() { return gSession::GetInstance().Trade(); }
  // Takes the handler as a member pointer, so that each message goes to the trade directly, with
  // no connection involved.
  template <typename Handler>
  static int Receive(Handler handler, const Bytes& body) {
    return (Trade().*handler)(body.data(), body.size());
  }
  // Puts the record straight into the player's list with only handle and place set, which is all
  // the completion and cancel cases look at.
  static void AddRecord(std::uint32_t handle, std::uint8_t where) {
    auto item = std::make_unique<gPlayerItem>();
    *item = {};
    item->dwItemHandle = handle;
    item->nWHERE = where;
    gCharMainPlayer::GetInstance().m_items.push_back(std::move(item));
  }
  Heard heard_;
};

TEST_F(TradeTest, ARequestWithinTheQuietPeriodIsNotPassedOnAndEachRequestMovesIt) {
  Receive(&gTrade::OnTradeRequestFor, U32(kPartner));
  // One millisecond short of the period, so the second request is not announced. The third comes
  // exactly kQuietMs after that one, which is already enough.
  frameStartMs += gTrade::kQuietMs - 1;
  Receive(&gTrade::OnTradeRequestFor, U32(kPartner));  // refused at once
  frameStartMs += gTrade::kQuietMs;
  Receive(&gTrade::OnTradeRequestFor, U32(kPartner));
  EXPECT_EQ(Trade().LastTradeEvent(), frameStartMs);
  EXPECT_EQ(heard_.events, (std::vector<std::string>{"asked by 2", "asked by 2"}));
}

TEST_F(TradeTest, TheTradeRunsFromItsStartToItsEndAndTakesNoSecondStart) {
  EXPECT_EQ(Receive(&gTrade::OnTradeStartRep, U32(999)), 0);  // nobody: cancelled
  EXPECT_FALSE(Trade().IsOpen());
  EXPECT_EQ(Receive(&gTrade::OnTradeStartRep, U32(kPartner)), 1);
  EXPECT_TRUE(Trade().IsOpen());
  // A start during an open trade returns 0 and adds no event: the list below holds "started" once.
  EXPECT_EQ(Receive(&gTrade::OnTradeStartRep, U32(kPartner)), 0);
  Receive(&gTrade::OnTradeReadyRep, {});
  EXPECT_EQ(Trade().PartnerConfirmed(), 1);

  // One record is in the partner's offer and one in the grid; the completion must leave a single
  // record.
  AddRecord(10, ITEM_WHERE_PARTNER_OFFER);
  AddRecord(11, ITEM_WHERE_GRID);
  Receive(&gTrade::OnTradeCompleteRep, {});
  EXPECT_FALSE(Trade().IsOpen());
  // Partner and confirmation are both reset, so the next trade does not begin as already
  // confirmed.
  EXPECT_EQ(Trade().GetPartner(), nullptr);
  EXPECT_EQ(Trade().PartnerConfirmed(), 0);
  ASSERT_EQ(gCharMainPlayer::GetInstance().m_items.size(), 1u);
  // The first "ended" comes from the refused start with handle 999, though no trade was open. The
  // completion reports "completed" without a further "ended".
  EXPECT_EQ(heard_.events, (std::vector<std::string>{"ended", "started", "confirmed", "completed"}));

  Receive(&gTrade::OnTradeStartRep, U32(kPartner));
  AddRecord(12, ITEM_WHERE_OWN_OFFER);
  // Cancelling keeps the record and only moves it from the own offer to the grid, and it reports
  // "ended".
  Trade().CancelTrade(0);  // the own offer goes back
  EXPECT_FALSE(Trade().IsOpen());
  EXPECT_EQ(gCharMainPlayer::GetInstance().FindItemByUID(12)->nWHERE, ITEM_WHERE_GRID);
  EXPECT_EQ(heard_.events.back(), "ended");
}

}  // namespace
