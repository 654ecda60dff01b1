#pragma once
// The inventory window. Home: only what the mouse needs so far, and the
// item messages, which change nothing yet (the count message keeps its flag).

#include <cstddef>
#include <cstdint>

#include "client/core/util.h"
#include "client/ui/ui_win.h"

class gCharItem;
class gCharItemModel;
struct gPlayerItem;
class LoginSocket;

class gUIWinInven : public gUIWin {
 public:
  // Registers itself as the one inventory window and starts hidden, as after Create.
  gUIWinInven();
  ~gUIWinInven() override;
  // The registered window, or null when none exists.
  static gUIWinInven* GetInstance();

  // When an item hangs on the pointer and the trade window is not shown,
  // drops it on the ground and returns 1; otherwise 0.
  int DropHeldItem(WPARAM flags, int x, int y);
  // Whether the inventory window exists and an item hangs on its pointer.
  static bool HoldsItem();
  // The held item at the pointer, after every window; 1 when drawn (home:
  // items have no models yet, so never).
  int DrawHeldItem() { return 0; }

  // Uses a grid item of a usable kind; 1 when handled (home: never).
  int UseItem(gPlayerItem* item);

  // 164: a new item of the player (the window keeps its own copy).
  int OnInventoryCreateRep(const gPlayerItem& item, LoginSocket& connection);
  // 165: the item with the body's handle is gone.
  int OnInventoryDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);
  // 166 (got: flag 1) and 167 (used: flag 0): an item's new count.
  int OnItemCountRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection, int got);
  int m_lastCountFlag = -1;  // home: the flag of the last count message

  // The record on the pointer, or null; an entry of the player's item list.
  gPlayerItem* m_heldItem = nullptr;

  // ---- Home: the drawing that the bottom bar shares (nothing drawn yet) ----
  // The template's model at the current transform (the item may be null).
  static void DrawItemModel(const gPlayerItem* item, const gCharItem* tmpl, const gCharItemModel* model);
  // The stack count of a potion or return scroll at `at`, or at the item's origin.
  static void DrawCount(const gPlayerItem& item, const gCharItem* tmpl, const gUtil::Point2* at);
};
