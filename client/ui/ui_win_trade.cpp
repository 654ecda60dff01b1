#include "client/ui/ui_win_trade.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/session.h"
#include "client/ui/ui_amount.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_vendor.h"

namespace {

gUIWinTrade* g_instance = nullptr;

constexpr float kPartnerRangeSq = 250000.0f;  // 500 units
constexpr std::size_t kRecordName = 4, kRecordNameField = 20;
constexpr const char* kClickSound = "ui_button2.ssx";
constexpr const char* kFolder = "ui/main";
constexpr int kWeaponKind = 16;

// The two offers: place, origin, money and name rectangles.
struct OfferLayout {
  std::uint8_t place;
  float ox, oy;
  gUtil::RectF money, name;
};
constexpr OfferLayout kOwnOffer = {ITEM_WHERE_OWN_OFFER, 20, 356, {44, 327, 158, 346}, {20, 290, 98, 308}};
constexpr OfferLayout kPartnerOffer = {ITEM_WHERE_PARTNER_OFFER, 20, 135, {44, 106, 158, 125}, {20, 70, 98, 88}};
constexpr gUtil::RectF kMoneyField = {19, 327, 158, 346};

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

gUIHeld& Held() { return gUIHeld::GetInstance(); }
gInventory& Inventory() { return gSession::GetInstance().Inventory(); }

void Send(std::uint16_t id, const std::uint8_t* body, std::size_t size) {
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(size), body);
}
template <std::size_t N>
void Send(std::uint16_t id, const gBody<N>& body) {
  Send(id, body.data(), body.size());
}

// The name of a character's player record; empty without one.
std::string PlayerName(const gCharInst& character) {
  if (!character.m_playerRecord) return {};
  const gCharInst::PlayerRecord& record = *character.m_playerRecord;
  return gBodyReader(record.data(), record.size()).Text(kRecordName, kRecordNameField);
}

bool Shown(const gUIWin* w) { return w && w->IsShow(); }

// "[name]", the first line of the trade questions.
std::string Bracketed(const std::string& name) {
  std::string line(1, '[');
  line += name;
  line += ']';
  return line;
}

std::unique_ptr<gUIButton> MakeButton(const char* file, int x, int y) {
  auto button = std::make_unique<gUIButton>();
  button->Create(kFolder, file, kClickSound);
  button->m_x = static_cast<float>(x);
  button->m_y = static_cast<float>(y);
  return button;
}

// Every record of the partner's offer leaves the list, each freed after
// the windows forget it.
void FreePartnerOffer() {
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  for (std::size_t i = 0; i < player.m_items.size();) {
    gPlayerItem* item = player.m_items[i].get();
    if (item->nWHERE != ITEM_WHERE_PARTNER_OFFER) {
      ++i;
      continue;
    }
    gUIWinInven::ForgetItem(item);
    player.RemoveItem(item);
  }
}

}  // namespace

gUIWinTrade::gUIWinTrade() {
  if (!g_instance) g_instance = this;
  gUIWin::Show(0);
}

gUIWinTrade::~gUIWinTrade() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinTrade* gUIWinTrade::GetInstance() { return g_instance; }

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
  if (!shown && IsShow()) CancelTrade(1);
  gUIWin::Show(shown);
}

gCharInst* gUIWinTrade::GetPartner() const {
  return m_hasPartner ? gCharCtrl::GetInstance().FindChar(m_partnerHandle) : nullptr;
}

void gUIWinTrade::SetPartner(const gCharInst* character) {
  m_hasPartner = character != nullptr;
  m_partnerHandle = character ? static_cast<std::uint32_t>(character->m_handle) : 0;
}

void gUIWinTrade::ClearTrade() {
  m_partnerConfirmed = m_ownConfirmed = 0;
  m_ownMoney = m_partnerMoney = 0;
}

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

int gUIWinTrade::IsPartnerInRange(gCharInst* character) {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!character || !own) return 0;
  const float dx = character->m_pos.x - own->m_pos.x;
  const float dz = character->m_pos.z - own->m_pos.z;
  return dx * dx + dz * dz <= kPartnerRangeSq ? 1 : 0;
}

void gUIWinTrade::AskTradeRequest() {
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  const gCharInst* partner = GetPartner();
  if (!dialog || dialog->IsShow() || !partner) return;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, Bracketed(PlayerName(*partner)),
                "거래를 신청할까요?");
  dialog->SetAnswers({[this](const std::string& e) { RequestTrade(e); }, nullptr, nullptr});
  dialog->Show(1);
  Play(kClickSound);
}

int gUIWinTrade::RequestTrade(const std::string&) {
  const gCharInst* partner = GetPartner();
  if (!partner) return 0;
  Send(gGameMsg::vp_trade_ask, gGameMsg::BuildU32Ask(m_partnerHandle));
  gUtil::SystemMessage(0, "[%s]님에게 거래를 신청하였습니다.", PlayerName(*partner).c_str());
  return 1;
}

