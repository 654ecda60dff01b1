// The map the local servers name: "map/field.map", 48 x 48 tiles, with its
// terrain textures, structures and sounds.

#include <algorithm>
#include <cmath>

#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/rpgmap_writer.h"
#include "tools/sample_data/sample_data.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace sample_data {
namespace {

namespace dw = data_writers;

constexpr std::uint32_t kSide = 48;
constexpr std::uint8_t kMeadow = 0, kGrass = 1, kStone = 2;

// A 64 x 64 texture of a base colour with a soft noise and a dark mark in
// its first corner (`mark` pixels along the diagonal), so that turned and
// mirrored tiles tell apart.
dw::Bytes TerrainTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, const std::string& script, int mark = 20) {
  dw::Image image = dw::SolidImage(64, 64, 3, r, g, b);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = image.At(x, y);
      const int shade = ((x * 7 + y * 13) % 17) - 8;
      const bool marked = x + y < mark && x < mark * 4 / 5 && y < mark * 4 / 5;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(marked ? p[c] / 3 : std::clamp(p[c] + shade, 0, 255));
    }
  }
  dw::Bmx bmx;
  bmx.name = script;
  bmx.repeat = true;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

// What the camera sees from the start, which looks across the town toward
// +x and -z: a knoll beyond the town, a row of turned and mirrored paving
// west of the houses, and a hole east of the town (a second mill stands by
// the start, among the objects).
void LayOutStartView(dw::RpgMap& map, const std::uint16_t (&turns)[4]) {
  dw::AddHill(map, 23, 2.5f, 3.5f, 30);
  for (std::uint32_t z = 0; z < 6; ++z)
    for (std::uint32_t x = 19; x < 28; ++x)
      if (std::hypot(float(x) + 0.5f - 23, float(z) + 0.5f - 2.5f) < 3) dw::TileAt(map, x, z).texture = kGrass;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint16_t mirror = i >= 4 ? dw::kTileMirror : 0;
    dw::TileAt(map, 19, 8 + i) = {static_cast<std::uint16_t>(turns[i % 4] | mirror | dw::kTileTown), kStone};
  }
  dw::TileAt(map, 28, 7) = {dw::kTileTurn0 | dw::kTileHole | dw::kTileBlocked, kMeadow};
}

// Meadow everywhere; a grassy hill; a blocked stone wall along x with a
// gap of one tile; a row of turned and mirrored stone tiles; a hole; the
// stone-paved town.
void LayOutGrid(dw::RpgMap& map) {
  dw::FlatGrid(map, kSide, kSide, 128, kMeadow);
  dw::AddHill(map, 12, 34, 9, 60);
  for (std::uint32_t z = 26; z < 43; ++z)
    for (std::uint32_t x = 4; x < 21; ++x)
      if (std::hypot(float(x) + 0.5f - 12, float(z) + 0.5f - 34) < 8) dw::TileAt(map, x, z).texture = kGrass;
  for (std::uint32_t z = 4; z < 44; ++z)
    if (z != 24) dw::TileAt(map, 30, z) = {dw::kTileTurn0 | dw::kTileBlocked, kStone};
  const std::uint16_t turns[] = {dw::kTileTurn0, dw::kTileTurn90, dw::kTileTurn180, dw::kTileTurn270};
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint16_t mirror = i >= 4 ? dw::kTileMirror : 0;
    dw::TileAt(map, 34 + i, 40) = {static_cast<std::uint16_t>(turns[i % 4] | mirror), kStone};
  }
  dw::TileAt(map, 40, 10) = {dw::kTileTurn0 | dw::kTileHole | dw::kTileBlocked, kMeadow};
  for (std::uint32_t z = 6; z <= 15; ++z)
    for (std::uint32_t x = 18; x <= 27; ++x) dw::TileAt(map, x, z) = {dw::kTileTurn0 | dw::kTileTown, kStone};
  LayOutStartView(map, turns);
}

dw::Blk House() {
  const float lo[3] = {-200, 0, -150}, hi[3] = {200, 250, 150};
  dw::Blk blk = dw::BoxMesh(lo, hi, "house_wall.bmx", "house_roof.bmx");
  blk.groundSwitch1 = 1;  // the flat roof can be stood on
  blk.groundSwitch2 = 1;
  blk.litSwitch = 1;
  return blk;
}

// A tower with four sails turning through four key frames, and its sound.
dw::Blk Mill() {
  const float lo[3] = {-60, 0, -60}, hi[3] = {60, 400, 60};
  const dw::Blk tower = dw::BoxMesh(lo, hi, "mill_wall.bmx", "mill_wall.bmx");
  dw::Blk blk;
  blk.kind = 1;
  blk.animSpeed = 0.1f;  // two key frames a second
  blk.soundName = "mill_loop.ssx";
  blk.litSwitch = 1;
  blk.textures = {"mill_wall.bmx", "mill_sail.bmx"};
  dw::BlkLayer layer = tower.layers[0];
  for (int frame = 0; frame < 4; ++frame) {
    dw::BlkFrame f = tower.frames[0];
    for (int sail = 0; sail < 4; ++sail) {
      const float a = 3.14159265f / 2 * sail + 3.14159265f / 8 * frame;
      const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(a + 0.35f), sb = std::sin(a + 0.35f);
      const std::uint32_t base = static_cast<std::uint32_t>(f.positions.size() / 3);
      f.positions.insert(f.positions.end(), {0, 360, 70, 260 * ca, 360 + 260 * sa, 70, 260 * cb, 360 + 260 * sb, 70});
      f.indices.insert(f.indices.end(), {base, base + 1, base + 2});
      if (frame == 0) {
        layer.slots.push_back(1);
        layer.uv.insert(layer.uv.end(), {0, 0, 1, 0, 1, 1});
      }
    }
    dw::ComputeNormals(f);
    blk.frames.push_back(f);
  }
  blk.layers = {layer};
  dw::ComputeBounds(blk);
  return blk;
}

