// The inventory window's state and mouse: pick-up, drop into the grid,
// merge, swap, equip, unequip and the searches they share.

#include "client/ui/ui_win_inven.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/inventory_rules.h"
#include "client/character/player_item.h"
#include "client/core/mouse.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/session/inventory.h"
#include "client/session/session.h"
#include "client/ui/ui_button.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_inven_rules.h"
#include "platform/process_reset.h"

namespace {

using inven_rules::HeldItem;
using inven_rules::Inventory;
using inven_rules::IsGridItem;
using inven_rules::Player;

constexpr float kCloseX = 778, kCloseY = 3;
// Compared with a squared distance, so the limit is 10 pixels and no root is needed.
constexpr int kDragPixelsSquared = 100;

bool TradeShown() { return gSession::GetInstance().DealingOpen(gDealing::kTrade); }

float MouseX() { return static_cast<float>(gMouse::GetInstance().GetX()); }
float MouseY() { return static_cast<float>(gMouse::GetInstance().GetY()); }
bool InEquipArea(float x, float y) { return inven_rules::Holds(inven_rules::kEquipArea, x, y); }

// The first cell's centre of an item drawn in its place.
void PlaceCellCentre(const gPlayerItem& item, const gUtil::RectF& r, float* x, float* y) {
  *x = r.left + ((r.right - r.left) - gUIWinInven::kCellW * item.nWidth) / 2 + 10;
  *y = r.top + ((r.bottom - r.top) - gUIWinInven::kCellH * item.nHeight) / 2 + 10.05f;
}

void WarpTo(float x, float y) { gMouse::GetInstance().SetCursorPos(static_cast<int>(x), static_cast<int>(y)); }

// DrawHeldItem draws the model 10 and 10.05 left of and above the pointer, so a pointer at the
// first cell's centre keeps the model where it lay in the grid.
void WarpToFirstCell(const gPlayerItem& item) {
  const gUtil::RectF r = gUIWinInven::GridRect(item);
  WarpTo(r.left + 10, r.top + 10.05f);
}

// These three groups decide which places compete when equipping: a two-handed kind displaces what
// is in place 1 or 2, while left-hand and one-handed kinds displace what is in place 3.
bool IsTwoHanded(int kind) { return kind == 17 || kind == 19 || kind == 20 || kind == 22; }
bool IsLeftHand(int kind) { return kind == 8 || kind == 18; }
bool IsOneHanded(int kind) { return kind == 16 || kind == 21; }

// The right-press path asks for the sound; a refused drop from the pointer shows the message only.
void CannotEquip(bool withSound) {
  if (withSound) gUIWinInven::PlaySound("ui_error.ssx");
  gUtil::SystemMessage(0, "장착할 수 없습니다.");
}

void NoRoomFor(const gPlayerItem& item, bool withSound) {
  if (withSound) gUIWinInven::PlaySound("ui_error.ssx");
  gUtil::SystemMessage(0, "[%s] 장착 공간이 부족", item.Name().c_str());
}

}  // namespace

template <>
gUIWinOfKind<gUIWinInven>* gUIWinOfKind<gUIWinInven>::s_first = nullptr;

int gUIWinInven::s_pressX = -1;
int gUIWinInven::s_pressY = -1;
float gUIWinInven::s_spinAngle = 0;

gUIWinInven::gUIWinInven() { Show(0); }

void gUIWinInven::ResetForTest() {
  s_pressX = s_pressY = -1;
  s_spinAngle = 0;
}
const plat::ProcessReset kReset(plat::Floor::kUi, "gUIWinInven", &gUIWinInven::ResetForTest);

int gUIWinInven::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  const int created = gUIWin::Create(folder, file, sideType, shown);
  // The close button is added only after the base creation succeeded; m_buttons then owns it.
  if (created) {
    auto close = std::make_unique<gUIButton>();
    close->CreateClose();
    close->m_x = kCloseX;
    close->m_y = kCloseY;
    m_buttons.push_back(std::move(close));
  }
  return created;
}

void gUIWinInven::Reset() {
  gUIWin::Reset();
  gUIHeld::GetInstance().DropItem();
}

int gUIWinInven::OnMouseMove(WPARAM flags, int x, int y) {
  gUIWin::OnMouseMove(flags, x, y);
  // A window that was just shown claims the move wherever the pointer is.
  if (IsJustShown()) return 1;
  return HitTest(static_cast<float>(x), static_cast<float>(y)) ? 1 : 0;
}

// ---- Geometry ----

