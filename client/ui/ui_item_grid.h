#pragma once
// An item grid of the trade and bank windows: the player's items of one
// place (and one bank page) laid out on cells 20 wide and 20.1 high from an
// origin, with the drop-cell search for the item on the pointer, the
// items under a point and under the pointer, the pointer's jump to a cell,
// and the drawing of the grid's items as the inventory draws them.

#include <cstdint>
#include <vector>

#include "client/core/util.h"

class gCharItem;
struct gPlayerItem;

class gUIItemGrid {
 public:
  static constexpr float kCellWidth = 20.0f, kCellHeight = 20.1f;

  // Which of the item's fields hold its cell in this grid.
  enum CellFields { CELL_TRADE, CELL_INVENTORY };

  // The result of a drop-cell search. On success the rectangle holds the
  // cells the held item would cover; `covered` is the one item under them
  // (or null), with its template.
  struct Drop {
    bool ok = false;
    gPlayerItem* covered = nullptr;
    const gCharItem* coveredTemplate = nullptr;
    int c0 = -1, r0 = -1, c1 = -1, r1 = -1;
  };

  std::uint8_t place = 0;
  int page = -1;  // the bank page the items must be on, -1 for any
  float ox = 0, oy = 0;
  int columns = 8, rows = 5;
  CellFields cells = CELL_TRADE;

  // The item's cell in this grid.
  int Column(const gPlayerItem& item) const;
  int Row(const gPlayerItem& item) const;
  void SetCell(gPlayerItem& item, int column, int row) const;
  // Whether the item is of this grid's place and page.
  bool Holds(const gPlayerItem& item) const;
  // The rectangle the item covers at its cell.
  gUtil::RectF Covered(const gPlayerItem& item) const;
  // The item's template when it has an interface model, else null.
  static const gCharItem* ModelTemplate(const gPlayerItem& item);

  // The first item of the grid with a model, not the held one, whose
  // rectangle holds the point (edges included), or null.
  gPlayerItem* ItemAtPoint(float x, float y) const;
  // The first item of the grid with a model whose rectangle holds the
  // pointer (edges excluded), or null.
  gPlayerItem* ItemUnderPointer() const;
  // Where the item on the pointer would go with the pointer over its
  // first cell; fails without a held item, outside the grid, or over two
  // or more different items.
  Drop FindDropCells() const;
  // Moves the pointer to the centre of a cell.
  void WarpToCell(int column, int row) const;

  // The grid's items as the inventory draws its own (cell shade, hover
  // turn by `angle`, model, count); the hovered items that are not held
  // are appended to `hovered`. `dropHover` counts an item as hovered while
  // another is held when the drop search finds it.
  void DrawItems(float& angle, bool dropHover, std::vector<gPlayerItem*>& hovered) const;
  // The yellow outline of the drop cells, while the window holds the pointer.
  void DrawDropOutline(bool pointerInWindow) const;
  // Tooltips of the hovered items of this grid, only while nothing is held:
  // each right of its rectangle at its middle.
  void DrawTooltips(const std::vector<gPlayerItem*>& hovered) const;
};
