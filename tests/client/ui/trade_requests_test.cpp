// Asking for a trade and answering requests: the quiet period, the
// automatic and busy answers, the dialog's answers and the lines of 192.

#include <gtest/gtest.h>

#include "client/ui/ui_win_trade.h"
#include "tests/client/ui/item_windows_fixture.h"

namespace {

using namespace item_windows_test;

// The cases hand message bodies straight to gTrade's handlers and compare what the client queued
// for sending with complete expected messages, order included. TakeSent also empties the queue, so
// each call covers only what was sent since the last one. Time moves only through Wait, which lets
// the limits be tested to the millisecond.
class RequestTest : public ItemWindowsTest {
 protected:
  void Request(std::uint32_t from) { Receive(Trade(), &gTrade::OnTradeRequestFor, U32(from)); }
  void State(std::uint32_t who, std::uint8_t reason) {
    Bytes b = U32(who);
    b.push_back(reason);
    Receive(Trade(), &gTrade::OnTradeRefuseRep, b);
  }
  // The answer is the first of four bytes and the other three are zero, so the whole body has
  // eight bytes.
  static Sent Answer(std::uint32_t to, std::uint8_t answer) {
    return {gGameMsg::vp_tradeanswer_ask, Cat({U32(to), {answer, 0, 0, 0}})};
  }
  // Busy goes out as a different message from Answer. The same code 2 coming in as a reason gives
  // the "trading with another" line.
  static Sent Busy(std::uint32_t to) { return {gGameMsg::vp_tradestate_ask, Cat({U32(to), {2, 0, 0, 0}})}; }
  void Wait(std::uint32_t ms) {
    clock_.Advance(ms);
    gTimer::UpdateFrameTime();
  }
};

TEST_F(RequestTest, TheQuietPeriodRefusesUntil5000msAndMovesWithEachRefusal) {
  Trade().StartQuietPeriod();
  // One millisecond short of the limit. The refusal restarts the period, so the second request is
  // refused too, although 9,998 ms have passed since StartQuietPeriod.
  Wait(4999);
  Request(kPartner);
  EXPECT_EQ(Trade().LastTradeEvent(), frameStartMs);
  EXPECT_FALSE(dialog_->IsShow());
  Wait(4999);
  Request(kPartner);  // 4,999 ms after the refusal above
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Answer(kPartner, 10), Answer(kPartner, 10)}));
  // The limit is inclusive: exactly 5,000 ms after the last refusal the question is shown.
  Wait(5000);
  Request(kPartner);
  EXPECT_TRUE(dialog_->IsShow());
  EXPECT_EQ(Trade().GetPartner(), Char(kPartner));
  EXPECT_TRUE(TakeSent().empty());
  Receive(Trade(), &gTrade::OnTradeRequestFor, {2, 0});  // too short: nothing
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(RequestTest, BankOrVendorShownRefusesAutomatically) {
  for (gUIWin* shown : {static_cast<gUIWin*>(bank_.get()), static_cast<gUIWin*>(vendor_.get())}) {
    shown->Show(1);
    // Each pass waits out the quiet period, including one begun by the first refusal, so only the
    // shown window can cause the answer.
    Wait(6000);
    Request(kPartner);
    shown->Show(0);
  }
  EXPECT_FALSE(dialog_->IsShow());
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Answer(kPartner, 10), Answer(kPartner, 10)}));
}

TEST_F(RequestTest, AnOpenTradeOrAnotherQuestionAnswersBusy) {
  Receive(Trade(), &gTrade::OnTradeStartRep, U32(kPartner));
  Wait(6000);
  // The request comes from an id other than the partner's, so a partner overwritten by it would
  // show.
  Request(kOwn);
  EXPECT_EQ(Trade().GetPartner(), Char(kPartner));
  EXPECT_TRUE(trade_->IsShow());
  // Closing the trade leaves the dialog as the only reason for the next busy answer. This call
  // sends nothing: the final list holds just the four answers.
  Trade().CancelTrade(0);

  dialog_->Setup(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NONE, "other", "");
  dialog_->Show(1);
  Wait(6000);
  Request(kPartner);
  EXPECT_EQ(Trade().GetPartner(), nullptr);
  dialog_->Show(0);
  Wait(6000);
  Request(kBanker);  // no player record
  Wait(6000);
  Request(777);  // nobody
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Busy(kOwn), Busy(kPartner), Busy(kBanker), Busy(777)}));
}