const gUtil::RectF* gUIWinInven::PlaceRect(int place) {
  // The index is the place number. Entry 0 only fills the gap and is not returned, and entry 3
  // repeats entry 1.
  static constexpr gUtil::RectF kPlaces[kPlaceCount] = {
      {0, 0, 0, 0},        {646, 99, 686, 179},  {740, 99, 780, 179},  {646, 99, 686, 179},  {693, 53, 733, 93},
      {693, 99, 733, 159}, {693, 165, 733, 225}, {646, 185, 686, 225}, {740, 185, 780, 225}, {626, 53, 686, 93},
      {740, 73, 760, 93},  {619, 179, 639, 199}, {619, 205, 639, 225},
  };
  return place >= 1 && place < kPlaceCount ? &kPlaces[place] : nullptr;
}

int gUIWinInven::PlaceAt(float x, float y) {
  // The search runs upward, so the rectangle shared by places 1 and 3 is reported as 1. Callers
  // that look for an equipped item must therefore try place 3 themselves when place 1 is empty.
  for (int place = 1; place < kPlaceCount; ++place)
    if (inven_rules::Holds(*PlaceRect(place), x, y)) return place;
  return -1;
}

// An item 1 wide and 2 high at column 2, row 1 covers x 660 to 680 and y 295.1 to 335.3.
gUtil::RectF gUIWinInven::GridRect(const gPlayerItem& item) {
  const float left = kGridLeft + kCellW * item.nX, top = kGridTop + kCellH * item.nY;
  return {left, top, kGridLeft + kCellW * (item.nX + item.nWidth), kGridTop + kCellH * (item.nY + item.nHeight)};
}

gPlayerItem* gUIWinInven::EquippedAt(int place) {
  // Lets callers pass the -1 of PlaceAt straight in: a place without a rectangle has no item.
  if (!PlaceRect(place)) return nullptr;
  for (const auto& item : Player().m_items)
    if (item->nWHERE == ITEM_WHERE_EQUIPPED && item->nSlotType == place) return item.get();
  return nullptr;
}

bool gUIWinInven::FindDropTarget(DropTarget* target) const {
  // The factors are 1 / 20 and 1 / 20.1, the inverse cell sizes. A mouse at (665, 300) gives 45 *
  // 0.05 = 2.25, column 2, and 25 / 20.1 = 1.24, row 1.
  const int column = static_cast<int>((MouseX() - kGridLeft) * 0.05f);
  const int row = static_cast<int>((MouseY() - kGridTop) * 0.049751244f);
  return Inventory().FindDropTarget(column, row, HeldItem(), target);
}

// ---- Holding ----

void gUIWinInven::Hold(gPlayerItem* item) {
  // Changes only what the pointer carries. The record's nWHERE is the caller's to set, and a null
  // item empties the pointer.
  gUIHeld::GetInstance().HoldItem(item, item ? inven_rules::TemplateOf(*item) : nullptr);
}

void gUIWinInven::RetargetHeldPlace() {
  gPlayerItem* item = HeldItem();
  if (!item) return;
  const int place = PlaceAt(MouseX(), MouseY());
  const int held = item->nSlotType;
  // A kind-16 item may go to either hand place and a ring to either ring place. A held ring of
  // place 11 moved over place 12 gets nSlotType 12, so EquipHeld then looks for an occupant in the
  // place under the mouse.
  const bool hand = item->nKind == 16 && (place == 1 || place == 2);
  const bool ring = (held == 11 || held == 12) && (place == 11 || place == 12);
  // Draw calls this too, so the record is written and synchronised only when the place really
  // changes.
  if ((hand || ring) && held != place) {
    item->nSlotType = static_cast<std::uint8_t>(place);
    Player().SyncInstItem();
  }
}

int gUIWinInven::DropHeldItem(WPARAM, int, int) {
  gPlayerItem* held = HeldItem();
  if (!held || TradeShown()) return 0;
  Inventory().Drop(*held);
  Hold(nullptr);
  return 1;
}

// ---- Left press and release ----

void gUIWinInven::OnLButtonDown(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonDown(flags, x, y);
  if (IsJustShown()) return;
  // Cleared before the hit test, so a press that misses the window leaves no old press point
  // behind.
  s_pressX = s_pressY = -1;
  const float mx = MouseX(), my = MouseY();
  if (!HitTest(mx, my)) return;
  // With the trade window open the carried item goes back where it came from instead of being
  // dropped or equipped.
  if (HeldItem() && TradeShown()) return PutBackForTrade();
  if (HeldItem()) {
    DropTarget target;
    if (FindDropTarget(&target))
      DropIntoGrid(target);
    else
      EquipHeld(mx, my);
  } else {
    PickUp(mx, my);
  }
  RetargetHeldPlace();
  // Recorded last, because picking up or swapping an item can move the pointer, and OnLButtonUp
  // measures the drag from here.
  s_pressX = gMouse::GetInstance().GetClientX();
  s_pressY = gMouse::GetInstance().GetClientY();
}

