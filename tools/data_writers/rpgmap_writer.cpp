/*
 * Serialises an RpgMap into one byte buffer and offers helpers that fill and edit its grids.
 * WriteRpgMap runs the section writers in file order, and they note the offset of fields in a
 * shared RpgMapLayout just before writing them. FlatGrid sizes the arrays that TileAt, HeightAt
 * and AddHill then index.
 */
#include "tools/data_writers/rpgmap_writer.h"

#include <algorithm>
#include <cmath>

namespace data_writers {
namespace {

constexpr std::size_t kAreaSkipped = 72;

void WriteNames(ByteWriter& out, const std::vector<std::string>& names, std::size_t& countAt,
                std::vector<std::size_t>& at) {
  countAt = out.Size();
  out.U32(static_cast<std::uint32_t>(names.size()));
  at.clear();
  for (const std::string& name : names) {
    at.push_back(out.Size());
    out.String(name);
  }
}

void WriteGrid(ByteWriter& out, const RpgMap& map, RpgMapLayout& layout) {
  layout.width = out.Size();
  out.U32(map.width);
  layout.height = out.Size();
  out.U32(map.height);
  layout.tiles = out.Size();
  const std::size_t cells = std::size_t(map.width) * map.height;
  // The file holds no tile count, only width and height, so exactly that many tiles must follow
  // whatever the vector's size; otherwise every later field would shift.
  for (std::size_t i = 0; i < cells; ++i) {
    const RpgMapTile tile = i < map.tiles.size() ? map.tiles[i] : RpgMapTile{};
    out.U16(tile.flags);
    out.U8(tile.texture);
  }
  layout.heights = out.Size();
  // Heights belong to tile corners, so 4 x 3 tiles need 5 x 4 = 20 of them.
  const std::size_t vertices = (std::size_t(map.width) + 1) * (std::size_t(map.height) + 1);
  for (std::size_t i = 0; i < vertices; ++i) out.U8(i < map.heights.size() ? map.heights[i] : 128);
}

void WriteAreas(ByteWriter& out, const RpgMap& map, RpgMapLayout& layout) {
  layout.areaCount = out.Size();
  out.U32(static_cast<std::uint32_t>(map.areas.size()));
  for (const RpgMapArea& area : map.areas) {
    layout.areas.push_back(out.Size());
    out.I32(area.x0);
    out.I32(area.z0);
    out.I32(area.x1);
    out.I32(area.z1);
    // Resizing a copy pads or cuts it to the fixed length and leaves the caller's map untouched.
    Bytes skipped = area.skipped;
    skipped.resize(kAreaSkipped, 0);
    out.Raw(skipped);
    layout.areaScripts.push_back(out.Size());
    out.String(area.script);
  }
}

void WriteObjects(ByteWriter& out, const RpgMap& map, RpgMapLayout& layout) {
  layout.objectCount = out.Size();
  out.U32(static_cast<std::uint32_t>(map.objects.size()));
  // Fields go out one by one, so no struct padding enters the file: 22 bytes, then the script.
  for (const RpgMapObject& o : map.objects) {
    layout.objects.push_back(out.Size());
    out.U8(o.kind);
    out.U8(o.subkind);
    out.F32(o.x);
    out.F32(o.y);
    out.F32(o.z);
    out.I32(o.yaw);
    out.U32(o.mesh);
    layout.objectScripts.push_back(out.Size());
    out.String(o.script);
  }
}

}  // namespace

Bytes WriteRpgMap(const RpgMap& map, RpgMapLayout* layoutOut) {
  // Filled locally, so the appended offset lists start empty even if the caller reuses a layout.
  RpgMapLayout layout;
  ByteWriter out;
  out.String(map.magic);
  layout.start = out.Size();
  for (float v : map.start) out.F32(v);
  layout.headerWords = out.Size();
  out.U32(map.headerWord1);
  out.U32(map.headerWord2);
  const std::string* names[4] = {&map.folder, &map.secondName, &map.npcScript, &map.script};
  for (int i = 0; i < 4; ++i) {
    layout.names[i] = out.Size();
    out.String(*names[i]);
  }
  WriteNames(out, map.textures, layout.textureCount, layout.textureNames);
  WriteGrid(out, map, layout);
  WriteAreas(out, map, layout);
  WriteNames(out, map.meshes, layout.meshCount, layout.meshNames);
  WriteObjects(out, map, layout);
  layout.end = out.Size();
  if (layoutOut) *layoutOut = layout;
  return out.Take();
}

void FlatGrid(RpgMap& map, std::uint32_t width, std::uint32_t height, std::uint8_t heightByte, std::uint8_t texture) {
  map.width = width;
  map.height = height;
  // Both arrays are replaced whole, so earlier tile edits and hills are lost.
  map.tiles.assign(std::size_t(width) * height, RpgMapTile{kTileTurn0, texture});
  map.heights.assign((std::size_t(width) + 1) * (std::size_t(height) + 1), heightByte);
}

void AddHill(RpgMap& map, float cx, float cz, float radius, int rise) {
  for (std::uint32_t vz = 0; vz <= map.height; ++vz) {
    for (std::uint32_t vx = 0; vx <= map.width; ++vx) {
      const float d = std::hypot(float(vx) - cx, float(vz) - cz);
      // Also keeps a radius of 0 from reaching the division below.
      if (d >= radius) continue;
      const float bump = 0.5f * (1.0f + std::cos(3.14159265f * d / radius));  // 1 at the top, 0 at the rim
      std::uint8_t& h = HeightAt(map, vx, vz);
      // With radius 4 and rise 40, a vertex 2 away gains 20. The sum is clamped as an int so that
      // a byte cannot wrap: 250 + 20 gives 255. A negative rise digs a hollow.
      h = static_cast<std::uint8_t>(std::clamp(int(h) + int(std::lround(rise * bump)), 0, 255));
    }
  }
}

// Keep ix below the width: at() throws only past the whole array, and on a map 10 wide, ix 10 in
// row 0 is the first tile of row 1.
RpgMapTile& TileAt(RpgMap& map, std::uint32_t ix, std::uint32_t iz) {
  return map.tiles.at(std::size_t(iz) * map.width + ix);
}

// Vertex rows are one longer than tile rows: at width 10, vertex (2, 3) is index 3 * 11 + 2 = 35.
std::uint8_t& HeightAt(RpgMap& map, std::uint32_t vx, std::uint32_t vz) {
  return map.heights.at(std::size_t(vz) * (std::size_t(map.width) + 1) + vx);
}

}  // namespace data_writers
