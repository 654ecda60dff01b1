/*
 * Keeps one player's own copy of the sample world's records and picks out those standing in a
 * rectangle of tiles. A world position goes through CellOf and AreaAround to become the rectangle
 * that PlayersIn, NpcsIn and ItemsIn take. Arrive, Reequip, Leave and Drop change the copy and
 * return the matching message body, so later queries agree with what was returned.
 */
#include "tools/local_servers/world_view.h"

#include <algorithm>

#include "client/net/protocol.h"

namespace local_servers {
namespace {

namespace world = sample_world;

constexpr int kTileUnits = 100;
constexpr int kLastTile = world::kMapSize / kTileUnits - 1;
constexpr std::size_t kRightWeapon = 34;

std::uint32_t HandleOf(const WorldView::Body& record) { return gBodyReader(record.data(), record.size()).U32(0); }

std::vector<WorldView::Body> Inside(const std::vector<WorldView::Body>& records, const WorldView::TileRect& area) {
  std::vector<WorldView::Body> out;
  for (const WorldView::Body& r : records)
    if (area.Holds(world::RecordX(r), world::RecordZ(r))) out.push_back(r);
  return out;
}

// Clamping to tiles 0 to 47 cuts areas off at the map's edge and keeps a negative tile from
// wrapping in the unsigned type.
std::uint16_t Tile(int tile) { return static_cast<std::uint16_t>(std::clamp(tile, 0, kLastTile)); }

}  // namespace

// Whole tiles are compared: with x1 = 19, x = 1999 is still inside and 2000 is not.
bool WorldView::TileRect::Holds(std::uint16_t x, std::uint16_t z) const {
  const int tx = x / kTileUnits, tz = z / kTileUnits;
  return x0 <= tx && tx <= x1 && z0 <= tz && tz <= z1;
}

WorldView::Cell WorldView::CellOf(std::uint16_t x, std::uint16_t z) {
  return {x / kTileUnits / kCellTiles, z / kTileUnits / kCellTiles};
}

// Both ends are inclusive, hence the - 1: cell 1 spans tiles 0 to 29, while cell 0 spans 0 to 19
// because its -10 is clamped.
WorldView::TileRect WorldView::AreaAround(Cell cell) {
  return {Tile((cell.x - 1) * kCellTiles), Tile((cell.z - 1) * kCellTiles), Tile((cell.x + 2) * kCellTiles - 1),
          Tile((cell.z + 2) * kCellTiles - 1)};
}

WorldView::TileRect WorldView::Spanning(const TileRect& a, const TileRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.z0, b.z0), std::max(a.x1, b.x1), std::max(a.z1, b.z1)};
}

WorldView::Body WorldView::RectBody(const TileRect& rect) {
  Body b(8, 0);
  gBodyWriter w(b.data(), b.size());
  w.U16(0, rect.x0);
  w.U16(2, rect.z0);
  w.U16(4, rect.x1);
  w.U16(6, rect.z1);
  return b;
}

WorldView::WorldView() : players_(world::OtherPlayers()), npcs_(world::Npcs()), items_(world::GroundItems()) {}

std::vector<WorldView::Body> WorldView::PlayersIn(const TileRect& area) const { return Inside(players_, area); }
std::vector<WorldView::Body> WorldView::NpcsIn(const TileRect& area) const { return Inside(npcs_, area); }
std::vector<WorldView::Body> WorldView::ItemsIn(const TileRect& area) const { return Inside(items_, area); }

WorldView::Body WorldView::Arrive(std::uint16_t x, std::uint16_t z) {
  // Removing the old record first keeps the handle unique, so a second arrival moves the
  // passer-by.
  std::erase_if(players_, [](const Body& r) { return HandleOf(r) == kPasserBy; });
  players_.push_back(world::PlayerRecord(kPasserBy, "방랑자", 1, x, z, world::StarterEquipment(1)));
  return players_.back();
}

// Patches the stored record in place, so PlayersIn gives the new weapon from then on; the body is
// empty when no player has the handle.
WorldView::Body WorldView::Reequip() {
  for (Body& r : players_)
    if (HandleOf(r) == kReequipped) {
      r[kRightWeapon] = world::kTwoHandSword & 0xFF;  // a writer would clear the record
      // The index is stored low byte first: 21 becomes 21, 0.
      r[kRightWeapon + 1] = world::kTwoHandSword >> 8;
      return r;
    }
  return {};
}

WorldView::Body WorldView::Leave() {
  std::erase_if(players_, [](const Body& r) { return HandleOf(r) == kPasserBy; });
  Body b(4, 0);
  gBodyWriter(b.data(), b.size()).U32(0, kPasserBy);
  return b;
}

WorldView::Body WorldView::Drop(std::uint16_t x, std::uint16_t z) {
  // One dropped item exists at a time; the next drop replaces it.
  std::erase_if(items_, [](const Body& r) { return HandleOf(r) == kDropped; });
  items_.push_back(world::GroundItem(kDropped, world::kRedPotion, x, z));
  return items_.back();
}

}  // namespace local_servers
