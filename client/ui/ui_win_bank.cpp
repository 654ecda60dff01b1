/*
 * Shows the bank kept by the session and turns clicks into item moves and money requests. Page,
 * banker and items belong to gBank and the item on the pointer to gUIHeld; the window keeps the
 * grid, the tab pictures and the last press point. A press changes the page, picks an item up or
 * puts the held one down; a release asks for an amount or ends a drag by running the press again.
 * The grid has its own page number, so UseGrid must run before the grid is used.
 */
#include "client/ui/ui_win_bank.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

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
#include "client/ui/ui_reach.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_inven.h"

namespace {

constexpr const char* kFolder = "ui/main";
constexpr const char* kClickSound = "ui_button2.ssx";
constexpr float kBankerReachSq = 490000.0f;  // 700 units
// A squared distance, compared without a root: a move of 6 by 8 pixels gives 36 + 64 = 100 and
// just counts as a drag.
constexpr int kDragPixelsSq = 100;
constexpr gUtil::RectF kMoneyBox = {58, 421, 170, 438};

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

gUIHeld& Held() { return gUIHeld::GetInstance(); }
gBank& Bank() { return gSession::GetInstance().Bank(); }

// The pointer in pixels of the client area.
void PointerPixels(int& x, int& y) {
  // Scales the 800 x 600 layout to the client size, so the drag threshold means real pixels:
  // layout x 400 in a client 1600 wide is 800.
  const gMouse& mouse = gMouse::GetInstance();
  x = mouse.GetX() * mouse.GetClientWidth() / 800;
  y = mouse.GetY() * mouse.GetClientHeight() / 600;
}

}  // namespace

template <>
gUIWinOfKind<gUIWinBank>* gUIWinOfKind<gUIWinBank>::s_first = nullptr;

gUIWinBank::gUIWinBank() {
  gUIWin::Show(0);
  if (IsRegistered()) ReportsDealing(gDealing::kBank);
  m_grid.place = ITEM_WHERE_BANK;
  m_grid.ox = 20;
  m_grid.oy = 95;
  m_grid.columns = 8;
  m_grid.rows = 15;
  m_grid.cells = gUIItemGrid::CELL_INVENTORY;
}

int gUIWinBank::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  for (int i = 0; i < gBank::kPages; ++i)
    m_tabStrips[i].gUIWin::Create(kFolder, "bank_tab" + std::to_string(i + 1) + ".blk", 3, 1);
  m_tabShade.gUIWin::Create(kFolder, "ui_tab_under.blk", 3, 1);
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = 176;
  close->m_y = 3;
  m_buttons.push_back(std::move(close));
  // OnLButtonUp tells these buttons apart by file name, so a name changed here must change there
  // too.
  for (const char* name : {"bank_btn_in.blk", "bank_btn_out.blk", "bank_btn_lock.blk"}) {
    auto button = std::make_unique<gUIButton>();
    button->Create(kFolder, name, kClickSound);
    m_buttons.push_back(std::move(button));
  }
  return 1;
}

void gUIWinBank::UseGrid() { m_grid.page = static_cast<int>(Bank().Page()); }

void gUIWinBank::OpenAt(const gCharInst& banker) {
  if (IsShow()) return;
  // Must come before the two Show(1) calls: the bank and the inventory are side windows themselves
  // and would be hidden again.
  gUIWinCtrl::GetInstance().CloseSideWindows();
  Show(1);
  Bank().SetBanker(&banker);
  if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->Show(1);
  Play("ui_win.ssx");
}

// ---- Drawing ----

void gUIWinBank::Draw() {
  if (!IsShow() || !Bank().HasBanker()) return;
  gUIWin::Draw();
  DrawPageTabs();
  UseGrid();
  glClear(GL_DEPTH_BUFFER_BIT);
  std::vector<gPlayerItem*> hovered;
  m_grid.DrawItems(m_hoverAngle, true, hovered);
  gUtil::RectF box = kMoneyBox;
  gDrawText::GetInstance().AddText(std::to_string(gCharMainPlayer::GetInstance().m_valueBase120) + " 카엘", box,
                                   nullptr, nullptr, 1, gDrawText::FONT_NORMAL, 0);
  gDrawText::GetInstance().Flush();
  const gMouse& mouse = gMouse::GetInstance();
  m_grid.DrawDropOutline(HitTest(static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY())));
  m_grid.DrawTooltips(hovered);
  // Back to the state gUIWinCtrl::Draw set for flat skins; the windows drawn next rely on it.
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Enable(GL_TEXTURE_2D);
  CheckBankerRange();
}

// Draws one strip, picked by the bank's open page (strip 0 for a value out of range), then the
// single shade over each tab except the page in use. Tab 2 is shaded at x 18 + 40 * 2 = 98.
void gUIWinBank::DrawPageTabs() {
  const gBank& bank = Bank();
  const std::uint32_t openPage = bank.OpenPage();
  m_tabStrips[openPage < gBank::kPages ? openPage : 0].Draw();
  for (int i = 0; i < gBank::kPages; ++i) {
    if (i == static_cast<int>(bank.Page())) continue;
    m_tabShade.SetPos(18 + 40 * i, 79);
    m_tabShade.Draw();
  }
}

void gUIWinBank::CheckBankerRange() {
  if (!gUIReach::Within(Bank().GetBanker(), kBankerReachSq)) {
    gUIWin::Show(0);
    Bank().SetBanker(nullptr);
  }
  if (!Held().HoldsItem()) Bank().ForgetTakenItem();
}

// ---- Mouse ----

