#pragma once
// The player's inventory grid below the windows: the requests that move
// the player's item records and the rule of stacks they follow.

#include <cstdint>

struct gPlayerItem;

class gInventory {
 public:
  // One 162 for the item as its fields stand, then one for the second
  // item; null items are skipped. Returns 1.
  static int SendItemMove(const gPlayerItem* item, const gPlayerItem* second);
  // Whether `held` merges into the stack `onto`: potions and return scrolls
  // (kinds 2 to 5) of one kind and index, below six together.
  static bool Stackable(const gPlayerItem& held, const gPlayerItem& onto);
  // 168: `held` merges into the stack `onto` at its cell.
  static void SendStackMerge(const gPlayerItem& onto, const gPlayerItem& held);
};
