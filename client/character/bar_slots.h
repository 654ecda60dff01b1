#pragma once
// The bottom bar's slots, kept with the player's records they point at: the
// eight quick slots (F1 to F8) with the selected skill, and the three potion
// slots (kinds 2, 3 and 4) with the totals of those kinds. No slot owns its
// record. The one bottom bar shows them while it exists (`shown`); without
// a bar they stay empty and character leaves them alone.

#include <array>
#include <cstdint>

struct gPlayerItem;
struct gSkillRecord;

struct gBarSlots {
  static constexpr int kSkillSlots = 8;
  static constexpr int kPotionSlots = 3;

  // Empties every slot and the selection; `shown` stays.
  void Clear() {
    quickSlots.fill(nullptr);
    selectedSkill = nullptr;
    potionItems.fill(nullptr);
    potionTotals.fill(0);
  }

  std::array<const gSkillRecord*, kSkillSlots> quickSlots{};
  const gSkillRecord* selectedSkill = nullptr;  // the skill the player casts
  std::array<gPlayerItem*, kPotionSlots> potionItems{};
  std::array<std::uint32_t, kPotionSlots> potionTotals{};
  bool shown = false;
};
