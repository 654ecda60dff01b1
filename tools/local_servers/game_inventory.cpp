/*
 * Keeps one player's items as a list of records and changes it as the client moves, merges, drops
 * or uses them. Each request finds its item by handle, then changes or erases the record; all but
 * the moves also send messages through the outbox, and the returned text is for the log. Reset
 * fills the list and has to run before the sample handles can be found. Pointers into the list are
 * good only until the next erase or insert, which sets the order of steps in a merge or a drop.
 */
#include "tools/local_servers/game_inventory.h"

#include <algorithm>

#include "client/net/protocol_game.h"
#include "tools/data_writers/sample_items.h"

namespace local_servers {
namespace {

using namespace gGameMsg;
using data_writers::WireItem;

constexpr std::uint16_t kGiftIndex = 40;  // the red potion of the sample catalog
// This has to be a kind that UsedUp accepts, or the gift could not be used.
constexpr std::uint16_t kGiftKind = 2;

bool UsedUp(std::uint16_t kind) { return (kind >= 2 && kind <= 5) || kind == 27; }

// Whether a cell of the 8 x 10 grid is covered by an item of the grid.
bool Taken(const std::vector<WireItem>& items, int column, int row) {
  for (const WireItem& item : items) {
    if (item.where != 0) continue;
    const data_writers::SampleItem* sample = data_writers::FindSampleItem(item.itemIndex);
    const int w = sample ? sample->width : 1, h = sample ? sample->height : 1;
    // The far edges are left out: a 2 x 2 item at (2, 3) covers columns 2 and 3 and rows 3 and 4.
    if (column >= item.x && column < item.x + w && row >= item.y && row < item.y + h) return true;
  }
  return false;
}

}  // namespace

void GameInventory::Reset() { items_ = data_writers::SampleInventory(); }

WireItem* GameInventory::Find(std::uint32_t handle) {
  const auto it =
      std::find_if(items_.begin(), items_.end(), [handle](const WireItem& i) { return i.handle == handle; });
  return it == items_.end() ? nullptr : &*it;
}

void GameInventory::Remove(std::uint32_t handle, Outbox& out) {
  std::erase_if(items_, [handle](const WireItem& i) { return i.handle == handle; });
  std::vector<std::uint8_t> b(4);
  gBodyWriter(b.data(), b.size()).U32(0, handle);
  out.Send(vp_inventorydelete_rep, b);
}

void GameInventory::SendCount(const WireItem& item, Outbox& out) {
  std::vector<std::uint8_t> b(10);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, item.handle);
  w.U32(4, item.price);
  w.U16(8, item.count);
  out.Send(vp_itemget_rep_167, b);
}

std::string GameInventory::OnItemMove(const gBodyReader& body) {
  WireItem* item = Find(body.U32(ItemMoveAsk::kHandle));
  if (!item) return "item move of an unknown item";
  item->page = body.U8(ItemMoveAsk::kPage);
  item->where = body.U8(ItemMoveAsk::kWhere);
  item->slotType = body.U8(ItemMoveAsk::kSlotType);
  item->x = static_cast<std::uint8_t>(body.U16(ItemMoveAsk::kX));
  item->y = static_cast<std::uint8_t>(body.U16(ItemMoveAsk::kY));
  item->aux1 = static_cast<std::uint8_t>(body.U16(ItemMoveAsk::kAux1));
  item->aux2 = static_cast<std::uint8_t>(body.U16(ItemMoveAsk::kAux2));
  return "item " + std::to_string(item->handle) + " to where " + std::to_string(item->where) + " place " +
         std::to_string(item->slotType) + " cell " + std::to_string(item->x) + "," + std::to_string(item->y);
}

std::string GameInventory::OnStackMerge(const gBodyReader& body, Outbox& out) {
  WireItem* target = Find(body.U32(StackMergeAsk::kTarget));
  const WireItem* held = Find(body.U32(StackMergeAsk::kHeld));
  if (!target || !held || target == held) return "stack merge refused";
  target->count = static_cast<std::uint16_t>(target->count + held->count);
  // Erasing shifts the vector's elements, so the handle is copied and the target's message built
  // before Remove; afterwards neither pointer may be used.
  const std::uint32_t heldHandle = held->handle;
  std::vector<std::uint8_t> b(10);
  gBodyWriter w(b.data(), b.size());
  w.U32(0, target->handle);
  w.U32(4, target->price);
  w.U16(8, target->count);
  out.Send(vp_itemget_rep, b);
  Remove(heldHandle, out);
  return "stack merge into " + std::to_string(body.U32(StackMergeAsk::kTarget));
}

std::string GameInventory::OnDrop(const gBodyReader& body, std::uint16_t x, std::uint16_t z, Outbox& out) {
  const WireItem* item = Find(body.U32(0));
  if (!item) return "drop of an unknown item";
  std::vector<std::uint8_t> ground(20);
  gBodyWriter w(ground.data(), ground.size());
  // The ground record is filled while the item still exists, and gets a handle from a counter of
  // its own. The client is told first that the item has left the inventory, then that it lies on
  // the ground.
  w.U32(0, nextGround_++);
  w.U16(4, item->itemIndex);
  w.U16(6, item->kind);
  w.U8(8, item->grade);
  w.U16(10, item->nameIdx);
  w.U16(12, item->nameArg);
  w.U16(14, x);
  w.U16(16, z);
  w.U16(18, item->count);
  const std::uint32_t handle = item->handle;
  Remove(handle, out);
  out.Send(vp_itemcreate_rep, ground);
  return "item " + std::to_string(handle) + " dropped";
}

std::string GameInventory::OnUse(const gBodyReader& body, Outbox& out) {
  WireItem* item = Find(body.U32(0));
  if (!item || !UsedUp(item->kind)) return "use refused";
  const std::uint32_t handle = item->handle;
  // A stack of 3 goes down to 2 and stays; the last one is removed along with its record.
  if (item->count > 1) {
    --item->count;
    SendCount(*item, out);
  } else {
    Remove(handle, out);
  }
  return "item " + std::to_string(handle) + " used";
}

std::string GameInventory::GiveGift(Outbox& out) {
  // Cells are tried row by row, each from the left. Only the one cell is tested, so a gift wider
  // or taller than that would need a test of all the cells it covers.
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (Taken(items_, column, row)) continue;
      WireItem gift;
      gift.handle = nextHandle_++;
      gift.itemIndex = kGiftIndex;
      gift.kind = kGiftKind;
      gift.x = static_cast<std::uint8_t>(column);
      gift.y = static_cast<std::uint8_t>(row);
      gift.count = 1;
      gift.price = 20;
      items_.push_back(gift);
      out.Send(vp_inventorycreate_rep, data_writers::WriteWireItem(gift));
      return "present " + std::to_string(gift.handle);
    }
  }
  return "no room for a present";
}

}  // namespace local_servers
