/*
 * Searches the grid, sends the player's item requests and applies the server's item replies. There
 * is no table of cells: what is taken is worked out at each call from the player's item records,
 * so a changed place counts in the next search. IsGridItem decides which records take cells, and
 * the searches for room and for a drop target rest on it. Drop only lists a record and asks the
 * server. That list holds bare pointers, so Forget must run before a listed record is freed.
 */
#include "client/session/inventory.h"

#include <algorithm>
#include <memory>
#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/session_events.h"

namespace {

// One above the largest stack, because Stackable compares with <: 2 + 3 = 5 may merge, 3 + 3 = 6
// may not.
constexpr int kMaxStackPlusOne = 6;
constexpr std::uint16_t kMoneyIndex = 1;

gServerMsg& Hub() { return gServerMsg::GetInstance(); }

bool Drawn(const gPlayerItem& item) {
  return gInventory::ModelOf(gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX)));
}

gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }

void SendPickup(std::uint32_t item, int column, int row, std::uint32_t stack) {
  Hub().SendGameBody(gGameMsg::vp_pickup_ask, gGameMsg::BuildPickupAsk(item, static_cast<std::uint16_t>(column),
                                                                       static_cast<std::uint16_t>(row), stack));
}

// Whether the record's block of cells holds the cell.
bool Covers(const gPlayerItem& item, int column, int row) {
  // The far edges are exclusive: an item at nX 2 with nWidth 2 covers columns 2 and 3, not 4. A
  // width or height of 0 covers nothing.
  return column >= item.nX && column < item.nX + item.nWidth && row >= item.nY && row < item.nY + item.nHeight;
}

}  // namespace

const gCharItemModel* gInventory::ModelOf(const gCharItem* tmpl) {
  if (!tmpl || !tmpl->mesh || !tmpl->mesh->interfaceModel) return nullptr;
  const gCharItemModel* model = tmpl->mesh->interfaceModel.get();
  return model->vertexCount > 0 && model->triangleCount > 0 ? model : nullptr;
}

int gInventory::ItemSkillBonus() {
  int bonus = 0;
  for (const auto& item : Player().m_items)
    if (item->nWHERE == ITEM_WHERE_EQUIPPED) bonus += item->nAllSkills;
  return bonus;
}

bool gInventory::IsGridItem(const gPlayerItem& item, const gPlayerItem* held) const {
  // `held` is compared by address, so another record of the same kind still counts. The template
  // lookup stands last and runs only for records that pass the other tests.
  return item.nWHERE == ITEM_WHERE_GRID && &item != held && !IsDropped(item) && Drawn(item);
}

bool gInventory::BlockFree(int column, int row, int w, int h, const gPlayerItem* except,
                           const gPlayerItem* held) const {
  // The grid's edges are not checked here; FindFreeCell bounds its own loops so that the block
  // stays inside.
  for (int r = row; r < row + h; ++r)
    for (int c = column; c < column + w; ++c)
      for (const auto& item : Player().m_items)
        if (item.get() != except && IsGridItem(*item, held) && Covers(*item, c, r)) return false;
  return true;
}

int gInventory::FindFreeCell(int w, int h, const gPlayerItem* held, int* column, int* row) const {
  // A size that cannot fit is refused before the search. The outputs are written only when a block
  // is found.
  if (w <= 0 || h <= 0 || w > kColumns || h > kRows) return 0;
  // The last start row is kRows - h: a block 3 high starts at row 7 at the latest and ends at row
  // 9.
  for (int r = 0; r <= kRows - h; ++r) {
    for (int c = 0; c <= kColumns - w; ++c) {
      if (!BlockFree(c, r, w, h, nullptr, held)) continue;
      *column = c;
      *row = r;
      return 1;
    }
  }
  return 0;
}

int gInventory::PlaceInFreeCell(gPlayerItem* item, const gPlayerItem* held) const {
  int column = 0, row = 0;
  if (!item || !FindFreeCell(item->nWidth, item->nHeight, held, &column, &row)) return 0;
  // Only the place changes, and only on success; nWHERE stays and nothing is sent to the server.
  item->nX = static_cast<std::uint8_t>(column);
  item->nY = static_cast<std::uint8_t>(row);
  return 1;
}

bool gInventory::FindDropTarget(int column, int row, const gPlayerItem* held, DropTarget* target) const {
  if (!held || held->nWidth == 0 || held->nHeight == 0) return false;
  DropTarget t;
  t.firstColumn = column;
  t.firstRow = row;
  // The last cells are inclusive: a width of 2 from column 6 ends at 7 and fits, from column 7 it
  // ends at 8 and is refused.
  t.lastColumn = t.firstColumn + held->nWidth - 1;
  t.lastRow = t.firstRow + held->nHeight - 1;
  if (t.firstColumn < 0 || t.firstRow < 0 || t.lastColumn >= kColumns || t.lastRow >= kRows) return false;
  for (int r = t.firstRow; r <= t.lastRow; ++r) {
    for (int c = t.firstColumn; c <= t.lastColumn; ++c) {
      for (const auto& item : Player().m_items) {
        if (!IsGridItem(*item, held) || !Covers(*item, c, r)) continue;
        // One item may cover several cells of the block, so meeting it again is fine. On a refusal
        // *target is left as it was.
        if (t.item && t.item != item.get()) return false;  // two different items
        t.item = item.get();
      }
    }
  }
  *target = t;
  return true;
}

