#pragma once
// What character tells the game windows about the player, and the little it
// asks them. ui registers its listener once, at start-up; without one every
// event does nothing and every question is answered as if no game window
// existed.

#include <cstdint>
#include <string>

class gCharInst;
struct gPlayerItem;
struct gSkillRecord;

class gPlayerEvents {
 public:
  virtual ~gPlayerEvents() = default;
  // The registered listener, else one that does nothing.
  static gPlayerEvents& Get();
  // Null goes back to none.
  static void SetListener(gPlayerEvents* listener);

  // ---- Events ----
  // The record is about to be freed: no window may point at it after this.
  virtual void ItemFreed(const gPlayerItem&) {}
  virtual void SkillFreed(const gSkillRecord&) {}
  // The player uses a potion or a scroll of the grid (by its key).
  virtual void ItemUsed(gPlayerItem&) {}
  // The server changed the player's gold.
  virtual void GoldChanged() {}
  // The own character reached a vendor or a banker; true when the site's
  // window opened for the keeper (the character then stands).
  virtual bool VendorReached(const gCharInst&) { return false; }
  virtual bool BankerReached(const gCharInst&) { return false; }

  // ---- Questions ----
  // Whether an inventory window exists (the items the player may use are
  // checked only with one).
  virtual bool HasInventory() const { return false; }
  // The inventory window's first free block of w x h grid cells, rows
  // first: 1 and its cell, else 0 (also without the window).
  virtual int FindFreeCell(int /*w*/, int /*h*/, int* /*column*/, int* /*row*/) const { return 0; }
};
