/*
 * Builds a list of named shots, each a deferred function that sets up one window state and then
 * draws the interface. ItemWindowShots first fills the shared singletons with characters,
 * inventory and shop goods from sample wire records. The setup functions work on that shared state
 * when the caller draws, so the shots must be drawn in list order: Trade confirms the dialog that
 * Request left, and Bank cancels the trade that Trade started.
 */
#include "tools/screenshots/ui/item_windows_shots.h"

#include <GL/gl.h>

#include <memory>

#include "client/app/input_router.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/character/script_char.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/session/session.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_vendor.h"
#include "client/world/effect_ctrl.h"
#include "tools/local_servers/sample_world.h"

namespace ui_screenshot {
namespace {

namespace world = local_servers::sample_world;

constexpr std::uint32_t kOwn = 1, kVendor = 3101, kBanker = 3102;

std::vector<std::uint8_t> U32(std::uint32_t v) {
  std::vector<std::uint8_t> b(4);
  gBodyWriter(b.data(), b.size()).U32(0, v);
  return b;
}

// The characters go in before the main player is tied to one, because FindChar(kOwn) looks up the
// record added first here.
void PlaceWorld() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  // Starts zeroed, so bytes beyond the copied body stay 0; the body must not be longer than the
  // record.
  gCharInst::PlayerRecord own{};
  const auto ownBody = world::PlayerRecord(kOwn, "용사", 1, world::kStartX, world::kStartZ);
  std::copy(ownBody.begin(), ownBody.end(), own.begin());
  chars.AddPlayer(own);
  for (const auto& body : world::OtherPlayers()) {
    gCharInst::PlayerRecord r{};
    std::copy(body.begin(), body.end(), r.begin());
    chars.AddPlayer(r);
  }
  for (const auto& body : world::Npcs()) {
    gCharInst::NpcRecord r{};
    std::copy(body.begin(), body.end(), r.begin());
    chars.AddNpc(r);
  }
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.SetCharInst(chars.FindChar(kOwn));
  player.m_name = "용사";
  player.m_gold = world::kStartGold;
  player.m_valueBase120 = world::kStartBankMoney;
  const auto list = world::InventoryList();
  const gGameMsg::InventoryListRep items(list.data(), list.size());
  for (std::size_t i = 0; i < items.Count(); ++i) {
    auto item = std::make_unique<gPlayerItem>();
    gPlayerItem::FromWire(*item, items.Record(i).Data(), items.Record(i).Length());
    player.AddItem(std::move(item));
  }
  const auto goods = world::ShopGoods();
  gSession::GetInstance().Vendor().OnItemSellListRep(goods.data(), goods.size());
}

// Sends the move as a window message with x in the low word of lParam and y in the high word:
// (400, 500) becomes 500 * 65536 + 400 = 32768400. The state stays APP_LOGIN afterwards.
void MovePointer(int x, int y) {
  gWinGL::GetInstance().SetState(APP_LOGIN);  // the move only stores the pointer
  gInputRouter::GetInstance().WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// The helper's request (190) asked in the dialog.
void Request() {
  gUIWinCtrl::GetInstance().CloseSideWindows();
  const auto body = U32(world::kHelperHandle);
  gSession::GetInstance().Trade().OnTradeRequestFor(body.data(), body.size());
}

// Accepted: the trade with the helper's potion and money, and a potion and
// 300 카엘 of the player's own offer.
void Trade() {
  gUIWinDlg::GetInstance()->Confirm();
  gTrade& trade = gSession::GetInstance().Trade();
  const auto start = U32(world::kHelperHandle);
  trade.OnTradeStartRep(start.data(), start.size());
  gPlayerItem offer{};
  const auto wire = world::HelperOffer();
  gPlayerItem::FromWire(offer, wire.data(), wire.size());
  trade.OnTradeItemAddRep(offer, nullptr);
  const auto money = U32(world::kHelperMoney);
  trade.OnTradeMoneyRep(money.data(), money.size());
  // The player's own item is not sent as a message: the one already in the inventory is marked in
  // place, and this step is skipped when uid 1007 is not there.
  if (gPlayerItem* own = gCharMainPlayer::GetInstance().FindItemByUID(1007)) {
    own->nWHERE = ITEM_WHERE_OWN_OFFER;
    own->nAux1 = 2, own->nAux2 = 1;
  }
  trade.OfferMoney(300);  // within the sample gold
  MovePointer(400, 500);
}

void Bank() {
  gSession::GetInstance().Trade().CancelTrade(0);
  gUIWinBank::GetInstance()->OpenAt(*gCharCtrl::GetInstance().FindChar(kBanker));
  MovePointer(75, 105);  // over the banked potion
}

// Opens the window only when it is hidden, so the second page's shot keeps the first one's window
// and just changes m_page from 0 to 1. The vendor must already be placed, since FindChar's result
// is dereferenced at once.
void VendorPage(std::uint32_t page) {
  gUIWinVendor& vendor = *gUIWinVendor::GetInstance();
  if (!vendor.IsShow()) vendor.OpenAt(*gCharCtrl::GetInstance().FindChar(kVendor));
  vendor.m_page = page;
  MovePointer(30, 105);  // over the first goods
}

void Exit() {
  gUIWinCtrl::GetInstance().CloseSideWindows();
  gUIWinExit& exit = *gUIWinExit::GetInstance();
  gSession::GetInstance().SetServerName("샘플 서버");
  exit.Show(1);
  MovePointer(400, 294);  // over "게임종료"
  // MovePointer only stores the position in this state, so the exit window is told of the move
  // directly.
  exit.OnMouseMove(0, 400, 294);
}

}  // namespace

std::vector<ItemWindowShot> ItemWindowShots(const std::function<void()>& drawInterface) {
  gCharCtrl::GetInstance().Init();
  gSfxEffectCtrl::GetInstance().Init();  // the scripts' item effects name its templates
  gScriptChar::LoadAll();
  gScriptChar::LoadLocal("NPC/field");  // the vendor's and the banker's bodies
  PlaceWorld();
  // Each shot is a frame of its own: the depth of the last one's models is gone.
  auto shot = [drawInterface](std::function<void()> set) {
    // Both functions are captured by value because the closure outlives this call in the returned
    // list. Nothing in set runs until the caller invokes draw.
    return [set, drawInterface] {
      set();
      glClear(GL_DEPTH_BUFFER_BIT);
      drawInterface();
    };
  };
  return {{"trade_request.png", shot(Request)},
          {"trade.png", shot(Trade)},
          {"bank.png", shot(Bank)},
          {"vendor_page1.png", shot([] { VendorPage(0); })},
          {"vendor_page2.png", shot([] { VendorPage(1); })},
          {"exit.png", shot(Exit)}};
}

}  // namespace ui_screenshot