int gUIWinTrade::OnTradeRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::U32Rep rep(body, length);
  if (!rep.Complete()) return 1;
  const bool quiet = frameStartMs - m_lastTradeEvent < kQuietMs;
  m_lastTradeEvent = frameStartMs;
  if (quiet || Shown(gUIWinBank::GetInstance()) || Shown(gUIWinVendor::GetInstance())) {
    Send(gGameMsg::vp_tradeanswer_ask, gGameMsg::BuildTradeAnswerAsk(rep.Value(), gGameMsg::kTradeAutoRefuse));
    return 1;
  }
  AskAcceptTrade(rep.Value());
  return 1;
}

void gUIWinTrade::AskAcceptTrade(std::uint32_t requester) {
  if (IsShow()) {
    Send(gGameMsg::vp_tradestate_ask, gGameMsg::BuildTradeBusyAsk(requester));
    return;
  }
  const gCharInst* character = gCharCtrl::GetInstance().FindChar(requester);
  SetPartner(character);
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog || dialog->IsShow() || !character || !character->m_playerRecord) {
    Send(gGameMsg::vp_tradestate_ask, gGameMsg::BuildTradeBusyAsk(requester));
    SetPartner(nullptr);
    return;
  }
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, Bracketed(PlayerName(*character)),
                "거래를 수락합니다.");
  dialog->SetAnswers(
      {[this](const std::string& e) { AcceptTrade(e); }, [this](const std::string& e) { RefuseTrade(e); }, nullptr});
  dialog->Show(1);
  Play(kClickSound);
}

int gUIWinTrade::AcceptTrade(const std::string&) {
  if (!m_hasPartner) return 0;
  ClearTrade();
  const gCharInst* partner = GetPartner();
  if (!partner || !partner->m_playerRecord) return 0;
  Send(gGameMsg::vp_tradeanswer_ask, gGameMsg::BuildTradeAnswerAsk(m_partnerHandle, gGameMsg::kTradeAccept));
  m_lastTradeEvent = frameStartMs;
  return 1;
}

int gUIWinTrade::RefuseTrade(const std::string&) {
  const gCharInst* partner = GetPartner();
  if (!partner || !partner->m_playerRecord) return 0;
  Send(gGameMsg::vp_tradeanswer_ask, gGameMsg::BuildTradeAnswerAsk(m_partnerHandle, gGameMsg::kTradeRefuse));
  SetPartner(nullptr);
  m_lastTradeEvent = frameStartMs;
  return 1;
}

int gUIWinTrade::OnTradeRefuseRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  ShowTradeState(body, length);
  return 1;
}

void gUIWinTrade::ShowTradeState(const std::uint8_t* body, std::size_t length) {
  const gGameMsg::TradeStateRep rep(body, length);
  if (!rep.Complete()) return;
  const gCharInst* character = gCharCtrl::GetInstance().FindChar(rep.Handle());
  const std::string name = character ? PlayerName(*character) : std::string();
  if (name.empty()) return;
  switch (rep.Reason()) {
    case STATE_REFUSED: return gUtil::SystemMessage(0, "[%s]님이 거래를 거절하였습니다.", name.c_str());
    case STATE_BUSY: return gUtil::SystemMessage(0, "[%s]님은 다른사람과 거래중입니다.", name.c_str());
    case STATE_COMMUNITY_OFF: return gUtil::SystemMessage(0, "상대방이 커뮤니티 거부 중 입니다.");
    case STATE_CANCELLED:
      gUtil::SystemMessage(0, "[%s] 거래를 취소합니다.", name.c_str());
      CancelTrade(0);
      [[fallthrough]];
    case STATE_AUTO_REFUSED:
      m_lastTradeEvent = frameStartMs;
      return gUtil::SystemMessage(0, "[자동거래거부][%s] 5초 후에 거래신청 가능", name.c_str());
    default: return;
  }
}

// ---- The trade ----

int gUIWinTrade::OnTradeStartRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::U32Rep rep(body, length);
  if (!rep.Complete() || IsShow()) return 0;
  const gCharInst* partner = gCharCtrl::GetInstance().FindChar(rep.Value());
  SetPartner(partner);
  ClearTrade();
  if (!partner) {
    CancelTrade(1);
    return 0;
  }
  gUIWinCtrl::GetInstance().CloseSideWindows();
  gUIWin::Show(1);
  if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->Show(1);
  Play(kClickSound);
  return 1;
}

void gUIWinTrade::OnLButtonDown(WPARAM flags, int x, int y) {
  if (m_ownConfirmed || m_partnerConfirmed) return;
  gUIWin::OnLButtonDown(flags, x, y);
  if (IsJustShown()) return;
  UseGrid(true);
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  gUIWinInven* inven = gUIWinInven::GetInstance();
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
    if (drop.ok) PlaceHeldItem(drop);
  } else {
    PickUpItem();
  }
  if (inven) inven->RetargetHeldPlace();
}

