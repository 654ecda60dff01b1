// The trade window against a loopback game server: the start, the own
// offer's drops, swaps and pick-ups, money, confirmation, completion and
// every way of cancelling, with each body sent compared byte for byte.

#include "client/ui/ui_win_trade.h"

#include <gtest/gtest.h>

#include "client/app/game_core.h"
#include "client/ui/ui_held.h"
#include "tests/client/ui/item_windows_fixture.h"
#include "tests/support/gl_context.h"

namespace {

using namespace item_windows_test;

// Each case calls the server-reply handlers through Receive or works the window with presses, then
// compares what TakeSent returns. TakeSent also empties its list, so a later call shows just what
// was sent since.
class TradeTest : public ItemWindowsTest {
 protected:
  // 193 from the partner, then past the 200 ms after showing.
  void Start() {
    // A failed ASSERT leaves only Start and not the calling case, so a case that depends on the
    // window being up has to check that itself.
    ASSERT_EQ(Receive(Trade(), &gTrade::OnTradeStartRep, U32(kPartner)), 1);
    Later();
  }
  // The pointer over the centre of an own-offer cell.
  static int CellX(int c) { return 20 + 20 * c + 10; }
  // Rows are 20.1 apart while columns are exactly 20, and the cast drops the fraction: row 2 gives
  // 356 + 40.2 + 10 = 406.2, so 406.
  static int CellY(int r) { return static_cast<int>(356 + 20.1f * r + 10); }
  void PressCell(int c, int r) { Press(*trade_, CellX(c), CellY(r)); }
  int Count(std::uint8_t where) const {
    int n = 0;
    for (const auto& i : Player().m_items) n += i->nWHERE == where;
    return n;
  }
  static const Sent kCancel;
};
const Sent TradeTest::kCancel = {gGameMsg::vp_tradeoffer_ask, {}};

TEST_F(TradeTest, TheStartShowsTradeAndInventoryAndIsIgnoredWhileShown) {
  // The bank joins the controller's window list here, so that the start has an open side window to
  // close.
  Ctrl().Windows().push_back(bank_.get());
  bank_->Show(1);
  Start();
  EXPECT_TRUE(trade_->IsShow());
  EXPECT_TRUE(inven_->IsShow());
  EXPECT_FALSE(bank_->IsShow());  // the side windows closed first
  EXPECT_EQ(Trade().GetPartner(), Char(kPartner));

  // A second start, of another player, changes nothing and sends nothing.
  Player().m_gold = 5;
  Trade().OfferMoney(5);  // the 196 it sends is not what the case checks
  TakeSent();
  // The running trade already has a partner and 5 in money, so a second start that took effect
  // would show in either value.
  EXPECT_EQ(Receive(Trade(), &gTrade::OnTradeStartRep, U32(kOwn)), 0);
  EXPECT_EQ(Trade().GetPartner(), Char(kPartner));
  EXPECT_EQ(Trade().OwnMoney(), 5u);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeTest, AnUnknownPartnerCancelsAndAShortStartIsIgnored) {
  // Three bytes are one short of the four-byte handle. Such a body is dropped silently, while a
  // full body with the unknown handle 999 is answered with a cancel.
  EXPECT_EQ(Receive(Trade(), &gTrade::OnTradeStartRep, {2, 0, 0}), 0);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(Receive(Trade(), &gTrade::OnTradeStartRep, U32(999)), 0);
  EXPECT_FALSE(trade_->IsShow());
  EXPECT_EQ(TakeSent(), std::vector<Sent>{kCancel});
}

TEST_F(TradeTest, AWideItemFitsAtColumnSixButNotSeven) {
  Start();
  // The wide item covers two columns. Pressed at column 6 it takes 6 and 7, the last that fit.
  gPlayerItem& wide = AddItem(50, kWide, ITEM_WHERE_GRID, 0, 0);
  Hold(wide);
  PressCell(7, 2);  // columns 7 and 8: outside the grid
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &wide);
  EXPECT_TRUE(TakeSent().empty());

