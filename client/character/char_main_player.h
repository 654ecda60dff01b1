#pragma once
// The player's own state apart from the character in the world: the link
// to the own character, the status values the server reports, the items
// and skills the player owns with the bottom bar's slots that point at
// them, the look angle and, under the player's names, the world's view
// values (camera eye, start point, map header). It turns the upper body
// toward the pointer, rebuilds the equipment look from the equipped items,
// keeps the potion slots up to date and asks the server to move a dead
// player to town. It lives inside the character manager.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/character/bar_slots.h"
#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/character/skill_records.h"
#include "client/core/util.h"
#include "client/core/vector3.h"
#include "client/world/view.h"

class gCharInst;

class gCharMainPlayer {
 public:
  gCharMainPlayer() = default;
  virtual ~gCharMainPlayer() = default;
  gCharMainPlayer(const gCharMainPlayer&) = delete;
  gCharMainPlayer& operator=(const gCharMainPlayer&) = delete;
  // The one inside the character manager.
  static gCharMainPlayer& GetInstance();
  // The look-around timer as at load; the player itself is rebuilt with the
  // character manager.
  static void ResetForTest();

  // The link to the own character: setting it points the world's view and
  // the sound's distance check at the character's position (at nothing for
  // null).
  class OwnLink {
   public:
    OwnLink() = default;
    OwnLink(const OwnLink&) = delete;
    OwnLink& operator=(const OwnLink&) = delete;
    OwnLink& operator=(gCharInst* inst);
    operator gCharInst*() const { return m_inst; }

   private:
    gCharInst* m_inst = nullptr;
  };

  // The player's own character, or null before the world is entered.
  gCharInst* GetCharInst() const { return m_pCharInst; }
  void SetCharInst(gCharInst* inst) { m_pCharInst = inst; }
  // 1 when `inst` is the own character (null equals null).
  int IsMainPlayer(const gCharInst* inst) const { return inst == m_pCharInst ? 1 : 0; }

  // The player's base record (game message 125).
  using BaseRecord = std::array<std::uint8_t, 128>;
  // Copies the fields of the status block from the record; the guild name
  // up to its zero, at most 51 characters. A selected slot below 8 selects
  // the bottom bar's skill of that slot.
  void SetPlayerBase(const BaseRecord& record);
  // The tiles the terrain drawing and the ground pick look at: the view's
  // window around the own character's tile (gView::GetVisibleTileRect).
  void GetVisibleTileRect(gUtil::RectI& rect) const { gView::GetInstance().GetVisibleTileRect(rect); }
  // The look-at step while the own character stands, walks or runs: the
  // look angle follows the look point within 60 degrees, and a standing
  // character with a steady pointer for 0.1 s turns to face it.
  void UpdateTurn();
  // The pointer found the ground at `point`: it becomes the look point and
  // the look-at step runs.
  void TurnToward(const gVector3& point);

  // Appends an item to the player's items, which own it from then on.
  int AddItem(std::unique_ptr<gPlayerItem> item);
  // The removals first tell the windows that the record goes
  // (gPlayerEvents::ItemFreed).
  // Removes and frees the record; 0 when it is not in the list.
  int RemoveItem(const gPlayerItem* item);
  // Removes the first record of the handle and hands it to the caller
  // (null when none matches).
  std::unique_ptr<gPlayerItem> RemoveItemByUID(std::uint32_t handle);
  gPlayerItem* FindItemByUID(std::uint32_t handle) const;
  // The records of the kind at the place, by inventory cell (row, then
  // column); the count.
  int CollectItems(int kind, int place, std::vector<gPlayerItem*>& out) const;
  gPlayerItem* FirstItemOfKind(int kind, int place) const;
  // For potions and return scrolls (kinds 2 to 5): the first grid stack of
  // the index that stays below 6 with the count added; else null.
  gPlayerItem* FindStackableItem(int kind, std::uint32_t itemIndex, int countToAdd) const;
  // Uses the last item of that kind (2, 3 or 4) through the inventory.
  void UseItemOfKind(int kind);
  // While the bar shows the slots: each the last potion of its kind in the
  // grid and the kind's total.
  void RefreshPotionSlots();
  // Frees every item and skill record; the quick slots and the selection
  // let go of the skills.
  void ClearItems();
  // Rebuilds the own character's attachments from the equipped items.
  int SyncInstItem();
  // Once 3,000 ms have passed since the own character died, the request
  // to return (103), at most once per 3,000 ms; 1 when it was sent.
  int RequestMoveZone();
  // The chat's return: the own character stands on the map's start point at
  // its ground height, and the map's near objects are culled anew around it
  // (the camera follows: the next frame looks at the start point).
  void ReturnToStart();
  // The own character stands where it is (a site opened as it reached the keeper).
  void StandAtKeeper();

