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
  // Copies the record into the status block, with the gold and the bank money.
  void SetPlayerBase(const BaseRecord& record);
  // Appends an item to the player's items, which own it from then on.
  void AddItem(std::unique_ptr<gPlayerItem> item);
  void ClearItems() { m_items.clear(); }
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

  // ---- Items and status that the item windows use ----
  // The first record with that handle, or null.
  gPlayerItem* FindItemByUID(std::uint32_t handle) const;
  // Removes the first record with that handle from the list, once no window
  // points at it any more, frees it and refreshes the potion slots; 1 when found.
  int RemoveItemByUID(std::uint32_t handle);
  // Rebuilds the own character's look from the equipped items; returns 1.
  int SyncInstItem();

  // From the base record (and later from the status messages).
  std::uint32_t m_gold = 0;

  // ---- Home for the trade, bank and vendor windows ----
  std::uint32_t m_bankMoney = 0;  // base record 120; message 155
  // The same for this very record; 0 when it is not in the list.
  int RemoveItem(const gPlayerItem* item);
  // Empties `out`, then appends every record of that kind and place ordered
  // by cell (row first, then column); returns the count.
  int CollectItems(int kind, int place, std::vector<gPlayerItem*>& out) const;
  // Kinds 2 to 5 only: the first grid stack of that kind and item index
  // whose count plus `count` stays below 6, else null.
  gPlayerItem* FindStackableItem(int kind, std::uint32_t itemIndex, int count) const;
};