  PressCell(6, 2);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(gUIHeld::GetInstance().ItemTemplate(), nullptr);
  EXPECT_EQ(wide.nWHERE, ITEM_WHERE_OWN_OFFER);
  // After the handle come single bytes, with the place 3 second, then four 16-bit values, low byte
  // first. The first two still hold the inventory cell 0, 0 and the last two hold the offer cell
  // 6, 2.
  EXPECT_EQ(TakeSent(),
            (std::vector<Sent>{{gGameMsg::vp_itemmove_ask, Cat({U32(50), {0, 3, 0, 0, 0, 0, 0, 0, 6, 0, 2, 0}})}}));
}

TEST_F(TradeTest, CoveringOneItemSwapsAndTwoItemsRefuse) {
  Start();
  gPlayerItem& offered = AddItem(60, kSmall, ITEM_WHERE_OWN_OFFER, 0, 0);
  // An offered item's cell is held in nAux1 and nAux2, not in nX and nY. The two items lie side by
  // side at columns 3 and 4 of row 1.
  offered.nAux1 = 3, offered.nAux2 = 1;
  gPlayerItem& other = AddItem(61, kSmall, ITEM_WHERE_OWN_OFFER, 0, 0);
  other.nAux1 = 4, other.nAux2 = 1;
  gPlayerItem& wide = AddItem(62, kWide, ITEM_WHERE_GRID, 0, 0);
  Hold(wide);

  // Two columns from 3 on cover 3 and 4, so both items are hit. Only one item can go into the hand
  // in exchange, so the drop is refused and nothing changes.
  PressCell(3, 1);  // over both offered items
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &wide);
  EXPECT_TRUE(TakeSent().empty());

  // From column 2 the wide item covers 2 and 3 and meets only the first item, which takes its
  // place in the hand.
  PressCell(2, 1);  // over the first only
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &offered);
  EXPECT_EQ(offered.nWHERE, ITEM_WHERE_POINTER);
  EXPECT_EQ(wide.nWHERE, ITEM_WHERE_OWN_OFFER);
  // The order counts: the move of the item laid down goes out before the move of the one picked
  // up.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{Move(wide), Move(offered)}));
}

TEST_F(TradeTest, PickingFromTheOfferSendsNothing) {
  Start();
  gPlayerItem& offered = AddItem(70, kSmall, ITEM_WHERE_OWN_OFFER, 2, 3);
  // The offer cell 1, 0 differs on purpose from the inventory cell 2, 3, so the press finds the
  // item only if the offer cell is the one looked at.
  offered.nAux1 = 1, offered.nAux2 = 0;
  PressCell(1, 0);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), &offered);
  EXPECT_EQ(offered.nWHERE, ITEM_WHERE_POINTER);
  // A plain pick-up stays local, unlike the swap above, where the picked-up item's move is sent as
  // well.
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeTest, MoneyIsClampedToTheGoldAndAnEmptyFieldSendsNothing) {
  Start();
  Press(*trade_, 100, 335);  // the money field
  ASSERT_TRUE(dialog_->IsShow());
  EXPECT_EQ(dialog_->GetInput(), gUIWinDlg::INPUT_NUMBER);
  // The number is too large for 32 bits as well as for the player's gold. The offer ends up as the
  // 1000 the player has.
  dialog_->NumberEdit().SetText("99999999999");
  dialog_->Confirm();
  EXPECT_EQ(Trade().OwnMoney(), 1000u);
  // The empty text must leave no message between the 1000 and the 250 expected below.
  trade_->OnMoneyInput("");
  trade_->OnMoneyInput("250");
  EXPECT_EQ(TakeSent(),
            (std::vector<Sent>{{gGameMsg::vp_tradeopen_ask, U32(1000)}, {gGameMsg::vp_tradeopen_ask, U32(250)}}));
}

