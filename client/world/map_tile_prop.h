#pragma once
// The terrain of the map: the tile grid, the vertex heights and their lit
// colours, the map areas and the terrain textures. A tile is 100 world
// units along x and z; the height grid has one vertex per tile corner.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/core/tex.h"
#include "client/world/map_area.h"

class gVector3;

// Tile flags.
constexpr std::uint16_t TILE_HOLE = 0x0001;  // not drawn
constexpr std::uint16_t TILE_BLOCKED = 0x0002;
constexpr std::uint16_t TILE_TURN_0 = 0x0040;
constexpr std::uint16_t TILE_TURN_90 = 0x0080;
constexpr std::uint16_t TILE_TURN_180 = 0x0100;
constexpr std::uint16_t TILE_TURN_270 = 0x0200;
constexpr std::uint16_t TILE_MIRROR = 0x0400;
constexpr std::uint16_t TILE_TOWN = 0x2000;

struct gMapTile {
  std::uint16_t flags = TILE_TURN_0;
  std::uint8_t texture = 0;  // index of the terrain texture
  std::uint8_t unused = 0;
};

class gMapTileProp {
 public:
  gMapTileProp() = default;
  virtual ~gMapTileProp();
  gMapTileProp(const gMapTileProp&) = delete;
  gMapTileProp& operator=(const gMapTileProp&) = delete;

  // The one of the map control.
  static gMapTileProp& GetInstance();

  // Height in units of the vertex (x x 0.01, z x 0.01); 0 off the grid.
  float GetHeight(float x, float z) const;
  // The lit colour of the vertex at the position (the nearest one off the
  // grid), each byte / 256; 0, 0, 0 before the map is lit.
  void GetColor(const gVector3& position, float out[3]) const;
  // The tile under the position, or null off the grid.
  gMapTile* GetTile(float x, float z);
  const gMapTile* GetTile(float x, float z) const;
  // The terrain texture of that tile; the default texture off the grid and
  // for an index past the textures (null without a map).
  gTex* GetTileTexture(float x, float z);
  // Frees the grids, deletes the areas and textures, zeroes the sizes.
  void Clear();

  bool HasGrid() const { return !heights.empty(); }
  // Tiles and heights for every tile of a grid of at least one tile.
  bool HasWholeGrid() const {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t h = height > 0 ? static_cast<std::size_t>(height) : 0;
    return w > 0 && h > 0 && tiles.size() >= w * h && heights.size() >= (w + 1) * (h + 1);
  }
  // Height byte of a vertex in units: (byte - 128) x 10.
  static float HeightOf(std::uint8_t byte) { return static_cast<float>((int(byte) - 128) * 10); }
  std::uint8_t VertexByte(int vx, int vz) const {
    return heights[static_cast<std::size_t>(vz) * static_cast<std::size_t>(width + 1) + static_cast<std::size_t>(vx)];
  }

  int width = 0;                         // tiles along x
  int height = 0;                        // tiles along z
  std::vector<std::uint8_t> heights;     // (width + 1) x (height + 1), row z
  std::vector<std::uint8_t> litColours;  // 3 bytes a vertex, same order
  std::vector<gMapTile> tiles;           // width x height, row z
  std::vector<gMapArea> areas;           // in file order
  std::vector<gTex> textures;            // terrain textures in file order
  gTex* defaultTexture = nullptr;        // the one named "default.bmx"

  // Vertex or tile index of a coordinate: the integer part of x x 0.01;
  // false when it does not fit an int.
  static bool GridIndex(float v, int* out);

 private:
  // The index into tiles of the tile under the position; none off the grid.
  std::optional<std::size_t> TileIndex(float x, float z) const;
};