void gUIWinInven::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  if (IsJustShown() || !HeldItem() || TradeShown()) return;
  const int dx = gMouse::GetInstance().GetClientX() - s_pressX, dy = gMouse::GetInstance().GetClientY() - s_pressY;
  // A move of (6, 8) gives 36 + 64 = 100 and counts as a drag, so the release acts as a second
  // press and puts the item down. A move of (7, 7) gives 98 and is a plain click: the item stays
  // on the pointer for the next press.
  if (dx * dx + dy * dy < kDragPixelsSquared) return;
  OnLButtonDown(flags, x, y);
}

void gUIWinInven::PutBackForTrade() {
  gPlayerItem* held = HeldItem();
  // A column of 255 marks an item lifted from an equipment place, as PickUp writes it. Another
  // item still has its old column and row, which PickUp leaves alone, so restoring nWHERE is
  // enough.
  held->nWHERE = held->nX == 255 ? ITEM_WHERE_EQUIPPED : ITEM_WHERE_GRID;
  gInventory::SendItemMove(held, nullptr);
  Hold(nullptr);
}

void gUIWinInven::PickUp(float mx, float my) {
  gPlayerItem* item = nullptr;
  float cx = 0, cy = 0;
  const bool fromPlace = InEquipArea(mx, my);
  if (fromPlace) {
    const int place = PlaceAt(mx, my);
    item = EquippedAt(place);
    // An item in place 3 lies under the rectangle that PlaceAt reports as place 1.
    if (!item && place == 1) item = EquippedAt(3);
    if (item) PlaceCellCentre(*item, *PlaceRect(item->nSlotType), &cx, &cy);
  } else {
    for (const auto& it : Player().m_items) {
      if (!IsGridItem(*it) || !gUtil::PtInRect(mx, my, GridRect(*it))) continue;
      item = it.get();
      const gUtil::RectF r = GridRect(*item);
      cx = r.left + 10;
      cy = r.top + 10.05f;
      break;
    }
  }
  if (!item) return;
  WarpTo(cx, cy);
  PlaySound("ui_pickup.ssx");
  Hold(item);
  // The 255 tells PutBackForTrade that this item has no grid cell to return to.
  if (fromPlace) item->nX = item->nY = 255;
  item->nWHERE = ITEM_WHERE_POINTER;
  // Lifting one of two such weapons must not leave the other alone in place 2, so that one moves
  // to place 1. The lifted item already has nWHERE set to the pointer, so EquippedAt(2) cannot
  // find it again when it came from place 2 itself.
  if (fromPlace && item->nNeedClass == 1 && item->nKind == 16) {
    gPlayerItem* second = EquippedAt(2);
    if (second && second->nNeedClass == 1 && second->nKind == 16) {
      second->nSlotType = 1;
      gInventory::SendItemMove(second, nullptr);
      item->nSlotType = 1;
    }
  }
  Player().SyncInstItem();
}

void gUIWinInven::DropIntoGrid(const DropTarget& target) {
  gPlayerItem* held = HeldItem();
  gPlayerItem* under = target.item;
  // A merge is tried first and returns before the target cell is written into the held record.
  if (under && gInventory::Stackable(*held, *under)) {
    gInventory::SendStackMerge(*under, *held);
    held->nWHERE = ITEM_WHERE_GRID;
    Hold(nullptr);
    return;
  }
  // The new cell and nWHERE are set before SendItemMove receives the record.
  held->nX = static_cast<std::uint8_t>(target.firstColumn);
  held->nY = static_cast<std::uint8_t>(target.firstRow);
  held->nWHERE = ITEM_WHERE_GRID;
  if (!under) {
    gInventory::SendItemMove(held, nullptr);
    PlayItemSound(held->nKind);
    Hold(nullptr);
    return;
  }
  // The item underneath changes places with the held one and is carried on. It keeps its old
  // column and row, which WarpToFirstCell below uses to set the pointer.
  under->nWHERE = ITEM_WHERE_POINTER;
  gInventory::SendItemMove(held, under);
  PlayItemSound(held->nKind);
  Hold(under);
  WarpToFirstCell(*under);
}