TEST_F(RequestTest, TheQuestionsAnswersSendAcceptAndRefuse) {
  Wait(6000);
  Request(kPartner);
  // The money offered gives OwnMoney something to lose; accepting must bring it back to 0.
  Player().m_gold = 9;
  Trade().OfferMoney(9);  // the 196 it sends is not what the case checks
  TakeSent();
  dialog_->Confirm();
  EXPECT_EQ(Trade().OwnMoney(), 0u);
  Wait(6000);
  Request(kPartner);
  dialog_->Cancel();
  EXPECT_EQ(Trade().GetPartner(), nullptr);
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Answer(kPartner, 1), Answer(kPartner, 0)}));
}

TEST_F(RequestTest, AskingSendsOnlyOnOk) {
  trade_->SetPartner(Char(kPartner));
  trade_->AskTradeRequest();
  ASSERT_TRUE(dialog_->IsShow());
  dialog_->Cancel();
  EXPECT_TRUE(TakeSent().empty());
  // The partner outlasts the cancelled question: the id goes out without a second SetPartner.
  trade_->AskTradeRequest();
  dialog_->Confirm();
  EXPECT_EQ(SystemLines().back(), "[상대]님에게 거래를 신청하였습니다.");
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{{gGameMsg::vp_trade_ask, U32(kPartner)}}));
}

TEST_F(RequestTest, IsPartnerInRangeIsAPureTest) {
  trade_->SetPartner(Char(kPartner));
  Char(kPartner)->m_pos.z = 1000 + 400;  // dx 300, dz 400: exactly 500
  EXPECT_EQ(trade_->IsPartnerInRange(Char(kPartner)), 1);
  // 300² + 401² is 250,801, just above 500² = 250,000, so a single unit decides.
  Char(kPartner)->m_pos.z = 1000 + 401;
  EXPECT_EQ(trade_->IsPartnerInRange(Char(kPartner)), 0);
  EXPECT_EQ(trade_->IsPartnerInRange(nullptr), 0);
  EXPECT_EQ(Trade().GetPartner(), Char(kPartner));
}

TEST_F(RequestTest, TheAnswerLinesByReason) {
  // Lines are a list so that an empty one can stand for a silent reason. Reason 3 is left out
  // because it also ends the trade.
  const struct {
    std::uint8_t reason;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {"[상대]님이 거래를 거절하였습니다."}},
      {2, {"[상대]님은 다른사람과 거래중입니다."}},
      {4, {"상대방이 커뮤니티 거부 중 입니다."}},
      {10, {"[자동거래거부][상대] 5초 후에 거래신청 가능"}},
      {1, {}},
      {5, {}},
      {6, {}},
      {7, {}},
      {8, {}},
      {9, {}},
      {11, {}},
      {255, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.reason));
    Ctrl().GetSystemLines().AddText("before " + std::to_string(c.reason), 0);
    // Counted after the marker is added, so the slice below holds only what this reason wrote.
    const std::size_t before = SystemLines().size();
    State(kPartner, c.reason);
    const std::vector<std::string> lines = SystemLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.lines);
  }
  const std::size_t before = SystemLines().size();
  State(kBanker, 0);  // no player record
  State(777, 0);
  Receive(Trade(), &gTrade::OnTradeRefuseRep, U32(kPartner));  // no reason byte
  EXPECT_EQ(SystemLines().size(), before);
}

TEST_F(RequestTest, ReasonThreeEndsTheTradeWithoutSendingAndStartsTheQuietPeriod) {
  Receive(Trade(), &gTrade::OnTradeStartRep, U32(kPartner));
  // Moves the frame time away from the start of the trade, so LastTradeEvent matches only if
  // reason 3 set it.
  Wait(1000);
  State(kPartner, 3);
  EXPECT_FALSE(trade_->IsShow());
  EXPECT_EQ(Trade().LastTradeEvent(), frameStartMs);
  const std::vector<std::string> lines = SystemLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "[상대] 거래를 취소합니다.");
  EXPECT_EQ(lines.back(), "[자동거래거부][상대] 5초 후에 거래신청 가능");
  EXPECT_TRUE(TakeSent().empty());
}

}  // namespace