TEST_F(TradeTest, OkSendsEachTimeAndFreezesTheOffer) {
  Start();
  gPlayerItem& offered = AddItem(80, kSmall, ITEM_WHERE_OWN_OFFER, 0, 0);
  Click(*trade_, *trade_->OkButton());
  Later();
  // The second click sends the confirmation again, but the own state stays at 1 and does not
  // toggle back.
  Click(*trade_, *trade_->OkButton());
  EXPECT_EQ(Trade().OwnConfirmed(), 1);
  // Once confirmed, a press on the offered item must not pick it up, and a press on the money
  // field must not open the dialog.
  PressCell(0, 0);
  Press(*trade_, 100, 335);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(offered.nWHERE, ITEM_WHERE_OWN_OFFER);
  EXPECT_FALSE(dialog_->IsShow());
  const Sent ok = {gGameMsg::vp_tradeconfirm_ask, {}};
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{ok, ok}));
}

TEST_F(TradeTest, OkRefusesWhenThePartnersItemsDoNotFit) {
  Start();
  // Every cell of the 8 x 10 grid taken.
  for (std::uint8_t r = 0; r < 10; ++r)
    for (std::uint8_t c = 0; c < 8; ++c) AddItem(1000u + r * 8u + c, kSmall, ITEM_WHERE_GRID, c, r);
  // One small item is enough to fail, since no inventory cell is free. Its handle 90 lies apart
  // from the filling items' 1000 to 1079.
  AddItem(90, kSmall, ITEM_WHERE_PARTNER_OFFER, 4, 4);
  Click(*trade_, *trade_->OkButton());
  // The check runs before anything else takes effect: the player is told why, the trade stays
  // unconfirmed and no message goes out.
  EXPECT_EQ(Trade().OwnConfirmed(), 0);
  EXPECT_EQ(SystemLines().back(), "상대방의 물품이 너무 많습니다.");
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeTest, ThePartnersItemsFitWithoutMovingAndTheCheckLeavesThemInPlace) {
  Start();
  // Column 9 and column 8 both lie outside the 8 columns of the inventory. If the check left an
  // item where it had tried to fit it, the coordinates would no longer match.
  gPlayerItem& first = AddItem(91, kTall, ITEM_WHERE_PARTNER_OFFER, 9, 9);
  gPlayerItem& second = AddItem(92, kTall, ITEM_WHERE_PARTNER_OFFER, 8, 8);
  EXPECT_TRUE(Trade().PartnerItemsFit(nullptr));
  EXPECT_EQ(first.nWHERE, ITEM_WHERE_PARTNER_OFFER);
  EXPECT_EQ(std::make_pair(first.nX, first.nY), std::make_pair(std::uint8_t{9}, std::uint8_t{9}));
  EXPECT_EQ(std::make_pair(second.nX, second.nY), std::make_pair(std::uint8_t{8}, std::uint8_t{8}));
}

TEST_F(TradeTest, ThePartnersConfirmationHidesTheDialog) {
  Start();
  dialog_->Setup(gUIWinDlg::LAYOUT_OK, gUIWinDlg::INPUT_NONE, "?", "");
  bool answered = false;
  // The OK answer only sets a flag, which tells a dialog that is merely hidden from one that is
  // answered on the way.
  dialog_->SetAnswers({[&](const std::string&) { answered = true; }, nullptr, nullptr});
  dialog_->Show(1);
  Receive(Trade(), &gTrade::OnTradeReadyRep, {});
  EXPECT_EQ(Trade().PartnerConfirmed(), 1);
  EXPECT_FALSE(dialog_->IsShow());
  EXPECT_FALSE(answered);
  PressCell(0, 0);  // frozen for the player too
  Press(*trade_, 100, 335);
  EXPECT_FALSE(dialog_->IsShow());
}

