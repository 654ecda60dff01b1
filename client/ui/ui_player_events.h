#pragma once
// The game windows' side of the player events: each event reaches the
// window it concerns when that window exists, and the questions are
// answered from the inventory and party windows.

#include "client/character/player_events.h"

class gUIPlayerEvents final : public gPlayerEvents {
 public:
  static gUIPlayerEvents& GetInstance();

  // Every window lets go of the record (gUIWinInven::ForgetItem).
  void ItemFreed(const gPlayerItem& item) override;
  // The skill window lets go of its held skill.
  void SkillFreed(const gSkillRecord& skill) override;
  // The inventory uses the item.
  void ItemUsed(gPlayerItem& item) override;
  // The inventory plays the coin sound.
  void GoldChanged() override;
  // The window opens for the keeper unless it is shown already.
  bool VendorReached(const gCharInst& keeper) override;
  bool BankerReached(const gCharInst& keeper) override;

  bool HasInventory() const override;
  int FindFreeCell(int w, int h, int* column, int* row) const override;
  // The first filled row of the handle while there is a party.
  std::string PartyMemberName(std::int32_t handle) const override;
};
