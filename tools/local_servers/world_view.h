#pragma once
// What one player in the world sees of the sample world and how it
// changes: the other players, the monsters and townspeople and the items on
// the ground with their places; the square of cells around the player that
// is the visible area; a passer-by's arrival and leaving, a warrior taking
// up another weapon and an item falling to the ground.

#include <cstdint>
#include <vector>

#include "tools/local_servers/sample_world.h"

namespace local_servers {

class WorldView {
 public:
  using Body = sample_world::Body;
  static constexpr int kCellTiles = 10;  // 1,000 world units a side
  struct Cell {
    int x = 0, z = 0;
    bool operator==(const Cell&) const = default;
  };
  // An inclusive rectangle of tiles, as 109 carries it.
  struct TileRect {
    std::uint16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Holds(std::uint16_t x, std::uint16_t z) const;
  };

  static Cell CellOf(std::uint16_t x, std::uint16_t z);
  // The cell and the eight around it, inside the map.
  static TileRect AreaAround(Cell cell);
  // The smallest rectangle that holds both.
  static TileRect Spanning(const TileRect& a, const TileRect& b);
  static Body RectBody(const TileRect& rect);

  // The sample world's others, monsters and ground items.
  WorldView();

  // The records standing inside the area.
  std::vector<Body> PlayersIn(const TileRect& area) const;
  std::vector<Body> NpcsIn(const TileRect& area) const;
  std::vector<Body> ItemsIn(const TileRect& area) const;

  // 123: the passer-by appears at x, z; its record.
  Body Arrive(std::uint16_t x, std::uint16_t z);
  // 129: the one-sword warrior takes up a two-hand sword; its record.
  Body Reequip();
  // 124: the passer-by goes; its handle.
  Body Leave();
  // 171: an item falls at x, z; its ground-item record.
  Body Drop(std::uint16_t x, std::uint16_t z);

  static constexpr std::uint32_t kPasserBy = 2101, kReequipped = 2004, kDropped = 6101;

 private:
  std::vector<Body> players_, npcs_, items_;
};

}  // namespace local_servers
