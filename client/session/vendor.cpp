/*
 * Stores the goods entries the server lists and turns a chosen one into a purchase ask. Entries of
 * all shops share one list, and a page is filtered from it by the shop id found in the current
 * vendor's NPC record. Callers hold plain pointers into that list, which stay good until Reset
 * clears it.
 */
#include "client/session/vendor.h"

#include <algorithm>
#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/log.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/inventory.h"

namespace {

constexpr std::size_t kShopIdAt = 24;  // in the vendor's NPC record

}  // namespace

int gVendor::OnItemSellListRep(const std::uint8_t* body, std::size_t length) {
  const gGameMsg::ItemSellListRep list(body, length);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const gBodyReader record = list.Record(i);
    AddGoods(record.Data(), record.Length());
  }
  return 1;
}

int gVendor::AddGoods(const std::uint8_t* record, std::size_t length) {
  if (!record || length < sizeof(Goods)) return 1;
  auto goods = std::make_unique<Goods>();
  // The length test above guarantees a full entry to copy; bytes beyond its size are ignored.
  std::memcpy(static_cast<void*>(goods.get()), record, sizeof(Goods));
  goods->item.szName[kItemNameBytes - 1] = 0;  // the name ends within its field
  if (!gCharCtrl::GetInstance().FindCharItem(static_cast<int>(goods->item.dwItemIDX))) {
    gLog::Failure("gVendor::AddGoods", "goods %u of shop %u have no template of index %u", goods->item.dwItemHandle,
                  goods->shopId, goods->item.dwItemIDX);
    return 1;
  }
  m_goods.push_back(std::move(goods));
  return 1;
}

std::vector<const gVendor::Goods*> gVendor::PageGoods(std::uint32_t page) const {
  std::vector<const Goods*> list;
  const gCharInst* vendor = GetVendor();
  if (!vendor || !vendor->m_npcRecord) return list;
  const gBodyReader record(vendor->m_npcRecord->data(), vendor->m_npcRecord->size());
  // Without the shop test, goods of other shops with the same page number would show up here.
  for (const auto& goods : m_goods)
    if (goods->shopId == record.U16(kShopIdAt) && goods->page == page) list.push_back(goods.get());
  return list;
}

bool gVendor::Listed(const Goods* goods) const {
  // Compares addresses without reading through the pointer, so it can be asked about an entry that
  // Reset has already freed.
  return std::any_of(m_goods.begin(), m_goods.end(), [goods](const auto& g) { return g.get() == goods; });
}

void gVendor::Sell(const gPlayerItem& item) {
  gServerMsg::GetInstance().SendGameBody(gGameMsg::vp_vendorlist_ask, gGameMsg::BuildU32Ask(item.dwItemHandle));
}

bool gVendor::Affordable(const gPlayerItem& item) { return gCharMainPlayer::GetInstance().m_gold >= item.dwPrice; }

gVendor::Purchase gVendor::Buy(const Goods& goods, const gPlayerItem* held) const {
  const gPlayerItem& item = goods.item;
  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  if (!Affordable(item)) return Purchase::kTooDear;
  int column = 0, row = 0;
  std::uint32_t stackHandle = 0;
  // A stack is tried first because it needs no free cell. Its cell and handle go into the ask; a
  // purchase into an empty block sends handle 0 instead.
  if (const gPlayerItem* stack = player.FindStackableItem(item.nKind, item.dwItemIDX, item.nCount)) {
    column = stack->nX;
    row = stack->nY;
    stackHandle = stack->dwItemHandle;
  } else if (!m_grid.FindFreeCell(item.nWidth, item.nHeight, held, &column, &row)) {
    return Purchase::kNoRoom;
  }
  gServerMsg::GetInstance().SendGameBody(
      gGameMsg::vp_vendortrade_ask, gGameMsg::BuildVendorBuyAsk(item.dwItemHandle, static_cast<std::uint16_t>(column),
                                                                static_cast<std::uint16_t>(row), stackHandle));
  // Means only that the ask went out: neither gold nor items change here.
  return Purchase::kSent;
}

void gVendor::Reset() {
  m_goods.clear();
  SetVendor(nullptr);
}
