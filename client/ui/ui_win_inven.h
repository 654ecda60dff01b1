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
  // The grid and its cells.
  static constexpr int kColumns = 8, kRows = 10;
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

  // ---- Home: the shared item operations that the trade, bank and vendor
  // windows call, until the inventory window's own change builds them.
  const gCharItem* m_heldTemplate = nullptr;  // the held item's template; both null or both set
  // Clears every window's pointer to the record before it is freed.
  static void ForgetItem(const gPlayerItem* item);
  // The template's model at the current transform (the item may be null).
  static void DrawItemModel(const gPlayerItem* item, const gCharItem* tmpl, const gCharItemModel* model);
  // The stack count at `at`, or at the item's origin (home: nothing).
  static void DrawCount(const gPlayerItem&, const gCharItem*, const gUtil::Point2*) {}
  // The additive quad over the item's cells, in the current colour.
  static void DrawCellQuad(const gPlayerItem& item);
  static void PlayItemSound(int kind);
  // Plays an interface sound once (only while sound effects are on).
  static void PlaySound(const char* file);
  // The first free block of w x h cells, rows first; 1 and its cell, or 0.
  int FindFreeCell(int w, int h, int* column, int* row) const;
  // One 162 for the item, then one for the second item; 1.
  static int SendItemMove(const gPlayerItem* item, const gPlayerItem* second);
  // The held item's place follows the place under the mouse (home: nothing).
  void RetargetHeldPlace() {}
  // 1 when the main player may equip or use the item (home: always).
  static int CheckRequirements(const gPlayerItem&) { return 1; }
};
