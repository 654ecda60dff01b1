#pragma once
// The player's own state. Home: only the own-character link and the status
// values that the server message hub and the delayed events write, the
// start, camera eye and header words that the map load sets, the base
// record, items and run mode of the world entry, and the return request;
// the potion slots and the use of items are not built yet.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/core/util.h"
#include "client/core/vector3.h"

class gCharInst;

class gCharMainPlayer {
 public:
  virtual ~gCharMainPlayer() = default;
  static gCharMainPlayer& GetInstance();

  // The player's own character, or null before the world is entered.
  gCharInst* GetCharInst() const { return m_pCharInst; }
  void SetCharInst(gCharInst* inst) { m_pCharInst = inst; }

  gCharInst* m_pCharInst = nullptr;

  std::uint32_t m_hp = 0;
  std::uint32_t m_mp = 0;
  std::uint32_t m_maxHp = 0;
  std::uint32_t m_maxMp = 0;
  std::uint8_t m_chatBan = 0;  // nonzero: the chat line refuses to send
  std::string m_name;          // the character name, written when the game connection connects
  // Set by the map load: where the player starts, the camera eye (the
  // renderer's camera rewrites it) and the map file's two header words.
  gVector3 m_startPos;
  gVector3 m_cameraEye;
  std::uint32_t m_mapHeaderWord1 = 0;
  std::uint32_t m_mapHeaderWord2 = 0;

  // The player's base record (game message 125).
  using BaseRecord = std::array<std::uint8_t, 128>;
  // Copies the record and the status values it carries.
  void SetPlayerBase(const BaseRecord& record);
  // Appends an item to the player's items, which own it from then on.
  void AddItem(std::unique_ptr<gPlayerItem> item);
  // Frees every item and skill record (the skill window lets go of a held one first).
  void ClearItems();
  // Uses the last item of that kind (2, 3 or 4).
  void UseItemOfKind(int kind);
  void RefreshPotionSlots();
  // Once 3,000 ms have passed since the own character died: the request to
  // return (103) on every call.
  void RequestMoveZone();
  // The tiles the terrain drawing and the ground pick look at: columns
  // px - 14 .. px + 22 (left .. right) and rows pz - 22 .. pz + 14 (top ..
  // bottom) around the own character's tile, each clamped to the grid.
  void GetVisibleTileRect(gUtil::RectI& rect) const;
  // While the own character stands, walks or runs, turns it toward its
  // facing point (the ground pick's).
  void UpdateTurn();

  BaseRecord m_base{};
  std::vector<std::unique_ptr<gPlayerItem>> m_items;
  std::int32_t m_runMode = 0;  // the remembered run flag, copied into the own character at world entry

  // ---- Home: the status values and skills that the game windows read ----
  // (the base record fills them; the change messages' handlers come later)
  std::uint8_t m_class = 0;  // 1 warrior, 2 mage, 3 archer, 4 cleric
  std::uint16_t m_strength = 0, m_dexterity = 0, m_intelligence = 0, m_luck = 0;
  std::uint16_t m_attackMin = 0, m_attackMax = 0;  // 151 at 2 and 4
  std::uint16_t m_value151_6 = 0, m_value151_10 = 0, m_value151_16 = 0;
  std::int16_t m_value151_12 = 0;
  std::uint16_t m_value151_20 = 0, m_value151_22 = 0, m_value151_24 = 0, m_value151_26 = 0;
  std::uint32_t m_level = 0;
  std::uint32_t m_expLevelStart = 0, m_exp = 0, m_expNextLevel = 0;
  std::uint32_t m_skillPoints = 0;  // base record 44: unspent skill points
  std::uint32_t m_statPoints = 0;   // base record 48
  // The player's skill records, in the order received; owned.
  std::vector<std::unique_ptr<gSkillRecord>> m_skills;
};
