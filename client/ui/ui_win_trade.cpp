/*
 * Turns mouse presses and trade events into calls on the session's gTrade, and draws both offers
 * from what gTrade holds. A single grid object, m_grid, serves both sides: UseGrid points it at
 * one offer, and it must be set before any cell is looked up or drawn. Hiding through Show cancels
 * the running trade, while Hide calls the base version and leaves the trade alone, so code that
 * reacts to an ended trade uses Hide. Draw also watches over the trade: it cancels when the
 * partner is out of range or the inventory is closed.
 */
#include "client/ui/ui_win_trade.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/session/session.h"
#include "client/ui/ui_amount.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_inven.h"

namespace {

constexpr const char* kClickSound = "ui_button2.ssx";
constexpr const char* kFolder = "ui/main";

// The two offers: place, origin, money and name rectangles.
struct OfferLayout {
  std::uint8_t place;
  float ox, oy;
  // Rectangles are given as left, top, right, bottom.
  gUtil::RectF money, name;
};
constexpr OfferLayout kOwnOffer = {ITEM_WHERE_OWN_OFFER, 20, 356, {44, 327, 158, 346}, {20, 290, 98, 308}};
// The partner's block repeats the own one higher up: the grid moves from 356 to 135 and the money
// from 327 to 106, both 221 units, the name from 290 to 70.
constexpr OfferLayout kPartnerOffer = {ITEM_WHERE_PARTNER_OFFER, 20, 135, {44, 106, 158, 125}, {20, 70, 98, 88}};
// The press area for the own money. It covers the same height as the own money text, 327 to 346,
// but starts at x 19 instead of 44.
constexpr gUtil::RectF kMoneyField = {19, 327, 158, 346};

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

gUIHeld& Held() { return gUIHeld::GetInstance(); }
gTrade& Trade() { return gSession::GetInstance().Trade(); }

// A window that does not exist counts as not shown.
bool Shown(const gUIWin* w) { return w && w->IsShow(); }

// "[name]", the first line of the trade questions.
std::string Bracketed(const std::string& name) {
  std::string line(1, '[');
  line += name;
  line += ']';
  return line;
}

// The caller keeps the button in a member, not in m_buttons, so OnLButtonUp has to test OK and
// Cancel by hand and Draw has to draw the confirmations itself.
std::unique_ptr<gUIButton> MakeButton(const char* file, int x, int y) {
  auto button = std::make_unique<gUIButton>();
  button->Create(kFolder, file, kClickSound);
  button->m_x = static_cast<float>(x);
  button->m_y = static_cast<float>(y);
  return button;
}

}  // namespace

template <>
gUIWinOfKind<gUIWinTrade>* gUIWinOfKind<gUIWinTrade>::s_first = nullptr;

gUIWinTrade::gUIWinTrade() {
  // The base call is named on purpose: the window's own Show can cancel a trade, which must not
  // happen while it is being built.
  gUIWin::Show(0);
  if (IsRegistered()) ReportsDealing(gDealing::kTrade);
}

int gUIWinTrade::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = 176;
  close->m_y = 3;
  m_buttons.push_back(std::move(close));
  m_partnerIndicator = MakeButton("btn_trade.blk", 150, 69);
  m_okButton = MakeButton("btn_ok.blk", 113, 289);
  m_cancelButton = MakeButton("btn_cancel.blk", 150, 289);
  return 1;
}

void gUIWinTrade::Show(int shown) {
  // The IsShow test keeps a second hide from cancelling again; the cancel goes out while the
  // window still counts as shown.
  if (!shown && IsShow()) Trade().CancelTrade(1);
  gUIWin::Show(shown);
}

// Both offers share the cell layout and differ only in place and origin. After a frame the grid is
// left on the partner's offer, because Draw handles that one last.
void gUIWinTrade::UseGrid(bool own) {
  const OfferLayout& offer = own ? kOwnOffer : kPartnerOffer;
  m_grid.place = offer.place;
  m_grid.ox = offer.ox;
  m_grid.oy = offer.oy;
  m_grid.columns = 8;
  m_grid.rows = 5;
  m_grid.cells = gUIItemGrid::CELL_TRADE;
}

// ---- Requests ----

void gUIWinTrade::SetPartner(const gCharInst* character) { Trade().SetPartner(character); }

int gUIWinTrade::IsPartnerInRange(const gCharInst* character) const { return gTrade::IsPartnerInRange(character); }

void gUIWinTrade::AskTradeRequest() {
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  const gCharInst* partner = Trade().GetPartner();
  if (!dialog || dialog->IsShow() || !partner) return;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, Bracketed(gTrade::PlayerName(*partner)),
                "거래를 신청할까요?");
  // The answer captures nothing and asks the session for the trade when OK is pressed, so the
  // partner set at that moment counts, not the one named in the question.
  dialog->SetAnswers({[](const std::string&) { Trade().RequestTrade(); }, nullptr, nullptr});
  dialog->Show(1);
  Play(kClickSound);
}

