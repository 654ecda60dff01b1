#pragma once
// The player's inventory grid below the windows: the 8 x 10 cells of the
// carried items, the free-cell search, the items dropped on the ground and
// waiting for the server's deletion, the requests that move the player's
// item records with the rule of stacks they follow, and the server's item
// replies (164 to 167).
//
// A record on the pointer is in no cell, whatever its place says: the
// searches take it as `held` and leave it out.

#include <cstddef>
#include <cstdint>
#include <vector>

class gCharItem;
class gCharItemModel;
struct gGroundItemRecord;
struct gPlayerItem;

class gInventory {
 public:
  static constexpr int kColumns = 8, kRows = 10;

  // The template's interface model when it has mesh data, else null: an
  // item is drawn, and takes cells, only with one.
  static const gCharItemModel* ModelOf(const gCharItem* tmpl);
  // The skill levels that the equipped items add: the sum of their
  // all-skills bonus, the same for every skill.
  static int ItemSkillBonus();

  // A record of the grid: in the grid, not `held`, not dropped, and drawn
  // (its template has a model with mesh data).
  bool IsGridItem(const gPlayerItem& item, const gPlayerItem* held) const;
  // Whether no grid record other than `except` takes a cell of the block.
  bool BlockFree(int column, int row, int w, int h, const gPlayerItem* except, const gPlayerItem* held) const;
  // The first free block of w x h cells, rows first; 1 and its cell, or 0.
  int FindFreeCell(int w, int h, const gPlayerItem* held, int* column, int* row) const;
  // Writes the first free cell for the item into its nX, nY; 1, or 0.
  int PlaceInFreeCell(gPlayerItem* item, const gPlayerItem* held) const;
  // Where the held record would go down: the block of its size from a
  // cell, and the one grid item under it if any.
  struct DropTarget {
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    gPlayerItem* item = nullptr;
  };
  // The block of the held record from the cell (column, row); false
  // without a held record of some size, off the grid, or over two items.
  bool FindDropTarget(int column, int row, const gPlayerItem* held, DropTarget* target) const;

  // The own character reached a ground item to pick up (119): onto a stack
  // that takes its count, into the first free block of its size (leaving
  // out `held`), money anywhere, else the line that there is no room.
  void PickUp(const gGroundItemRecord& record, const gPlayerItem* held) const;

  // 176 for the record, which goes back to the grid's place and waits
  // there, in no cell and not drawn, until the server deletes it.
  void Drop(gPlayerItem& item);
  bool IsDropped(const gPlayerItem& item) const;
  // Before a record is freed: it leaves the dropped items.
  void Forget(const gPlayerItem& item);

  // One 162 for the item as its fields stand, then one for the second
  // item; null items are skipped. Returns 1.
  static int SendItemMove(const gPlayerItem* item, const gPlayerItem* second);
  // Whether `held` merges into the stack `onto`: potions and return scrolls
  // (kinds 2 to 5) of one kind and index, below six together.
  static bool Stackable(const gPlayerItem& held, const gPlayerItem& onto);
  // 168: `held` merges into the stack `onto` at its cell.
  static void SendStackMerge(const gPlayerItem& onto, const gPlayerItem& held);

  // ---- The server's replies; each returns 1 ----
  // 164: a new item of the player (a copy is kept), its line and sound.
  static int OnInventoryCreateRep(const gPlayerItem& item);
  // 165: the item with the body's handle is gone.
  static int OnInventoryDeleteRep(const std::uint8_t* body, std::size_t length);
  // 166 (got, with the kind's sound) and 167 (used): an item's new count
  // and price, and its line.
  static int OnItemGetRep(const std::uint8_t* body, std::size_t length);
  static int OnItemUseRep(const std::uint8_t* body, std::size_t length);

 private:
  // 166 and 167: the new count and price; the kind's sound only for an item got.
  static int OnItemCountRep(const std::uint8_t* body, std::size_t length, bool got);

  // Dropped on the ground, waiting for the server's deletion; not owned.
  std::vector<const gPlayerItem*> m_dropped;
};
