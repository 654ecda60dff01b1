#pragma once
// The inventory window: the equipment places, the 8 x 10 grid of carried
// items and the gold. The player picks items up with the mouse, carries
// one on the pointer, puts it into the grid, merges stacks, equips and
// unequips, uses potions and scrolls and drops items on the ground; every
// item is drawn as its turning model. The window changes the main player's
// item records at once and reports each change to the game server.
//
// The item it carries is the one on the pointer (gUIHeld). It also keeps
// the item operations the trade, bank and vendor windows share: model and
// count drawing, sounds, the requirement check and the use of an item.
// The grid's free cells and dropped items are gInventory's.
//
// Positions are in the 800 x 600 layout with y downward; the window's
// offset is not added to them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/core/util.h"
#include "client/session/inventory.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gCharItem;
class gCharItemModel;
struct gPlayerItem;

class gUIWinInven : public gUIWin, public gUIWinOfKind<gUIWinInven> {
 public:
  // The grid and its cells.
  static constexpr int kColumns = gInventory::kColumns, kRows = gInventory::kRows;
  static constexpr float kGridLeft = 620, kGridTop = 275, kCellW = 20, kCellH = 20.1f;
  // Equipment places 1 to 12 (0: none).
  static constexpr int kPlaceCount = 13;

  // Registers itself as the one inventory window and starts hidden, as after Create.
  gUIWinInven();
  // The press point and the held item's spin as at load.
  static void ResetForTest();

  // ---- Window operations ----
  // The base creation, then the close button at (778, 3).
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  void Draw() override;
  // Nothing is on the pointer any more (no request).
  void Reset() override;
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  void OnLButtonUp(WPARAM flags, int x, int y) override;
  int OnMouseMove(WPARAM flags, int x, int y) override;
  void OnRButtonDown(WPARAM flags, int x, int y) override;

  // ---- What the other windows share ----
  // The template's model at the current transform (the item may be null).
  static void DrawItemModel(const gPlayerItem* item, const gCharItem* tmpl, const gCharItemModel* model);
  // The stack count of a potion or return scroll at `at`, or at the item's origin.
  static void DrawCount(const gPlayerItem& item, const gCharItem* tmpl, const gUtil::Point2* at);
  // The shade under an item drawn in a grid: the additive quad over its
  // cells from the rectangle's corner, grey under the pointer, else blue
  // when the player may use it and red when not.
  static void DrawCellQuad(const gPlayerItem& item, const gUtil::RectF& rect, bool hovered);
  static void PlayItemSound(int kind);
  // Plays an interface sound once (only while sound effects are on).
  static void PlaySound(const char* file);
  // The held item's place follows the place under the mouse (hands, rings).
  void RetargetHeldPlace();
  // 1 when the main player may equip or use the item (gInventoryRules).
  static int CheckRequirements(const gPlayerItem& item);
  // While an item is held and the trade window is hidden: the record is
  // dropped (gInventory::Drop) and leaves the pointer; 1. Otherwise 0.
  int DropHeldItem(WPARAM flags, int x, int y);
  // Potions, the return scroll and skill scrolls of the grid: 178; 1 when
  // the item is of a usable kind and was handled.
  int UseItem(gPlayerItem* item);
  // The held item at the pointer, after every window; 1 when drawn.
  int DrawHeldItem();

  // ---- Geometry and searches (the grid tests) ----
  // The rectangle of a place 1 to 12 (3 shares place 1's); null for others.
  static const gUtil::RectF* PlaceRect(int place);
  // The first place whose rectangle holds the point (edges included), or -1.
  static int PlaceAt(float x, float y);
  // The rectangle an item covers in the grid.
  static gUtil::RectF GridRect(const gPlayerItem& item);
  using DropTarget = gInventory::DropTarget;
  // Only while an item is held: the block under the mouse, and the one item
  // under it if any (gInventory::FindDropTarget); false off the grid or
  // over two items.
  bool FindDropTarget(DropTarget* target) const;
  // The equipped item of a place, or null.
  static gPlayerItem* EquippedAt(int place);

  // The system pointer in client pixels at the last left press on the
  // window; (-1, -1) after a press that missed it.
  static int s_pressX, s_pressY;
  // Degrees, shared by every turning item.
  static float s_spinAngle;

 private:
  struct Hover;
  // Left press and release.
  void PickUp(float mx, float my);
  void DropIntoGrid(const DropTarget& target);
  void EquipHeld(float mx, float my);
  void PutBackForTrade();
  // Right press on a grid item, and on an equipped one.
  void EquipFromGrid(gPlayerItem* item);
  void UnequipToGrid(float mx, float my);
  // The occupant takes the new item's cell, or a free one; 0 when it fits nowhere.
  int SwapEquip(gPlayerItem* occupant, gPlayerItem* item);
  // A second kind-16 weapon of class 1 in place 2 moves to place 1.
  void MoveSecondWeaponToFirst();
  void Hold(gPlayerItem* item);
  // Drawing a frame.
  void DrawItems(std::vector<gPlayerItem*>& hovered);
  void DrawOutline() const;
  void DrawGold() const;
  void DrawTooltips(const std::vector<gPlayerItem*>& hovered) const;
  bool IsHovered(const gPlayerItem& item, int placeUnder, const DropTarget* target) const;
};

template <>
gUIWinOfKind<gUIWinInven>* gUIWinOfKind<gUIWinInven>::s_first;