dw::RpgMapObject Special(std::uint8_t subkind, float x, float y, float z, const std::string& script) {
  return {1, subkind, x, y, z, 0, 0, script};
}

dw::RpgMap FieldMap() {
  dw::RpgMap map;
  // The start, where the local servers start and revive the player
  // (local_servers/sample_world.h), on open ground by the town's corner.
  map.start[0] = 1600, map.start[2] = 1600;
  map.folder = "field";
  map.secondName = "field";
  map.npcScript = "field";  // its local characters: NPC/field/local.csc
  map.script = "title \"초원\"\nweather SFXC_WIND_DOWN 400 8 150 wind_leaf.bmx\n";
  map.textures = {"default.bmx", "grass.bmx", "stone.bmx"};
  LayOutGrid(map);
  map.areas = {
      {18,
       6,
       27,
       15,
       {},
       "fog 2500 4200 0.5 60 60 80\nsound_env town_ambient.ssx 1 200 0.8 1.0\nsound_eax city\nmapmark 1\n"},
      {4, 26, 20, 44, {}, "fog 2150 3600 0.3 180 190 210\nsound_env wind.ssx 0 300 0.6 1.0\n"},
      {44, 44, 47, 47, {}, "mapjump 2\n"},
      // A violet haze about the start.
      {13, 13, 19, 19, {}, "fog 2300 3800 0.5 110 90 140\n"},
  };
  map.meshes = {"house.blk", "mill.blk"};
  map.objects = {
      {0, 0, 2300, 0, 1100, 0, 0, ""},
      {0, 0, 2600, 0, 1450, 90, 0, ""},
      {0, 0, 1200, 600, 3400, 30, 1, ""},
      // The warm light over the start and the house, high enough to reach the whole map.
      Special(1, 2400, 2000, 2400, "type light_static\nlight_color 210 190 150\nlight_range 6000\nlight_hotspot 0.4\n"),
      Special(2, 2400, 300, 1200, "type light_static_dist\nlight_color 50 40 25\nlight_range 800\nlight_hotspot 0.2\n"),
      // East of the wall, in the shadow the warm light would not cast by itself.
      Special(3, 3500, 100, 2000,
              "type light_static_dark\nlight_color 110 110 90\nlight_range 900\nlight_hotspot 0.2\n"),
      // A lamp by the house, blinking once every 3 seconds.
      Special(4, 2450, 100, 1250,
              "type light_dynamic 0 1 1\nlight_color 255 140 40\nlight_range 500\nlight_hotspot 0.2\n"),
      Special(5, 2450, 150, 1250, "type light_flare\nlight_flare_prop flare.bmx 60 60 4\n"),
      // The emitter by the house, off its north wall: the lit glow.
      Special(6, 2350, 90, 1330, "emx_prop glow.emx\n"),
      {0, 0, 1740, 0, 865, 315, 1, ""},  // a second mill by the start, its sails to the camera
  };
  return map;
}

bool WriteSound(const std::string& dataRoot, const std::string& name, double seconds, double frequency) {
  return Save(dataRoot + "/Sound/" + name, ssx::Build(ssx::Tone(22050, 1, 16, seconds, frequency, 0.3)));
}

}  // namespace

bool WriteMap(const std::string& dataRoot) {
  const std::string terrain = dataRoot + "/Terrain/field/";
  const std::string structs = dataRoot + "/Struct/field/";
  const char steps[] = "sound step_grass.ssx 1.0 1.0 0\nsound step_grass.ssx 1.2 1.0 1\n";
  const dw::Blk house = House(), mill = Mill();
  return Save(dataRoot + "/map/field.map", dw::WriteRpgMap(FieldMap())) &&
         Save(terrain + "default.bmx", TerrainTexture(96, 150, 70, "")) &&
         Save(terrain + "grass.bmx", TerrainTexture(60, 130, 50, steps)) &&
         Save(terrain + "stone.bmx", TerrainTexture(140, 135, 125, "", 40)) &&
         Save(structs + "house.blk", dw::WriteBlk(house)) && Save(structs + "mill.blk", dw::WriteBlk(mill)) &&
         Save(structs + "house_wall.bmx", dw::SolidBmx(32, 32, 3, 190, 170, 140)) &&
         Save(structs + "house_roof.bmx", dw::SolidBmx(32, 32, 3, 150, 60, 40)) &&
         Save(structs + "mill_wall.bmx", dw::SolidBmx(32, 32, 3, 200, 200, 190)) &&
         Save(structs + "mill_sail.bmx", dw::SolidBmx(32, 32, 3, 230, 230, 220)) &&
         WriteSound(dataRoot, "step_grass.ssx", 0.15, 180) && WriteSound(dataRoot, "mill_loop.ssx", 1.0, 90) &&
         WriteSound(dataRoot, "town_ambient.ssx", 1.0, 260) && WriteSound(dataRoot, "wind.ssx", 1.0, 140);
}

}  // namespace sample_data
