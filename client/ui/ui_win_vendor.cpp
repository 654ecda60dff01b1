/*
 * Shows a vendor's goods as item models on a paged grid and turns mouse presses into purchases and
 * sales. Draw finds the hovered entry anew while drawing the page, and the mouse handlers act on
 * that stored entry, so a press uses what the last drawn frame found under the pointer. A left
 * press opens a dialog whose answer runs later, so the sale answers carry an item handle and the
 * purchase answer asks whether the entry is still listed. A right press sells or buys directly.
 */
#include "client/ui/ui_win_vendor.h"

#include <GL/gl.h>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_reach.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_inven.h"

namespace {

constexpr float kVendorReachSq = 490000.0f;  // 700 units
constexpr float kCellW = 20.0f, kCellH = 20.1f, kGridTop = 95.0f;
constexpr float kSpinDegreesPerSecond = 150.0f;

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

gUIHeld& Held() { return gUIHeld::GetInstance(); }
gVendor& Vendor() { return gSession::GetInstance().Vendor(); }

std::string PriceLine(const gPlayerItem& item, std::uint32_t price) {
  return std::string(item.szName) + " (" + std::to_string(price) + " 카엘)";
}

}  // namespace

template <>
gUIWinOfKind<gUIWinVendor>* gUIWinOfKind<gUIWinVendor>::s_first = nullptr;

gUIWinVendor::gUIWinVendor() {
  gUIWin::Show(0);
  if (IsRegistered()) ReportsDealing(gDealing::kVendor);
}

int gUIWinVendor::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = 176;
  close->m_y = 3;
  m_buttons.push_back(std::move(close));
  m_tabPane.gUIWin::Create("ui/main", "ui_tab_under.blk", 3, 1);
  return 1;
}

void gUIWinVendor::Reset() { m_hovered = nullptr; }

void gUIWinVendor::OpenAt(const gCharInst& vendor) {
  if (IsShow()) return;
  gUIWinCtrl::GetInstance().CloseSideWindows();
  Show(1);
  Vendor().SetVendor(&vendor);
  // Draw closes the vendor window while the inventory is missing or hidden, so opening one without
  // the other would last a single frame.
  if (gUIWinInven* inven = gUIWinInven::GetInstance()) inven->Show(1);
  Play("ui_win.ssx");
}

// ---- Drawing ----

std::vector<const gUIWinVendor::Goods*> gUIWinVendor::PageList() const { return Vendor().PageGoods(m_page); }

// Columns start one cell in from the left edge and rows at 95. An item 1 wide and 2 high at nX 2,
// nY 1 gets left 60, top 115.1, right 80 and bottom 155.3.
gUtil::RectF gUIWinVendor::CellRect(const gPlayerItem& item) {
  const float x0 = static_cast<float>(item.nX + 1) * kCellW, y0 = static_cast<float>(item.nY) * kCellH + kGridTop;
  return {x0, y0, x0 + kCellW * item.nWidth, y0 + kCellH * item.nHeight};
}

void gUIWinVendor::Draw() {
  if (!IsShow() || !Vendor().HasVendor()) return;
  gUIWin::Draw();
  for (int t = 0; t < kPages; ++t) {
    if (t == static_cast<int>(m_page)) continue;
    m_tabPane.SetPos(18 + 40 * t, 79);
    m_tabPane.Draw();
  }
  GetItemList(PageList());
  const gUIWin* inven = gUIWinInven::GetInstance();
  // Checked after the drawing, so the frame that finds the vendor out of reach is still drawn and
  // the next Draw returns at once.
  if (!gUIReach::Within(Vendor().GetVendor(), kVendorReachSq) || !inven || !inven->IsShow()) {
    gUIWin::Show(0);
    Vendor().SetVendor(nullptr);
  }
}