void gUIWinInven::EquipHeld(float mx, float my) {
  if (!InEquipArea(mx, my)) return;
  gPlayerItem* held = HeldItem();
  const int kind = held->nKind;
  gPlayerItem* occupant = EquippedAt(held->nSlotType);
  // Place 0 means the item has no equipment place, so it is refused like one whose requirements
  // are not met.
  if (!CheckRequirements(*held) || held->nSlotType == 0) return CannotEquip(false);
  if (IsOneHanded(kind)) {
    if (occupant) {
      // Place 2 holds a left-hand item and place 1 is empty: the weapon goes to place 1 and
      // nothing is displaced.
      if (held->nSlotType == 2 && IsLeftHand(occupant->nKind) && !EquippedAt(1)) {
        held->nSlotType = 1;
        occupant = nullptr;
      }
    } else if (gPlayerItem* twoHanded = EquippedAt(3)) {
      // An item in place 3 takes up both hands, so it goes to the pointer and the weapon takes
      // place 1.
      occupant = twoHanded;
      held->nSlotType = 1;
    } else if (!EquippedAt(1) && !EquippedAt(2)) {
      // With both hands empty the weapon goes to place 1, even when it was dropped over place 2.
      held->nSlotType = 1;
    }
  } else if (IsTwoHanded(kind) && !occupant) {
    gPlayerItem* first = EquippedAt(1);
    gPlayerItem* second = EquippedAt(2);
    // The pointer can carry only one displaced item, so a two-handed weapon is refused while
    // places 1 and 2 are both filled. With one filled, that item becomes the occupant.
    if (first && second) return NoRoomFor(*second, false);
    occupant = first ? first : second;
  } else if (IsLeftHand(kind) && !occupant) {
    occupant = EquippedAt(3);
  }
  PlayItemSound(kind);
  held->nWHERE = ITEM_WHERE_EQUIPPED;
  if (occupant) occupant->nWHERE = ITEM_WHERE_POINTER;
  gInventory::SendItemMove(held, occupant);
  // The displaced item goes onto the pointer; without one this empties it.
  Hold(occupant);
  Player().SyncInstItem();
}

// ---- Right press ----

void gUIWinInven::OnRButtonDown(WPARAM, int, int) {
  if (HeldItem() || IsJustShown() || TradeShown()) return;
  const float mx = MouseX(), my = MouseY();
  for (const auto& item : Player().m_items)
    if (IsGridItem(*item) && gUtil::PtInRect(mx, my, GridRect(*item))) return EquipFromGrid(item.get());
  // Reached only when no grid item lies under the mouse.
  UnequipToGrid(mx, my);
}

void gUIWinInven::EquipFromGrid(gPlayerItem* item) {
  // UseItem also returns 1 for a scroll it refused, so such an item does not go on to the
  // equipment rules.
  if (UseItem(item)) return;
  if (item->nSlotType == 0) return CannotEquip(true);
  int place = item->nSlotType;
  gPlayerItem* occupant = EquippedAt(place);
  const int kind = item->nKind;
  if (place == 11 || place == 12) {
    // A ring takes the first free of places 11 and 12; when both are filled, it replaces the one
    // in 11.
    place = !EquippedAt(11) ? 11 : !EquippedAt(12) ? 12 : 11;
    occupant = EquippedAt(place);
  }
  if (IsOneHanded(kind)) {
    // An item in place 3 is displaced first. With place 2 filled the weapon goes to place 1 and
    // replaces what is there. With only place 1 filled, kind 16 joins it in place 2, while kind 21
    // replaces it.
    if (gPlayerItem* twoHanded = EquippedAt(3)) {
      occupant = twoHanded;
    } else if (EquippedAt(2)) {
      place = 1;
      occupant = EquippedAt(1);
    } else if (EquippedAt(1)) {
      place = kind == 16 ? 2 : 1;
      occupant = kind == 16 ? nullptr : EquippedAt(1);
    } else {
      place = 1;
      occupant = nullptr;
    }
  } else if (IsLeftHand(kind) && !occupant) {
    occupant = EquippedAt(3);
  } else if (IsTwoHanded(kind) && !occupant) {
    gPlayerItem* first = EquippedAt(1);
    gPlayerItem* second = EquippedAt(2);
    // SwapEquip can move only one item back into the grid, so two filled hands refuse a two-handed
    // weapon.
    if (first && second) return NoRoomFor(*item, true);
    occupant = first ? first : second;
  }
  // Written before the check below, which gets the record with its chosen place.
  item->nSlotType = static_cast<std::uint8_t>(place);
  if (!CheckRequirements(*item)) return CannotEquip(true);
  if (occupant) {
    SwapEquip(occupant, item);
  } else {
    PlayItemSound(kind);
    item->nWHERE = ITEM_WHERE_EQUIPPED;
    gInventory::SendItemMove(item, nullptr);
  }
  // Must come after SwapEquip, which gives this item's column and row to the occupant. When the
  // swap found no room, nWHERE is still the grid and the item keeps its cell.
  if (item->nWHERE == ITEM_WHERE_EQUIPPED) item->nX = item->nY = 255;
}

