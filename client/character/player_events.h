#pragma once
// What character tells the game windows about the player. ui registers its
// listener once, at start-up; without one every event does nothing, so
// character runs alone in its tests.

class gCharInst;
struct gGroundItemRecord;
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
  // The own character reached a vendor or a banker: the site opens for the
  // keeper unless it is open already (the own character then stands).
  virtual void VendorReached(const gCharInst&) {}
  virtual void BankerReached(const gCharInst&) {}
  // The own character reached the ground item it walked up to (its record
  // as received): the inventory picks it up.
  virtual void GroundItemReached(const gGroundItemRecord&) {}
};