void gUIWinTrade::OnTradeRequested(std::uint32_t requester) {
  const gSession& session = gSession::GetInstance();
  if (session.DealingOpen(gDealing::kBank) || session.DealingOpen(gDealing::kVendor))
    gTrade::RefuseAutomatically(requester);
  else
    AskAcceptTrade(requester);
}

void gUIWinTrade::AskAcceptTrade(std::uint32_t requester) {
  // This test comes before SetPartner, so that a request from a third player cannot replace the
  // partner of the trade that is open.
  if (gSession::GetInstance().DealingOpen(gDealing::kTrade)) return gTrade::AnswerBusy(requester);
  const gCharInst* character = gCharCtrl::GetInstance().FindChar(requester);
  Trade().SetPartner(character);
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog || dialog->IsShow() || !character || !character->m_playerRecord) {
    // Reached when the dialog is missing or in use, or when the requester is unknown or has no
    // player record. The partner set above is cleared again, so nothing stays set for a request
    // that was turned down.
    gTrade::AnswerBusy(requester);
    Trade().SetPartner(nullptr);
    return;
  }
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, Bracketed(gTrade::PlayerName(*character)),
                "거래를 수락합니다.");
  // Unlike the question for an own request, Cancel has an action here, because the requester is
  // waiting for an answer.
  dialog->SetAnswers(
      {[](const std::string&) { Trade().AcceptTrade(); }, [](const std::string&) { Trade().RefuseTrade(); }, nullptr});
  dialog->Show(1);
  Play(kClickSound);
}

// ---- The trade ----

void gUIWinTrade::OnTradeStarted() {
  // The side windows close first, so that the two windows shown next stay open. The inventory has
  // to be shown too: without it CloseWithoutInventory would cancel the trade at the end of the
  // next Draw.
  gUIWinCtrl::GetInstance().CloseSideWindows();
  gUIWin::Show(1);
  if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->Show(1);
  Play(kClickSound);
}

void gUIWinTrade::OnTradeCompleted() {
  Hide();
  Play("ui_win.ssx");
}

void gUIWinTrade::OnPartnerConfirmed() {
  Play(kClickSound);
  // Takes away an amount question that is still open; OnMoneyInput itself makes no OffersFixed
  // test. The base Show is called directly, so no override of the dialog runs.
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->gUIWin::Show(0);
}

void gUIWinTrade::OnLButtonDown(WPARAM flags, int x, int y) {
  // Drops the whole press, the base handling included. OnLButtonUp has no such test, so the trade
  // can still be cancelled.
  if (Trade().OffersFixed()) return;
  gUIWin::OnLButtonDown(flags, x, y);
  if (IsJustShown()) return;
  // The last Draw left the grid on the partner's offer; without this, items would be looked up
  // there.
  UseGrid(true);
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  gUIWinInven* inven = gUIWinInven::GetInstance();
  // Tested before the items: a press here only opens the question, and an item on the pointer
  // stays there.
  if (gUtil::PtInRect(static_cast<float>(x), static_cast<float>(y), kMoneyField)) {
    gUIWinDlg* dialog = gUIWinDlg::GetInstance();
    if (!dialog || dialog->IsShow()) return;
    dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NUMBER, "거래할 금액을 입력하세요", "");
    dialog->SetAnswers({[this](const std::string& e) { OnMoneyInput(e); }, nullptr, nullptr});
    dialog->Show(1);
    return;
  }
  if (Held().HoldsItem()) {
    const gUIItemGrid::Drop drop = FindDropCells();
    // Where the item does not fit, nothing happens and it stays on the pointer.
    if (drop.ok) PlaceHeldItem(drop);
  } else {
    PickUpItem();
  }
  if (inven) inven->RetargetHeldPlace();
}

int gUIWinTrade::OnMoneyInput(const std::string& entered) {
  if (entered.empty()) return 0;
  Trade().OfferMoney(gUIAmount::Read(entered));
  return 1;
}

// Expects the grid on the own offer. When PutIntoOffer refuses, the item stays held. An item
// covered by the drop changes places with it and is held next; with none covered, the pointer
// becomes empty. The sound uses the record fetched at the start, since HoldItem replaces what Held
// returns.
void gUIWinTrade::PlaceHeldItem(const gUIItemGrid::Drop& drop) {
  gPlayerItem* held = Held().Item();
  if (!held || !gTrade::PutIntoOffer(*held, drop.covered, drop.c0, drop.r0)) return;
  gUIWinInven::PlayItemSound(held->nKind);
  Held().HoldItem(drop.covered, drop.covered ? drop.coveredTemplate : nullptr);
  if (drop.covered) m_grid.WarpToCell(m_grid.Column(*drop.covered), m_grid.Row(*drop.covered));
}

