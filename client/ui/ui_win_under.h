#pragma once
// The bottom bar: seven buttons that toggle the game windows, three potion
// slots (kinds 2, 3 and 4 with their totals) and eight quick slots for
// skills (F1 to F8), one of them the selected skill that the player casts.
// A skill enters a quick slot only by the server's slot reply; the bar sends
// the slot requests. The slots live with the main player's records
// (gBarSlots); the registered bar shows them, from empty, and empties them
// when it goes; another bar keeps slots of its own.

#include <array>
#include <cstdint>
#include <string>

#include "client/character/bar_slots.h"
#include "client/core/util.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gCharSkill;
struct gPlayerItem;
struct gSkillRecord;

class gUIWinUnder : public gUIWin, public gUIWinOfKind<gUIWinUnder> {
 public:
  static constexpr int kPotionSlots = gBarSlots::kPotionSlots;
  static constexpr int kSkillSlots = gBarSlots::kSkillSlots;

  // Registers itself as the one bottom bar.
  gUIWinUnder();
  ~gUIWinUnder() override;

  // The base creation, the seven window buttons of "ui/main", and the top
  // 20 units of the skin let the mouse through. Returns 1.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // Forgets the hovered potion; while shown the skin and buttons, the
  // potion slots and the quick slots with their tooltips.
  void Draw() override;
  // Empties the quick slots, the selection and the potion slots.
  void Reset() override;
  // Within the bar: the base release, then the window of the button under
  // the point is toggled.
  void OnLButtonUp(WPARAM flags, int x, int y) override;
  // A press on a quick slot: puts the skill window's held skill there (137),
  // or selects the slot's skill (143).
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // The hovered potion is used; else the skill of the quick slot under the
  // point is taken out (139).
  void OnRButtonDown(WPARAM flags, int x, int y) override;

  // Asks for the first empty quick slot for the record, else for the
  // selected skill's slot; 1 when 137 was sent. A record already in a slot
  // changes nothing; a full bar without selection plays the error sound.
  int AddSkill(const gSkillRecord* skill);
  // 1 when a quick slot holds exactly this record.
  int HasSkill(const gSkillRecord* skill) const;
  // The skill table entry of a skill id, or null.
  static gCharSkill* FindSkill(int skillId);

  // The quick slot under a point: the press rectangles for the mouse, the
  // drawing rectangles for drawing and the tooltip; -1 for none.
  static int SkillSlotAt(float x, float y);
  static gUtil::RectF SkillSlotRect(int slot);       // drawing
  static gUtil::RectF SkillSlotPressRect(int slot);  // mouse presses
  static gUtil::RectF PotionSlotRect(int slot);

 private:
  // Declared before the slot names below, which bind to one of the two.
  gBarSlots m_ownSlots;
  gBarSlots& m_slots;

 public:
  // The skill of the selected quick slot, or null; a record of the main
  // player's skills, not owned.
  const gSkillRecord*& m_selectedSkill = m_slots.selectedSkill;
  // The skills of the quick slots F1 to F8, null when empty; not owned.
  std::array<const gSkillRecord*, kSkillSlots>& m_quickSlots = m_slots.quickSlots;
  // The potion records of kinds 2, 3 and 4 and the totals of those kinds;
  // set by the main player's potion refresh, not owned.
  std::array<gPlayerItem*, kPotionSlots>& m_potionItems = m_slots.potionItems;
  std::array<std::uint32_t, kPotionSlots>& m_potionTotals = m_slots.potionTotals;
  // The potion under the mouse in the last frame drawn.
  gPlayerItem* m_hoveredPotion = nullptr;

 private:
  void DrawHotKeys();
  void DrawSkillSlots();
  void SendSlotAsk(std::uint16_t id, const gSkillRecord& skill, int slot) const;
};

template <>
gUIWinOfKind<gUIWinUnder>* gUIWinOfKind<gUIWinUnder>::s_first;