void gInventory::PickUp(const gGroundItemRecord& record, const gPlayerItem* held) const {
  int width = 1, height = 1;  // an item without a template takes one cell
  if (const gCharItem* item = gCharCtrl::GetInstance().FindCharItem(record.itemIndex)) {
    width = item->width;
    height = item->height;
  }
  // Only a template can bring a size below 1 here, and no request is sent for it.
  if (width < 1 || height < 1) {
    char name[kItemNameBytes] = {};
    gCharItem::NameFromShort(name, record);
    gUtil::FatalError(1, "INVALIDATE ITEM SIZE = %s", name);
    return;
  }
  // A stack is tried before a free cell, so a full grid does not stop an item that can join one.
  // The request then carries the stack's cell and handle.
  if (const gPlayerItem* stack = Player().FindStackableItem(record.itemType, record.itemIndex, record.count))
    return SendPickup(record.handle, stack->nX, stack->nY, stack->dwItemHandle);
  int column = 0, row = 0;
  if (FindFreeCell(width, height, held, &column, &row)) return SendPickup(record.handle, column, row, 0);
  // Money is asked for even when no cell is free; the request then names cell 0, 0, whatever lies
  // there.
  if (record.itemIndex == kMoneyIndex) return SendPickup(record.handle, 0, 0, 0);
  gUtil::SystemMessage(1, "아이템을 저장할 공간이 부족합니다.");
}

void gInventory::Drop(gPlayerItem& item) {
  // The record stays among the player's items with its old nX and nY. Being listed in m_dropped is
  // what takes it out of IsGridItem, so its cells count as free at once.
  Hub().SendGameBody(gGameMsg::vp_itemdrop_ask, gGameMsg::BuildItemHandleAsk(item.dwItemHandle));
  item.nWHERE = ITEM_WHERE_GRID;
  m_dropped.push_back(&item);
}

bool gInventory::IsDropped(const gPlayerItem& item) const {
  return std::find(m_dropped.begin(), m_dropped.end(), &item) != m_dropped.end();
}

// Erases each entry with this address. One left behind would dangle, and could make a new record
// at the same address look dropped.
void gInventory::Forget(const gPlayerItem& item) { std::erase(m_dropped, &item); }

int gInventory::SendItemMove(const gPlayerItem* item, const gPlayerItem* second) {
  // The fields are read as they stand now, so the new places must be written before the call.
  for (const gPlayerItem* it : {item, second}) {
    if (!it) continue;
    gGameMsg::ItemMoveAsk move;
    move.handle = it->dwItemHandle;
    move.page = it->nPage;
    move.where = it->nWHERE;
    move.slotType = it->nSlotType;
    move.x = it->nX;
    move.y = it->nY;
    move.aux1 = it->nAux1;
    move.aux2 = it->nAux2;
    Hub().SendGameBody(gGameMsg::vp_itemmove_ask, gGameMsg::BuildItemMoveAsk(move));
  }
  return 1;
}

bool gInventory::Stackable(const gPlayerItem& held, const gPlayerItem& onto) {
  return onto.nKind == held.nKind && onto.dwItemIDX == held.dwItemIDX && onto.nKind >= 2 && onto.nKind <= 5 &&
         onto.nCount + held.nCount < kMaxStackPlusOne;
}

void gInventory::SendStackMerge(const gPlayerItem& onto, const gPlayerItem& held) {
  Hub().SendGameBody(gGameMsg::vp_bankitemmove_ask,
                     gGameMsg::BuildStackMergeAsk(onto.dwItemHandle, onto.nX, onto.nY, held.dwItemHandle));
}

// ---- The server's replies ----

int gInventory::OnInventoryCreateRep(const gPlayerItem& item) {
  auto copy = std::make_unique<gPlayerItem>(item);
  // The name and kind are read before the move, which leaves `copy` null.
  const std::string name = copy->Name();
  const int kind = copy->nKind;
  Player().AddItem(std::move(copy));
  gUtil::SystemMessage(0, "[%s]을 획득", name.c_str());
  gSessionEvents::Get().ItemGot(kind);
  return 1;
}

int gInventory::OnInventoryDeleteRep(const std::uint8_t* body, std::size_t length) {
  const gGameMsg::InventoryDeleteRep rep(body, length);
  if (rep.Complete()) Player().RemoveItemByUID(rep.Handle());
  return 1;
}

int gInventory::OnItemCountRep(const std::uint8_t* body, std::size_t length, bool got) {
  const gGameMsg::ItemCountRep rep(body, length);
  if (!rep.Complete()) return 1;
  gPlayerItem* item = Player().FindItemByUID(rep.Handle());
  if (!item) return 1;
  // The old count is compared with the new one, so this must come before the assignment below.
  // From 2 to 3 gives the first text; 3 to 2, or no change, gives the second. `got` plays no part
  // in it.
  gUtil::SystemMessage(0, item->nCount < rep.Count() ? "[%s]을 획득" : "[%s]를 사용", item->Name().c_str());
  item->nCount = rep.Count();
  item->dwPrice = rep.Price();
  Player().RefreshPotionSlots();
  if (got) gSessionEvents::Get().ItemGot(item->nKind);
  return 1;
}

int gInventory::OnItemGetRep(const std::uint8_t* body, std::size_t length) {
  return OnItemCountRep(body, length, true);
}

int gInventory::OnItemUseRep(const std::uint8_t* body, std::size_t length) {
  return OnItemCountRep(body, length, false);
}