int gUIWinTrade::OnMoneyInput(const std::string& entered) {
  if (entered.empty()) return 0;
  m_ownMoney = gUIAmount::Clamped(entered, gCharMainPlayer::GetInstance().m_gold);
  Send(gGameMsg::vp_tradeopen_ask, gGameMsg::BuildU32Ask(m_ownMoney));
  return 1;
}

void gUIWinTrade::PlaceHeldItem(const gUIItemGrid::Drop& drop) {
  gPlayerItem* held = Held().Item();
  if (!held || (drop.covered && drop.covered->nWHERE != m_grid.place)) return;
  m_grid.SetCell(*held, drop.c0, drop.r0);
  held->nWHERE = m_grid.place;
  if (drop.covered) drop.covered->nWHERE = ITEM_WHERE_POINTER;
  gInventory::SendItemMove(held, drop.covered);
  gUIWinInven::PlayItemSound(held->nKind);
  Held().HoldItem(drop.covered, drop.covered ? drop.coveredTemplate : nullptr);
  if (drop.covered) m_grid.WarpToCell(m_grid.Column(*drop.covered), m_grid.Row(*drop.covered));
}

void gUIWinTrade::PickUpItem() {
  gPlayerItem* item = m_grid.ItemUnderPointer();
  if (!item) return;
  m_grid.WarpToCell(m_grid.Column(*item), m_grid.Row(*item));
  gUIWinInven::PlaySound("ui_pickup.ssx");
  Held().HoldItem(item, gUIItemGrid::ModelTemplate(*item));
  item->nWHERE = ITEM_WHERE_POINTER;
  gCharMainPlayer::GetInstance().SyncInstItem();
}

void gUIWinTrade::OnLButtonUp(WPARAM flags, int x, int y) {
  const gUIButton* under = GetButtonUnder(x, y);
  if (under && under->m_visible && under->m_file == "btn_close.blk") {
    CancelTrade(1);
    return;
  }
  gUIWin::OnLButtonUp(flags, x, y);
  if (!IsShow()) return;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  if (m_cancelButton && m_cancelButton->HitTest(px, py)) {
    CancelTrade(1);
    Play(kClickSound);
  } else if (m_okButton && m_okButton->HitTest(px, py)) {
    if (Held().HoldsItem()) return;
    if (!PartnerItemsFit()) {
      Play("ui_error.ssx");
      gUtil::SystemMessage(0, "상대방의 물품이 너무 많습니다.");
      return;
    }
    m_ownConfirmed = 1;
    Send(gGameMsg::vp_tradeconfirm_ask, nullptr, 0);
    Play(kClickSound);
  }
}

bool gUIWinTrade::PartnerItemsFit() {
  struct Placed {
    gPlayerItem* item;
    std::uint8_t x, y;
  };
  std::vector<Placed> placed;
  bool fit = true;
  for (const auto& owned : gCharMainPlayer::GetInstance().m_items) {
    gPlayerItem& item = *owned;
    if (item.nWHERE != ITEM_WHERE_PARTNER_OFFER) continue;
    int column = 0, row = 0;
    if (!Inventory().FindFreeCell(item.nWidth, item.nHeight, Held().Item(), &column, &row)) {
      fit = false;
      break;
    }
    placed.push_back({&item, item.nX, item.nY});
    item.nWHERE = ITEM_WHERE_GRID;
    item.nX = static_cast<std::uint8_t>(column);
    item.nY = static_cast<std::uint8_t>(row);
  }
  for (const Placed& p : placed) {
    p.item->nWHERE = ITEM_WHERE_PARTNER_OFFER;
    p.item->nX = p.x;
    p.item->nY = p.y;
  }
  return fit;
}

int gUIWinTrade::OnTradeItemUpdateRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::TradeItemRep rep(body, length);
  if (!rep.Complete()) return 1;
  gPlayerItem* item = gCharMainPlayer::GetInstance().FindItemByUID(rep.Handle());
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

int gUIWinTrade::OnTradeMoneyRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::U32Rep rep(body, length);
  if (rep.Complete()) m_partnerMoney = rep.Value();
  return 1;
}

int gUIWinTrade::OnTradeReadyRep(const std::uint8_t*, std::size_t, LoginSocket&) {
  m_partnerConfirmed = 1;
  Play(kClickSound);
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->gUIWin::Show(0);
  return 1;
}

