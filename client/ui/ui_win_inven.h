#pragma once
// The inventory window. Home: only what the mouse needs so far.

#include "client/ui/ui_win.h"

class gPlayerItem;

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

  // The record on the pointer, or null; an entry of the player's item list.
  gPlayerItem* m_heldItem = nullptr;
};
