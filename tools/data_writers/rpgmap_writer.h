#pragma once
// Writer of "RpgMap" map files: the whole file as one record, written in the
// reader's field order, with helpers for flat and hilly grids.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

constexpr std::uint16_t kTileHole = 0x0001;
constexpr std::uint16_t kTileBlocked = 0x0002;
constexpr std::uint16_t kTileTurn0 = 0x0040;
constexpr std::uint16_t kTileTurn90 = 0x0080;
constexpr std::uint16_t kTileTurn180 = 0x0100;
constexpr std::uint16_t kTileTurn270 = 0x0200;
constexpr std::uint16_t kTileMirror = 0x0400;
constexpr std::uint16_t kTileTown = 0x2000;

struct RpgMapTile {
  std::uint16_t flags = kTileTurn0;
  std::uint8_t texture = 0;
};

struct RpgMapArea {
  std::int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // inclusive tile rectangle
  Bytes skipped;                                // 72 bytes the client skips (padded with 0, cut)
  std::string script;
};

struct RpgMapObject {
  std::uint8_t kind = 0;  // 0 structure, 1 special
  std::uint8_t subkind = 0;
  float x = 0, y = 0, z = 0;
  std::int32_t yaw = 0;    // degrees
  std::uint32_t mesh = 0;  // index into RpgMap::meshes
  std::string script;
};

struct RpgMap {
  std::string magic = "RpgMap";
  float start[3] = {0, 0, 0};
  std::uint32_t headerWord1 = 0, headerWord2 = 0;
  std::string folder;  // under "Terrain" and "Struct"
  std::string secondName;
  std::string npcScript;
  std::string script;  // "title", "weather" lines
  std::vector<std::string> textures;
  std::uint32_t width = 0, height = 0;
  std::vector<RpgMapTile> tiles;      // width x height, row by row along z (padded, cut)
  std::vector<std::uint8_t> heights;  // (width + 1) x (height + 1) (padded with 128, cut)
  std::vector<RpgMapArea> areas;
  std::vector<std::string> meshes;  // ".blk" names
  std::vector<RpgMapObject> objects;
};

// Where the fields of a written file stand, for tests that cut or patch it.
struct RpgMapLayout {
  std::size_t start = 0;
  std::size_t headerWords = 0;
  std::size_t names[4] = {0, 0, 0, 0};  // the length of each of the four strings
  std::size_t textureCount = 0;
  std::vector<std::size_t> textureNames;  // each name's length
  std::size_t width = 0, height = 0;
  std::size_t tiles = 0, heights = 0;
  std::size_t areaCount = 0;
  std::vector<std::size_t> areas;        // each area's first byte
  std::vector<std::size_t> areaScripts;  // each area script's length
  std::size_t meshCount = 0;
  std::vector<std::size_t> meshNames;
  std::size_t objectCount = 0;
  std::vector<std::size_t> objects;        // each object's first byte
  std::vector<std::size_t> objectScripts;  // each object script's length
  std::size_t end = 0;
};

Bytes WriteRpgMap(const RpgMap& map, RpgMapLayout* layout = nullptr);

// A grid of width x height tiles of one texture with flags 0x0040, every
// vertex at `heightByte` (128: height 0).
void FlatGrid(RpgMap& map, std::uint32_t width, std::uint32_t height, std::uint8_t heightByte = 128,
              std::uint8_t texture = 0);
// Raises a round hill on the grid: `rise` bytes at vertex (cx, cz), falling
// off smoothly to nothing at `radius` vertices.
void AddHill(RpgMap& map, float cx, float cz, float radius, int rise);
RpgMapTile& TileAt(RpgMap& map, std::uint32_t ix, std::uint32_t iz);
std::uint8_t& HeightAt(RpgMap& map, std::uint32_t vx, std::uint32_t vz);

}  // namespace data_writers
