#pragma once
// What the inventory window's sources share: the inclusive rectangle test,
// the record on the pointer, the inventory grid, an item's template and the
// IT_ kinds of a template's mesh that the window looks at.

#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"
#include "client/core/util.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"

namespace inven_rules {

enum : int { IT_HP = 17, IT_MP = 18, IT_SP = 19, IT_SCROLL_RE = 23 };

// The equipment area: presses in it equip or unequip, never search the grid.
inline constexpr gUtil::RectF kEquipArea = {612, 35, 792, 227};

inline gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }

// The record on the pointer, or null.
inline gPlayerItem* HeldItem() { return gUIHeld::GetInstance().Item(); }

// Edges included (the place, area and cell-centre tests).
inline bool Holds(const gUtil::RectF& r, float x, float y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

inline const gCharItem* TemplateOf(const gPlayerItem& item) {
  return gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX));
}

inline gInventory& Inventory() { return gSession::GetInstance().Inventory(); }
// A record of the grid, which the mouse finds (gInventory::IsGridItem).
inline bool IsGridItem(const gPlayerItem& item) { return Inventory().IsGridItem(item, HeldItem()); }

}  // namespace inven_rules