void gUIWinVendor::GetItemList(const std::vector<const Goods*>& page) {
  gGL::Enable(GL_BLEND);
  // Cleared on every pass, so that an entry from a page no longer drawn cannot stay hovered and be
  // bought.
  m_hovered = nullptr;
  const bool holding = Held().HoldsItem();
  const gMouse& mouse = gMouse::GetInstance();
  gUtil::RectF hoveredRect{};
  for (const Goods* goods : page) {
    const gPlayerItem& item = goods->item;
    const gUtil::RectF rect = CellRect(item);
    const gCharItem* t = gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX));
    if (!t) continue;  // refused when it came; the templates may have changed since
    const bool hover = mouse.PtInRect(rect) != 0;
    gUIWinInven::DrawCellQuad(item, rect, hover && !holding);
    glPushMatrix();
    glTranslatef(rect.left, rect.top, -300);
    if (hover && !holding) {
      m_hovered = goods;
      hoveredRect = rect;
      // The model turns about the vertical line through its middle, not its left edge: 2 cells
      // wide gives an axis at 20.
      const float axis = kCellW * 0.5f * item.nWidth;
      glTranslatef(axis, 0, 0);
      glRotatef(m_spinAngle, 0, 1, 0);
      glTranslatef(-axis, 0, 0);
      m_spinAngle += kSpinDegreesPerSecond * frameSeconds;
    }
    if (t) gUIWinInven::DrawItemModel(&item, t, t->mesh ? t->mesh->interfaceModel.get() : nullptr);
    glPopMatrix();
    const gUtil::Point2 at = {rect.left, rect.top};
    gUIWinInven::DrawCount(item, t, &at);
  }
  gDrawText::GetInstance().Flush();
  if (!m_hovered || holding) return;
  gUIToolTip tip;
  tip.SetMode(gUIToolTip::MODE_BUY);
  gGL::Disable(GL_DEPTH_TEST);
  tip.ShowItem(m_hovered->item, static_cast<float>(static_cast<int>(hoveredRect.right)),
               static_cast<float>(static_cast<int>(hoveredRect.top + kCellH * 0.5f * m_hovered->item.nHeight)),
               gUIToolTip::ANCHOR_RIGHT, 150, 0);
}

// ---- Mouse ----

int gUIWinVendor::SelectPage(int x, int y) {
  for (int t = 0; t < kPages; ++t) {
    const float left = 18.0f + 39.0f * static_cast<float>(t);
    if (!gUtil::PtInRect(static_cast<float>(x), static_cast<float>(y), {left, 60, left + 37, 80})) continue;
    m_page = static_cast<std::uint32_t>(t);
    Play("ui_button2.ssx");
    return 1;
  }
  return 0;
}

void gUIWinVendor::OnLButtonDown(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonDown(flags, x, y);
  if (!Vendor().HasVendor() || SelectPage(x, y) || IsJustShown()) return;
  const gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  // The dialog is shared, so a press is ignored while it is open; a second Setup would replace the
  // pending question.
  if (!dialog || dialog->IsShow()) return;
  if (Held().HoldsItem())
    AskSale(x, y);
  else
    AskPurchase();
}

void gUIWinVendor::OnRButtonDown(WPARAM, int x, int y) {
  if (!Vendor().HasVendor() || SelectPage(x, y) || IsJustShown()) return;
  if (Held().HoldsItem()) {
    if (HitTest(static_cast<float>(x), static_cast<float>(y))) Sell();
  } else {
    Buy(m_hovered);
  }
}

void gUIWinVendor::AskSale(int x, int y) {
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  const gPlayerItem& item = *Held().Item();
  // The answers keep the handle, not the record's address, because the record may be gone when the
  // player answers.
  const std::uint32_t handle = item.dwItemHandle;
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "아이템을 판매할까요?",
                PriceLine(item, item.dwPrice / 4));
  Held().DropItem();
  // OK puts the item back first because Sell takes its record from the hand; the other answers
  // just return it.
  dialog->SetAnswers({[this, handle](const std::string&) {
                        GiveBack(handle);
                        Sell();
                      },
                      [handle](const std::string&) { GiveBack(handle); }, [handle] { GiveBack(handle); }});
  dialog->Show(1);
  Play("ui_win.ssx");
}

void gUIWinVendor::GiveBack(std::uint32_t handle) {
  gPlayerItem* item = gCharMainPlayer::GetInstance().FindItemByUID(handle);
  // A hand that has picked up something else meanwhile keeps it.
  if (!item || Held().HoldsItem()) return;
  Held().HoldItem(item, gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item->dwItemIDX)));
}

void gUIWinVendor::AskPurchase() {
  const Goods* goods = m_hovered;
  if (!goods) return;
  if (!gVendor::Affordable(goods->item)) {
    Play("ui_error.ssx");
    return;
  }
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "아이템을 구입할까요?",
                PriceLine(goods->item, goods->item.dwPrice));
  dialog->SetAnswers({[this, goods](const std::string&) {
                        // The goods may have changed while the dialog was open, so the captured
                        // pointer is looked up before Buy reads through it.
                        if (Vendor().Listed(goods)) Buy(goods);
                      },
                      nullptr, nullptr});
  dialog->Show(1);
  Play("ui_win.ssx");
}

int gUIWinVendor::Sell() {
  const gPlayerItem* held = Held().Item();
  if (!held) return 0;
  gVendor::Sell(*held);
  Held().DropItem();
  return 1;
}

int gUIWinVendor::Buy(const Goods* goods) {
  // A right press over no goods arrives here with null and ends without the error sound.
  if (!goods) return 0;
  if (Vendor().Buy(*goods, Held().Item()) == gVendor::Purchase::kSent) return 1;
  Play("ui_error.ssx");
  return 0;
}