TEST_F(TradeTest, CompletionFreesEveryPartnerRecordAlsoFirstAndAdjacent) {
  Start();
  // The partner's records stand first and in neighbouring pairs around the one kept record. A loop
  // that removes an entry and then steps on would pass over the second of each pair.
  AddItem(1, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);
  AddItem(2, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);
  AddItem(3, kSmall, ITEM_WHERE_GRID, 0, 0);
  AddItem(4, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);
  AddItem(5, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);
  Receive(Trade(), &gTrade::OnTradeCompleteRep, {});
  ASSERT_EQ(Player().m_items.size(), 1u);
  EXPECT_EQ(Player().m_items[0]->dwItemHandle, 3u);
  EXPECT_FALSE(trade_->IsShow());
  EXPECT_EQ(Trade().GetPartner(), nullptr);
  EXPECT_EQ(SystemLines().back(), "거래를 완료하였습니다.");
  // A completed trade closes the window without the cancel that closing it by hand sends.
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeTest, CancelReturnsTheOfferAndRenumbersTwoWeaponsOnOnePlace) {
  Start();
  gCharInst* own = Char(kOwn);
  gCharItem* weapon = gCharCtrl::GetInstance().FindCharItem(kWeapon);
  own->ClearAttachments();
  // The same weapon is attached twice at place 0, and both records below start with slot type 1,
  // so the cancel has a clash to resolve.
  own->AttachTemplate(weapon, 0);
  own->AttachTemplate(weapon, 0);
  gPlayerItem& kept = AddItem(10, kWeapon, ITEM_WHERE_EQUIPPED, 255, 255);
  kept.nKind = 16, kept.nSlotType = 1;
  gPlayerItem& offeredWeapon = AddItem(11, kWeapon, ITEM_WHERE_OWN_OFFER, 255, 255);
  offeredWeapon.nKind = 16, offeredWeapon.nSlotType = 1;
  gPlayerItem& offeredGrid = AddItem(12, kSmall, ITEM_WHERE_OWN_OFFER, 5, 6);
  AddItem(13, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);
  AddItem(14, kSmall, ITEM_WHERE_PARTNER_OFFER, 0, 0);

  Trade().CancelTrade(1);
  EXPECT_FALSE(trade_->IsShow());
  EXPECT_EQ(offeredWeapon.nWHERE, ITEM_WHERE_EQUIPPED);
  EXPECT_EQ(offeredGrid.nWHERE, ITEM_WHERE_GRID);
  // Five records were added; the two of the partner are gone and the player's three remain.
  EXPECT_EQ(Player().m_items.size(), 3u);
  EXPECT_EQ(kept.nSlotType, 1);
  EXPECT_EQ(offeredWeapon.nSlotType, 2);
  // The cancel goes first, then a move for each of the two weapons, the kept one staying 1 and the
  // returned one becoming 2. The item returned to the inventory gets no move.
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{kCancel, Move(kept), Move(offeredWeapon)}));
}