int gUIWinBank::SelectPageTab(int x, int y) {
  // Only tabs up to the open page answer. With open page 1 these are x 18 to 55 and 57 to 94; a
  // press elsewhere returns 0 and goes on to the grid.
  for (std::uint32_t i = 0; i <= Bank().OpenPage() && i < gBank::kPages; ++i) {
    const float left = 18.0f + 39.0f * static_cast<float>(i);
    if (!gUtil::PtInRect(static_cast<float>(x), static_cast<float>(y), {left, 60, left + 37, 80})) continue;
    Bank().SetPage(i);
    Play(kClickSound);
    return 1;
  }
  return 0;
}

void gUIWinBank::OnLButtonDown(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonDown(flags, x, y);
  if (IsJustShown() || SelectPageTab(x, y)) return;
  // A press outside the window leaves (-1, -1), so an item picked up elsewhere and released over
  // the bank is far past the drag threshold and gets put down.
  m_pressX = m_pressY = -1;
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  UseGrid();
  gUIWinInven* inven = gUIWinInven::GetInstance();
  if (const gPlayerItem* held = Held().Item()) {
    if (!Bank().MayStore(*held)) {
      gUtil::SystemMessage(0, "카엘가 부족합니다.");
      Play("ui_error.ssx");
      return;
    }
    const gUIItemGrid::Drop drop = FindDropCells();
    if (drop.ok) SendItemMove(drop);
  } else {
    PickUpItem();
  }
  if (inven) inven->RetargetHeldPlace();
  // Taken after the steps that may warp the pointer, not before them; OnLButtonUp measures the
  // drag from this point.
  PointerPixels(m_pressX, m_pressY);
}

void gUIWinBank::SendItemMove(const gUIItemGrid::Drop& drop) {
  gPlayerItem* held = Held().Item();
  if (!held) return;
  // The bank decides: nothing leaves the item on the pointer, a merge empties the pointer, and a
  // move puts the covered item on it, or none when the cells were free.
  switch (Bank().PutDown(*held, drop.covered, drop.c0, drop.r0)) {
    case gBank::Put::kNothing: return;
    case gBank::Put::kMerged: return Held().DropItem();
    case gBank::Put::kMoved: break;
  }
  gUIWinInven::PlayItemSound(held->nKind);
  Held().HoldItem(drop.covered, drop.covered ? drop.coveredTemplate : nullptr);
  if (drop.covered) m_grid.WarpToCell(drop.covered->nX, drop.covered->nY);
}

void gUIWinBank::PickUpItem() {
  gPlayerItem* item = m_grid.ItemUnderPointer();
  if (!item) return;
  m_grid.WarpToCell(item->nX, item->nY);
  gUIWinInven::PlaySound("ui_pickup.ssx");
  Held().HoldItem(item, gUIItemGrid::ModelTemplate(*item));
  Bank().TakeUp(*item);
}

void gUIWinBank::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  // Hiding stamps the show time as well, so a release that has just closed the window stops here.
  if (IsJustShown()) return;
  if (gUIButton* button = GetButtonUnder(x, y); button && button->m_visible) {
    if (button->m_file == "bank_btn_in.blk")
      Ask("입금하실 금액을 입력하세요", &gUIWinBank::OnDepositInput);
    else if (button->m_file == "bank_btn_out.blk")
      Ask("출금하실 금액을 입력하세요", &gUIWinBank::OnWithdrawInput);
    button->m_state = gUIButton::STATE_NORMAL;
    Play(kClickSound);
    return;
  }
  if (!Held().HoldsItem()) return;
  int px = 0, py = 0;
  PointerPixels(px, py);
  const int dx = px - m_pressX, dy = py - m_pressY;
  // Below the threshold the item stays on the pointer, and a second click puts it down.
  if (dx * dx + dy * dy >= kDragPixelsSq) OnLButtonDown(flags, x, y);
}

void gUIWinBank::Ask(const char* line, int (gUIWinBank::*answer)(const std::string&)) {
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog) return;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NUMBER, line, "");
  // The answer runs later and uses this window, so the window must outlive the question;
  // DestroyWindows deletes the dialog before the bank.
  dialog->SetAnswers({[this, answer](const std::string& e) { (this->*answer)(e); }, nullptr, nullptr});
  dialog->Show(1);
}

// ---- Money ----

namespace {

// The amount entered, at most `limit`; 0 after the error line for text
// that is no amount of at least 1 (nothing for an empty field).
std::uint32_t EnteredAmount(const std::string& entered, std::uint32_t limit, bool& ok) {
  ok = false;
  if (entered.empty()) return 0;
  if (gUIAmount::Read(entered) < 1) {
    gUtil::SystemMessage(0, "잘못된 입력입니다.");
    Play("ui_error.ssx");
    return 0;
  }
  ok = true;
  return gUIAmount::Clamped(entered, limit);
}

}  // namespace

int gUIWinBank::OnDepositInput(const std::string& entered) {
  bool ok = false;
  // The limit is the gold carried: 500 entered with 300 in hand sends 300.
  const std::uint32_t amount = EnteredAmount(entered, gCharMainPlayer::GetInstance().m_gold, ok);
  if (ok) gBank::SendDeposit(amount);
  return ok ? 1 : 0;
}

int gUIWinBank::OnWithdrawInput(const std::string& entered) {
  bool ok = false;
  const std::uint32_t amount = EnteredAmount(entered, gCharMainPlayer::GetInstance().m_valueBase120, ok);
  if (ok) gBank::SendWithdrawal(amount);
  return ok ? 1 : 0;
}