int gUIWinTrade::OnTradeItemAddRep(const gPlayerItem& item, LoginSocket&) {
  gPlayerItem record = item;
  if (record.nWHERE == ITEM_WHERE_GRID) {
    int column = 0, row = 0;
    if (Inventory().FindFreeCell(record.nWidth, record.nHeight, Held().Item(), &column, &row)) {
      record.nX = static_cast<std::uint8_t>(column);
      record.nY = static_cast<std::uint8_t>(row);
      gInventory::SendItemMove(&record, nullptr);
    }
  }
  gInventory::OnInventoryCreateRep(record);
  return 1;
}

int gUIWinTrade::OnTradeItemDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::U32Rep rep(body, length);
  if (rep.Complete()) gInventory::OnInventoryDeleteRep(body, length);
  return 1;
}

int gUIWinTrade::OnTradeCompleteRep(const std::uint8_t*, std::size_t, LoginSocket&) {
  FreePartnerOffer();
  Hide();
  SetPartner(nullptr);
  ClearTrade();
  Play("ui_win.ssx");
  gUtil::SystemMessage(0, "거래를 완료하였습니다.");
  return 1;
}

void gUIWinTrade::CancelTrade(int send) {
  if (send) Send(gGameMsg::vp_tradeoffer_ask, nullptr, 0);
  SetPartner(nullptr);
  Hide();
  ReturnOffers();
}

void gUIWinTrade::ReturnOffers() {
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  for (const auto& owned : player.m_items) {
    gPlayerItem& item = *owned;
    if (item.nWHERE != ITEM_WHERE_OWN_OFFER) continue;
    if (item.nX == 255) {
      ReturnEquipment(item);
    } else {
      item.nWHERE = ITEM_WHERE_GRID;
      player.SyncInstItem();
      player.RefreshPotionSlots();
    }
  }
  FreePartnerOffer();
  player.SyncInstItem();
  player.RefreshPotionSlots();
}

// Two weapons of kind 16 that come back to one equipment place go to the
// first and the second hand.
void gUIWinTrade::ReturnEquipment(gPlayerItem& item) {
  item.nWHERE = ITEM_WHERE_EQUIPPED;
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  gCharInst* own = player.GetCharInst();
  if (!own || gCharInstAct(own).GetWeapons(nullptr, nullptr) != 2) return;
  std::vector<gPlayerItem*> weapons;
  if (player.CollectItems(kWeaponKind, ITEM_WHERE_EQUIPPED, weapons) != 2) return;
  if (weapons[0]->nSlotType != weapons[1]->nSlotType) return;
  weapons[0]->nSlotType = 1;
  weapons[1]->nSlotType = 2;
  gInventory::SendItemMove(weapons[0], nullptr);
  gInventory::SendItemMove(weapons[1], nullptr);
}

// ---- Drawing ----

void gUIWinTrade::Draw() {
  if (!IsShow() || !m_hasPartner) return;
  if (!IsPartnerInRange(GetPartner())) {
    CancelTrade(1);
    return;
  }
  gUIWin::Draw();
  DrawOffer(true);
  DrawOffer(false);
  if (m_ownConfirmed && m_okButton) {
    m_okButton->m_state = gUIButton::STATE_OVER;
    m_okButton->Draw();
  }
  if (m_partnerConfirmed && m_partnerIndicator) {
    m_partnerIndicator->m_state = gUIButton::STATE_OVER;
    m_partnerIndicator->Draw();
  }
  CloseWithoutInventory();
}

void gUIWinTrade::CloseWithoutInventory() {
  if (IsShow() && !Shown(gUIWinInven::GetInstance())) {
    CancelTrade(1);
    Show(0);
  }
}

void gUIWinTrade::DrawOffer(bool own) {
  UseGrid(own);
  glClear(GL_DEPTH_BUFFER_BIT);
  std::vector<gPlayerItem*> hovered;
  m_grid.DrawItems(m_hoverAngle, own, hovered);
  DrawOfferTexts(own);
  gDrawText::GetInstance().Flush();
  if (own) {
    const gMouse& mouse = gMouse::GetInstance();
    m_grid.DrawDropOutline(HitTest(static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY())));
  }
  m_grid.DrawTooltips(hovered);
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Enable(GL_TEXTURE_2D);
}

void gUIWinTrade::DrawOfferTexts(bool own) {
  const OfferLayout& offer = own ? kOwnOffer : kPartnerOffer;
  const gCharInst* partner = GetPartner();
  const std::string name = own ? gCharMainPlayer::GetInstance().m_name : partner ? PlayerName(*partner) : "";
  const std::string money = std::to_string(own ? m_ownMoney : m_partnerMoney) + " 카엘";
  gUtil::RectF moneyBox = offer.money, nameBox = offer.name;
  gDrawText& text = gDrawText::GetInstance();
  text.AddText(money, moneyBox, nullptr, nullptr, 2, gDrawText::FONT_NORMAL, 0);
  text.AddText(name, nameBox, nullptr, nullptr, 0, gDrawText::FONT_NORMAL, 0);
}
