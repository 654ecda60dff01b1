#pragma once
// The rules of the player's items that do not depend on a window: whether
// the main player may equip or use an item.

struct gPlayerItem;

class gInventoryRules {
 public:
  // 1 when the main player meets the item's class, stat and level needs, a
  // grade-13 item bears the own character's handle, and an archer's bow or
  // crossbow allows the ammunition's kind; else 0.
  static int CheckRequirements(const gPlayerItem& item);
};