void gUIWinTrade::PickUpItem() {
  gPlayerItem* item = m_grid.ItemUnderPointer();
  if (!item) return;
  // The item's cell is read before TakeFromOffer, while the item still lies in the offer.
  m_grid.WarpToCell(m_grid.Column(*item), m_grid.Row(*item));
  gUIWinInven::PlaySound("ui_pickup.ssx");
  Held().HoldItem(item, gUIItemGrid::ModelTemplate(*item));
  gTrade::TakeFromOffer(*item);
}

void gUIWinTrade::OnLButtonUp(WPARAM flags, int x, int y) {
  const gUIButton* under = GetButtonUnder(x, y);
  // The close button is recognised by its file name and handled before the base release. Only the
  // trade is cancelled here; this method does not hide the window.
  if (under && under->m_visible && under->m_file == "btn_close.blk") {
    Trade().CancelTrade(1);
    return;
  }
  gUIWin::OnLButtonUp(flags, x, y);
  // The base release may have hidden the window, and then OK and Cancel must no longer react.
  if (!IsShow()) return;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  if (m_cancelButton && m_cancelButton->HitTest(px, py)) {
    Trade().CancelTrade(1);
    Play(kClickSound);
  } else if (m_okButton && m_okButton->HitTest(px, py)) {
    Confirm();
  }
}

void gUIWinTrade::Confirm() {
  // An item on the pointer belongs to neither side's final offer, so confirming waits until it is
  // put down.
  if (Held().HoldsItem()) return;
  if (!Trade().Confirm(Held().Item())) {
    Play("ui_error.ssx");
    gUtil::SystemMessage(0, "상대방의 물품이 너무 많습니다.");
    return;
  }
  Play(kClickSound);
}

// ---- Drawing ----

void gUIWinTrade::Draw() {
  const gTrade& trade = Trade();
  if (!IsShow() || !trade.HasPartner()) return;
  if (!gTrade::IsPartnerInRange(trade.GetPartner())) {
    // Nothing is painted in the frame that cancels.
    Trade().CancelTrade(1);
    return;
  }
  gUIWin::Draw();
  DrawOffer(true);
  DrawOffer(false);
  if (trade.OwnConfirmed() && m_okButton) {
    // The state is set anew in each frame, so the button keeps its highlighted look for as long as
    // the side is confirmed.
    m_okButton->m_state = gUIButton::STATE_OVER;
    m_okButton->Draw();
  }
  if (trade.PartnerConfirmed() && m_partnerIndicator) {
    m_partnerIndicator->m_state = gUIButton::STATE_OVER;
    m_partnerIndicator->Draw();
  }
  CloseWithoutInventory();
}

void gUIWinTrade::CloseWithoutInventory() {
  if (IsShow() && !Shown(gUIWinInven::GetInstance())) {
    Trade().CancelTrade(1);
    Show(0);
  }
}

void gUIWinTrade::DrawOffer(bool own) {
  UseGrid(own);
  // Depth values left by earlier drawing would otherwise hide parts of this offer's item models.
  glClear(GL_DEPTH_BUFFER_BIT);
  std::vector<gPlayerItem*> hovered;
  m_grid.DrawItems(m_hoverAngle, own, hovered);
  DrawOfferTexts(own);
  // The queued texts are drawn now, so that the outline and the tooltips that follow lie over
  // them.
  gDrawText::GetInstance().Flush();
  // Only the own offer accepts drops, so only it shows where a held item would land.
  if (own) {
    const gMouse& mouse = gMouse::GetInstance();
    m_grid.DrawDropOutline(HitTest(static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY())));
  }
  m_grid.DrawTooltips(hovered);
  // Leaves the state that flat, textured window drawing needs, whatever the models and tooltips
  // have set.
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Enable(GL_TEXTURE_2D);
}

void gUIWinTrade::DrawOfferTexts(bool own) {
  const OfferLayout& offer = own ? kOwnOffer : kPartnerOffer;
  const gTrade& trade = Trade();
  const gCharInst* partner = trade.GetPartner();
  // Without a partner the name is empty. The texts are only queued here; DrawOffer flushes them.
  const std::string name = own ? gCharMainPlayer::GetInstance().m_name : partner ? gTrade::PlayerName(*partner) : "";
  const std::string money = std::to_string(own ? trade.OwnMoney() : trade.PartnerMoney()) + " 카엘";
  gUtil::RectF moneyBox = offer.money, nameBox = offer.name;
  gDrawText& text = gDrawText::GetInstance();
  text.AddText(money, moneyBox, nullptr, nullptr, 2, gDrawText::FONT_NORMAL, 0);
  text.AddText(name, nameBox, nullptr, nullptr, 0, gDrawText::FONT_NORMAL, 0);
}