// Each way of ending a shown trade sends exactly one 200.
TEST_F(TradeTest, EveryWayOfEndingSendsOneCancel) {
  // The lambdas run only inside the loop below, after a new trade has started, so each finds the
  // window shown.
  const struct {
    const char* how;
    std::function<void()> end;
  } ways[] = {
      {"close button", [&] { Click(*trade_, *trade_->Buttons()[0]); }},
      {"Cancel button", [&] { Click(*trade_, *trade_->CancelButton()); }},
      {"Esc",
       [&] {
         // Two calls in a row could each send a cancel; the second must find the trade already
         // ended.
         Trade().CancelTrade(1);
         Ctrl().CloseSideWindows();
       }},
      {"another left window",
       [&] {
         Ctrl().Windows().push_back(bank_.get());
         Ctrl().ToggleWindow("ui_bank.blk");
       }},
      {"inventory hidden",
       [&] {
         // Hiding the inventory does not end the trade by itself here; the trade window's next
         // Draw notices it.
         inven_->Show(0);
         trade_->Draw();
       }},
      {"partner past 500",
       [&] {
         // The player stands at x 1000, so 1501 is one unit past the limit of 500.
         Char(kPartner)->m_pos.x = 1000 + 501;
         trade_->Draw();
       }},
      {"partner gone",
       [&] {
         gCharCtrl::GetInstance().m_chars.erase(kPartner);
         trade_->Draw();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Each round starts from the same list, since one of the ways adds the bank to it.
    Ctrl().Windows() = {inven_.get(), trade_.get(), dialog_.get()};
    // The partner is put back if a way has erased it, and its position is reset after the way that
    // moves it off. This keeps the rounds independent of their order.
    if (!Char(kPartner)) gCharCtrl::GetInstance().AddPlayer(PlayerAt(kPartner, "상대", 1300, 1000));
    Char(kPartner)->m_pos.x = 1300;
    Start();
    // This check stands in the case itself because a failure within Start would not stop the loop.
    ASSERT_TRUE(trade_->IsShow());
    way.end();
    EXPECT_FALSE(trade_->IsShow());
    EXPECT_EQ(TakeSent(), std::vector<Sent>{kCancel});
  }
}

TEST_F(TradeTest, APartnerAtExactly500StaysAndHidingAHiddenWindowSendsNothing) {
  Start();
  Char(kPartner)->m_pos.x = 1500;
  trade_->Draw();
  EXPECT_TRUE(trade_->IsShow());
  // With 0 the trade ends without a message, where 1 sends the cancel. The two calls after it then
  // act on a window already hidden.
  Trade().CancelTrade(0);
  trade_->Show(0);
  Ctrl().CloseSideWindows();
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeTest, ServerRepliesUpdateAddAndDeleteItems) {
  Start();
  gPlayerItem& own = AddItem(20, kSmall, ITEM_WHERE_GRID, 1, 1);
  // The body is 16 bytes: the handle, three single bytes, one that is passed over (9), and four
  // 16-bit values. The x bytes 7, 1 make 263, of which only 7 is kept.
  Bytes update = Cat({U32(20), {2, 3, 4, 9, 7, 1, 8, 1, 3, 0, 4, 0}});
  Receive(Trade(), &gTrade::OnTradeItemUpdateRep, update);
  EXPECT_EQ(own.nPage, 2);
  EXPECT_EQ(own.nWHERE, 3);
  EXPECT_EQ(own.nSlotType, 4);
  EXPECT_EQ(own.nX, 7);  // the low byte
  EXPECT_EQ(own.nY, 8);
  EXPECT_EQ(own.nAux1, 3);
  EXPECT_EQ(own.nAux2, 4);
  update[0] = 99;  // unknown handle
  Receive(Trade(), &gTrade::OnTradeItemUpdateRep, update);
  // This body is cut to 15 bytes, one short of a full update.
  Receive(Trade(), &gTrade::OnTradeItemUpdateRep, Bytes(update.begin(), update.begin() + 15));
  EXPECT_EQ(own.nWHERE, 3);

  gPlayerItem added{};
  added.dwItemHandle = 21, added.dwItemIDX = kSmall, added.nWidth = added.nHeight = 1;
  // Cell 200, 200 lies outside the inventory, so an item for the grid has to be given a free cell.
  // The partner's item, added next with the same values, keeps its 200.
  added.nWHERE = ITEM_WHERE_GRID, added.nX = 200, added.nY = 200;
  Trade().OnTradeItemAddRep(added, nullptr);
  // The same local record is changed and used again, so the add must have taken a copy; otherwise
  // handle 21 could not be found below.
  added.dwItemHandle = 22, added.nWHERE = ITEM_WHERE_PARTNER_OFFER;
  Trade().OnTradeItemAddRep(added, nullptr);
  const gPlayerItem* got = Player().FindItemByUID(21);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::make_pair(got->nX, got->nY), std::make_pair(std::uint8_t{0}, std::uint8_t{0}));
  EXPECT_EQ(Player().FindItemByUID(22)->nX, 200);
  EXPECT_EQ(TakeSent(), std::vector<Sent>{Move(*got)});

  Receive(Trade(), &gTrade::OnTradeItemDeleteRep, U32(22));
  EXPECT_EQ(Player().FindItemByUID(22), nullptr);
  gUIHeld::GetInstance().HoldItem(&own, nullptr);  // a held record that is deleted leaves the hand first
  // This frees the record behind own, so the reference must not be used from here on.
  Receive(Trade(), &gTrade::OnTradeItemDeleteRep, U32(20));
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(gUIHeld::GetInstance().ItemTemplate(), nullptr);
  Receive(Trade(), &gTrade::OnTradeMoneyRep, U32(77));
  // A body of three bytes is ignored and the 77 stays.
  Receive(Trade(), &gTrade::OnTradeMoneyRep, {1, 2, 3});
  EXPECT_EQ(Trade().PartnerMoney(), 77u);
}

}  // namespace
