// The inventory window on records whose every field the server chose: an
// input is a run of steps, each a byte that picks what happens and the bytes
// that step reads. Records come whole (188 bytes, as a vendor's list or a
// built record holds them) with their place, cell and size as they stand;
// the mouse presses, releases and right-presses anywhere over the window;
// the item replies (165, 166, 167) come with bodies of any length; the
// searches and the tooltip lines read every record. The game connection is
// closed, so every request fails quietly. No step may take the fatal path.

#include <algorithm>
#include <cstring>
#include <memory>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_post.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_trade.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/item_templates.h"

namespace {

enum Step : std::uint8_t { kRecord, kPress, kRelease, kRightPress, kDrop, kDelete, kCount, kTrade, kSearch, kSteps };

// Templates 0 to 7 with models, of 1 x 1 up to 2 x 4 cells; other indices have none.
void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return IDOK; });
  static plat::FakeClock clock(1000);
  plat::SetClockSource(&clock);
  gFeatureFlags &= ~FEATURE_SOUND;
  for (int i = 0; i < 8; ++i) testing_support::AddModelTemplate(i, 1 + i % 2, 1 + i % 4, 17 + i);
  gMouse::GetInstance().SetClientSize(800, 600);
}

gUIWinInven& Window() {
  static gUIWinInven inven;
  static bool shaped = false;
  if (!shaped) {
    shaped = true;
    inven.Skin().boxMin = {600, 100, 0};
    inven.Skin().boxMax = {800, 600, 0};
    inven.Show(1);
  }
  return inven;
}

gUIWinTrade& Trade() {
  static gUIWinTrade trade;
  return trade;
}

gCharInst& Own() {
  static gCharInst own;
  return own;
}

void Point(fuzz::InputSplitter& in) {
  // Over the window and a little beyond it on every side.
  const int x = 580 + in.Byte() % 230, y = in.Byte() * 2;
  gMouse::GetInstance().SetCursorPos(x, y);
}

void RunStep(fuzz::InputSplitter& in, gUIWinInven& inven) {
  gMouse& mouse = gMouse::GetInstance();
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  switch (in.Byte() % kSteps) {
    case kRecord: {
      auto item = std::make_unique<gPlayerItem>();
      const fuzz::Bytes bytes = in.Take(sizeof(gPlayerItem));
      if (!bytes.empty()) std::memcpy(item.get(), bytes.data(), bytes.size());
      item->dwItemIDX %= 10;  // mostly indices with templates
      if (player.m_items.size() < 40) player.AddItem(std::move(item));
      break;
    }
    case kPress:
      Point(in);
      inven.OnLButtonDown(0, mouse.GetX(), mouse.GetY());
      break;
    case kRelease:
      Point(in);
      inven.OnLButtonUp(0, mouse.GetX(), mouse.GetY());
      break;
    case kRightPress:
      Point(in);
      inven.OnRButtonDown(0, mouse.GetX(), mouse.GetY());
      break;
    case kDrop: inven.DropHeldItem(0, mouse.GetX(), mouse.GetY()); break;
    case kDelete: {
      const fuzz::Bytes body = in.Take(in.Byte() % 8);
      gInventory::OnInventoryDeleteRep(body.data(), body.size());
      break;
    }
    case kCount: {
      const std::uint8_t flag = in.Byte();
      const fuzz::Bytes body = in.Take(in.Byte() % 14);
      if (flag & 1)
        gInventory::OnItemGetRep(body.data(), body.size());
      else
        gInventory::OnItemUseRep(body.data(), body.size());
      break;
    }
    case kTrade: Trade().Show(Trade().IsShow() ? 0 : 1); break;
    default: {
      int column = 0, row = 0;
      gSession::GetInstance().Inventory().FindFreeCell(in.Byte() % 12, in.Byte() % 12, gUIHeld::GetInstance().Item(),
                                                       &column, &row);
      gUIWinInven::DropTarget target;
      inven.FindDropTarget(&target);
      inven.RetargetHeldPlace();
      gUIToolTip tip;
      tip.SetMode(in.Byte() % 5);
      for (const auto& item : player.m_items) tip.ItemLines(*item);
      break;
    }
  }
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  // Two potions in the grid, a sword in place 1, then presses over them.
  auto record = [](fuzz::Bytes& in, std::uint32_t handle, std::uint32_t index, std::uint16_t kind, std::uint8_t where,
                   std::uint8_t x, std::uint8_t y, std::uint8_t slot) {
    gPlayerItem item{};
    item.dwItemHandle = handle;
    item.dwItemIDX = index;
    item.nKind = kind;
    item.nWHERE = where;
    item.nX = x;
    item.nY = y;
    item.nSlotType = slot;
    item.nCount = 2;
    item.nWidth = static_cast<std::uint8_t>(1 + index % 2);
    item.nHeight = static_cast<std::uint8_t>(1 + index % 4);
    in.push_back(kRecord);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&item);
    in.insert(in.end(), bytes, bytes + sizeof item);
  };
  fuzz::Bytes grid;
  record(grid, 10, 0, 2, 0, 0, 0, 0);
  record(grid, 11, 0, 2, 0, 3, 2, 0);
  record(grid, 12, 3, 16, 1, 255, 255, 1);
  // Press on the first potion (630, 285), drop it on the second (690, 325), merge.
  grid.insert(grid.end(), {kPress, 50, 142, kPress, 110, 162, kRightPress, 86, 70, kSearch, 0, 0, 2});
  WriteSeed(dir, "grid", grid);
  fuzz::Bytes odd;
  record(odd, 20, 7, 17, 1, 0, 0, 13);    // a place without a rectangle
  record(odd, 21, 9, 5, 0, 250, 250, 0);  // no template, far off the grid
  odd.insert(odd.end(), {kPress, 86, 70, kDrop, kDelete, 4, 20, 0, 0, 0,       kCount, 1, 10, 21,
                         0,      0,  0,  1,     0,       0, 0,  3, 0, kSearch, 9,      9, 4});
  WriteSeed(dir, "odd", odd);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.SetCharInst(&Own());
  player.m_class = 1;
  player.m_level = 10;
  gUIWinInven& inven = Window();
  frameStartMs += 1000;  // the window is not just shown
  fuzz::InputSplitter in(data, size);
  fuzz::NeverFatal([&] {
    while (!in.Empty()) RunStep(in, inven);
  });
  player.ClearItems();
  inven.Reset();
  Trade().Show(0);
  gServerPost::GetInstance().Clear();
  return 0;
}