  OwnLink m_pCharInst;
  float m_lookAngle = 0;  // radians within +-1.047192; the renderer turns the head by it
  // The view's, set by the map load: where the player starts and the map
  // file's two header words.
  gVector3& m_startPos = gView::GetInstance().m_startPos;
  std::uint32_t& m_mapHeaderWord1 = gView::GetInstance().m_mapHeaderWord1;
  std::uint32_t& m_mapHeaderWord2 = gView::GetInstance().m_mapHeaderWord2;
  std::int32_t m_runMode = 0;  // the remembered run flag, copied into the own character at world entry
  // gTargetHandle: the server handle of the character last clicked for an
  // attack, which the own swing strikes; 0 when none.
  std::uint32_t m_targetHandle = 0;

  // The status block.
  std::uint32_t m_handle = 0;
  std::uint8_t m_class = 0;  // 1 warrior, 2 mage, 3 archer, 4 cleric
  std::uint16_t m_str = 0;
  std::uint16_t m_attackMin = 0;
  std::uint16_t m_attackMax = 0;
  std::uint16_t m_value151_6 = 0;
  std::uint16_t m_dex = 0;
  std::uint16_t m_value151_10 = 0;
  std::int16_t m_value151_12 = 0;
  std::uint16_t m_int = 0;
  std::uint16_t m_value151_16 = 0;
  std::uint16_t m_luck = 0;
  std::uint16_t m_value151_20 = 0;
  std::uint16_t m_value151_22 = 0;
  std::uint16_t m_value151_24 = 0;
  std::uint16_t m_value151_26 = 0;
  std::uint32_t m_level = 0;
  std::uint32_t m_expLevelStart = 0;
  std::uint32_t m_exp = 0;
  std::uint32_t m_expNext = 0;
  std::uint32_t m_valueBase32 = 0;
  std::uint32_t m_hp = 0;
  std::uint32_t m_mp = 0;
  std::uint32_t m_maxHp = 0;
  std::uint32_t m_maxMp = 0;
  std::uint32_t m_valueBase44 = 0;
  std::uint32_t m_statPoints = 0;
  std::uint16_t m_valueBase52 = 0;
  std::uint16_t m_valueBase54 = 0;
  std::uint32_t m_valueBase56 = 0;
  std::uint32_t m_valueBase60 = 0;
  char Guild[52] = {};
  std::uint32_t m_gold = 0;
  std::uint32_t m_valueBase120 = 0;
  std::uint8_t m_selectedSkillSlot = 0;
  std::uint8_t m_gameMaster = 0;
  std::uint8_t m_chatBan = 0;  // nonzero: the chat line refuses to send
  std::string m_name;          // the character name, written when the game connection connects

  std::vector<std::unique_ptr<gPlayerItem>> m_items;  // in the order received
  gSkillRecords m_skills;                             // filled by the skill messages
  gBarSlots m_barSlots;                               // point into the two lists

 private:
  std::uint32_t m_lastMoveZoneAsk = 0;
  std::uint32_t m_moveZoneDeath = 0;  // the death time of the last request
  bool m_moveZoneAsked = false;
};