int gUIWinInven::SwapEquip(gPlayerItem* occupant, gPlayerItem* item) {
  // An occupant no wider and no higher fits inside the cells the new item leaves. A larger one
  // must also stay inside the grid and find its block free: an occupant 2 wide for an item at
  // column 7 needs 7 + 2 = 9 of 8 columns, so it goes to a free cell elsewhere.
  const bool larger = occupant->nWidth > item->nWidth || occupant->nHeight > item->nHeight;
  const bool fits =
      !larger || (item->nX + occupant->nWidth <= kColumns && item->nY + occupant->nHeight <= kRows &&
                  Inventory().BlockFree(item->nX, item->nY, occupant->nWidth, occupant->nHeight, item, HeldItem()));
  if (fits) {
    occupant->nX = item->nX;
    occupant->nY = item->nY;
  } else if (!Inventory().PlaceInFreeCell(occupant, HeldItem())) {
    gUtil::SystemMessage(0, "[%s] 장착 공간이 부족", occupant->Name().c_str());
    // Returns before either nWHERE changes or a request is sent, so the equipment stays as it was.
    return 0;
  }
  occupant->nWHERE = ITEM_WHERE_GRID;
  item->nWHERE = ITEM_WHERE_EQUIPPED;
  gInventory::SendItemMove(occupant, item);
  PlayItemSound(item->nKind);
  return 1;
}

void gUIWinInven::UnequipToGrid(float mx, float my) {
  const int place = PlaceAt(mx, my);
  if (place < 0) return;
  gPlayerItem* item = EquippedAt(place);
  if (!item && place == 1) item = EquippedAt(3);
  if (!item) return;
  if (!Inventory().PlaceInFreeCell(item, HeldItem())) {
    PlaySound("ui_error.ssx");
    gUtil::SystemMessage(0, "아이템을 저장할 공간이 부족합니다.");
    return;
  }
  // Set before MoveSecondWeaponToFirst runs: an item just taken off place 2 is no longer equipped
  // and so is not found there again.
  item->nWHERE = ITEM_WHERE_GRID;
  gInventory::SendItemMove(item, nullptr);
  PlayItemSound(item->nKind);
  if (IsOneHanded(item->nKind)) {
    // A one-handed item in the grid points to place 1 again, whichever hand it came from.
    item->nSlotType = 1;
    MoveSecondWeaponToFirst();
  }
}

void gUIWinInven::MoveSecondWeaponToFirst() {
  gPlayerItem* second = EquippedAt(2);
  if (!second || second->nNeedClass != 1 || second->nKind != 16) return;
  second->nSlotType = 1;
  gInventory::SendItemMove(second, nullptr);
}

// ---- Requirements and use ----

int gUIWinInven::CheckRequirements(const gPlayerItem& item) { return gInventoryRules::CheckRequirements(item); }

int gUIWinInven::UseItem(gPlayerItem* item) {
  // Only an item lying in the grid can be used, not one on the pointer or equipped.
  if (!item || item->nWHERE != ITEM_WHERE_GRID) return 0;
  const int kind = item->nKind;
  if (kind == 5) {
    gCharInst* own = Player().GetCharInst();
    if (own && gCharInstAct(own).IsInTown()) {
      PlaySound("ui_error.ssx");
      gUtil::SystemMessage(0, "안전지대에서 귀환 스크롤 사용불가");
      // The refusal counts as handled, and no request is sent.
      return 1;
    }
    PlayItemSound(kind);
  } else if (kind >= 2 && kind <= 4) {
    PlaySound("ui_use_potion.ssx");
    gServerPost::GetInstance().FlushNpcAttacks();
  } else if (kind == 27) {
    PlayItemSound(kind);
  } else {
    // Not a usable kind: 0 lets EquipFromGrid go on and try to equip it.
    return 0;
  }
  // Only the request goes out; the record's count is not lowered here.
  const auto body = gGameMsg::BuildItemHandleAsk(item->dwItemHandle);
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_useitem_ask, static_cast<int>(body.size()), body.data());
  return 1;
}
