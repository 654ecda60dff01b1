// The map file reader on any file: the map loads (or is refused on the
// missing map's path) and every query and object operation then runs on
// what it holds, and the renderer draws it. The textures and meshes the
// seeds name are written once into a data root of the target's own; their
// frames decode to nothing, so no texture is uploaded, and the GL calls left
// (the renderer's among them) reach the stand-ins of fake_gl.cpp.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_map.h"
#include "client/world/archive_map.h"
#include "client/world/draw_decal.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "client/world/path_finder.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/rpgmap_writer.h"

namespace {

namespace dw = data_writers;
namespace fs = std::filesystem;

// Makes the parent folders first, because ofstream creates none. The file is truncated on opening,
// so a short input keeps no tail of a longer one before it, and the temporary stream closes at the
// end of the statement, before anything reads the file.
void Save(const fs::path& path, const dw::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The script text travels in the name field, and the single frame is four bytes that are no image.
dw::Bytes Texture(const std::string& script) {
  dw::Bmx bmx;
  bmx.name = script;
  bmx.frames.push_back({'n', 'o', 'n', 'e'});
  return dw::WriteBmx(bmx);
}

// A box 200 wide, 200 high and 100 deep, standing on y = 0 and centred on x and z. The other
// meshes here start from it and change what they need.
dw::Blk Box() {
  const float lo[3] = {-100, 0, -50}, hi[3] = {100, 200, 50};
  dw::Blk blk = dw::BoxMesh(lo, hi, "wall.bmx", "roof.bmx");
  blk.groundSwitch1 = blk.groundSwitch2 = 1;
  return blk;
}

// Blended, fading, four layers, slots below 0 and past the textures.
dw::Blk Fading() {
  dw::Blk blk = Box();
  blk.fadeSwitch = 1;
  blk.blendMode = 2;
  blk.fadeBoxScale = 1e30f;
  // Just below the largest float (about 3.4e38), so squaring or doubling it gives infinity.
  blk.radius = 3e38f;
  blk.centre[0] = -1e30f;
  // The copies are made before the slots are edited, so layers 0 and 2 keep the box's slots while
  // layer 1 gets only -1 and layer 3 differs in its first slot.
  blk.layers.resize(4, blk.layers[0]);
  blk.layers[1].slots.assign(blk.layers[1].slots.size(), -1);
  blk.layers[3].slots[0] = 1;
  return blk;
}

// Key frames of more vertices than 65,280 bytes of positions hold.
dw::Blk ManyVertices() {
  dw::Blk blk = Box();
  blk.kind = 1;
  blk.animSpeed = 1;
  // 5,500 vertices of three 4-byte floats take 66,000 bytes, and 65,280 bytes hold 5,440. The
  // frame is grown before it is copied, so both key frames have the same size.
  blk.frames[0].positions.resize(5500 * 3, 1.0f);
  blk.frames.resize(2, blk.frames[0]);
  return blk;
}

dw::Blk KeyFrames() {
  dw::Blk blk = Box();
  blk.kind = 1;
  // A negative speed, so the phase is asked to run backwards.
  blk.animSpeed = -0.5f;
  blk.frames.resize(3, blk.frames[0]);
  blk.frames[2].positions.resize(9);  // a frame that does not match part 0
  // Nine floats leave three vertices. The index count stays that of frame 0, but each index
  // becomes 0, which still lies inside the shortened frame.
  blk.frames[2].indices.assign(blk.frames[0].indices.size(), 0);
  return blk;
}

// The folder with the data root, made on first use and removed at exit.
struct DataRoot {
  // The process id keeps targets running side by side out of each other's folders.
  fs::path top = fs::temp_directory_path() / ("map_file_fuzz_" + std::to_string(getpid()));
  DataRoot() {
    const fs::path data = top / "Data";
    Save(data / "Terrain/fuzz/default.bmx", Texture(""));
    Save(data / "Terrain/fuzz/grass.bmx", Texture("sound step.ssx 1 1 0\n"));
    Save(data / "Struct/fuzz/box.blk", dw::WriteBlk(Box()));
    Save(data / "Struct/fuzz/mill.blk", dw::WriteBlk(KeyFrames()));
    Save(data / "Struct/fuzz/fade.blk", dw::WriteBlk(Fading()));
    Save(data / "Struct/fuzz/many.blk", dw::WriteBlk(ManyVertices()));
    Save(data / "Struct/fuzz/wall.bmx", Texture(""));
    Save(data / "Struct/fuzz/roof.bmx", Texture(""));
    gMapCtrl::GetInstance().SetDataRoot(data.string());
    // The seeds' texture and area scripts name sounds that are not written here, so the sound
    // feature is switched off.
    gFeatureFlags &= ~FEATURE_SOUND;
  }
  ~DataRoot() {
    std::error_code ec;
    // With the error code overload a failed removal is reported in ec and not thrown out of the
    // destructor.
    fs::remove_all(top, ec);
  }
  std::string MapPath() const { return (top / "Data/map/fuzz.map").string(); }
};

// The folder is made on the first call and lives until exit, so inputs share it and only the map
// file changes between them.
const DataRoot& Root() {
  static DataRoot root;
  return root;
}

// A map of 4 by 3 tiles, each 100 units wide, whose folder and file names match what DataRoot
// writes. Most values are ordinary, with a few out of range among them so that mutation starts
// near those cases.
dw::RpgMap SeedMap() {
  dw::RpgMap map;
  map.start[0] = 150;
  map.folder = "fuzz";
  map.script = "title \"t\"\nweather SFXC_RAIN 10 2 3 r.bmx\n";
  map.textures = {"grass.bmx", "default.bmx"};
  dw::FlatGrid(map, 4, 3);
  dw::AddHill(map, 2, 1, 2, 40);
  dw::TileAt(map, 1, 1) = {dw::kTileTurn90 | dw::kTileBlocked, 1};
  // The last tile of the grid, with a texture number past the two textures listed.
  dw::TileAt(map, 3, 2).texture = 9;
  map.areas = {{0, 0, 2, 1, {}, "fog 1000 5000 0.5 255 128 0\nmapjump 3\nsound_env a.ssx 1 2 0.5 1\n"}};
  map.meshes = {"box.blk", "mill.blk", "fade.blk", "many.blk"};
  // The first four rows carry 0 to 3 in their seventh field, one for each mesh above. The fourth
  // sits at x = -3e38, z = 3e38, far off the grid. WriteSeeds cuts the list to its first two rows
  // for wide.map, so the order of the rows matters.
  map.objects = {
      {0, 0, 150, 0, 150, 90, 0, "x"},
      {0, 0, 250, 0, 150, 0, 1, ""},
      {0, 0, 200, 0, 250, 45, 2, ""},
      {0, 0, -3e38f, 0, 3e38f, 7, 3, ""},
      {1, 5, 120, 50, 100, 0, 0, "light_flare_prop f.bmx 1 2 3e9\n"},
      {1, 1, 100, 50, 100, 0, 7, "type light_static\nlight_range 300\n"},
      {1, 5, 100, 50, 100, 0, 0, "light_flare_prop f.bmx 1 2 3\n"},
      {1, 6, 300, 0, 200, 0, 0, "emx_prop fire\n"},
      {1, 6, 320, 0, 200, 0, 0, "emx_prop\n"},
      {1, 2, 200, 80, 150, 0, 0,
       "type light_static_dist\nlight_color 300 -20 90\nlight_range 1e30\nlight_hotspot 0.5\n"},
      {1, 3, 0, 0, 0, 0, 0, "type light_static_dark\nlight_color 40 40 40\nlight_range 150\nlight_hotspot 2\n"},
      {1, 1, 150, 0, 150, 0, 0, "type light_dynamic 2 0 1\nlight_color 9 9 9\nlight_range 90\n"},
      {1, 4, 150, 20, 150, 0, 0, "type light_dynamic 0 1 1\nlight_color 255 100 0\nlight_range 400\n"},
  };
  return map;
}

// The dynamic lights around a character in the middle of the map, and
// paths between the grid's corners and beyond.
void ExerciseLightsAndPaths() {
  gMapCtrl& map = gMapCtrl::GetInstance();
  gMapTileProp& terrain = map.GetTileProp();
  gLightGen& lights = gLightGen::GetInstance();
  static gCharInst me;
  // Half of 100 units per tile: a 4 by 3 map puts the character at x = 200, z = 150.
  me.m_pos.Set(terrain.width * 50.0f, 0, terrain.height * 50.0f);
  gCharMainPlayer::GetInstance().SetCharInst(&me);
  const std::uint8_t colour[3] = {200, 100, 50};
  const float at[3] = {me.m_pos.x, 0, me.m_pos.z};
  gLight* added = lights.AddDynamicLight(colour, 300, at);
  lights.UpdateDynamic();
  // A row of 4 tiles has corners 0 to 4, so running from -1 to 5 asks for one corner outside the
  // grid on each side.
  for (int z = -1; z <= terrain.height + 1; ++z) {
    for (int x = -1; x <= terrain.width + 1; ++x) {
      std::uint8_t c[4];
      lights.GetVertexColor(x, z, c);
    }
  }
  for (const gMapObject& object : map.GetObjectProp().objects) {
    if (!lights.IsNearDynamicLight(object)) continue;
    // The range is fixed and ignores the mesh's size, so it takes in a corner below the first and,
    // on small meshes, some past the last.
    for (int k = -1; k < 40; ++k) {
      std::uint8_t c[3] = {1, 2, 3};
      lights.LightMeshCorner(object, k, c);
    }
  }
  lights.RemoveLight(added);
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);

  // A point in the column and row just past the grid: 4 tiles end at 400, and far is 499.
  const int far = terrain.width * 100 + 99, deep = terrain.height * 100 + 99;
  const int points[][2] = {{0, 0}, {far, deep}, {150, 150}, {-1, 50}, {far / 2, deep / 2}, {3300, 0}};
  gPathFinder finder;
  for (const auto& from : points) {
    for (const auto& to : points) {
      if (finder.FindPath(from[0], from[1], to[0], to[1]))
        for (int steps = 0; !finder.IsAtEnd() && steps < 10000; ++steps) finder.NextStep();
    }
  }
}

// Both passes from a character in the middle of the map, every structure
// also through the second pass, in a short frame and in a long one.
void ExerciseRenderer() {
  gMapCtrl& map = gMapCtrl::GetInstance();
  gDrawMap& renderer = gDrawMap::GetInstance();
  static gCharInst me;
  me.m_pos.Set(map.GetTileProp().width * 50.0f, 0, map.GetTileProp().height * 50.0f);
  gCharMainPlayer::GetInstance().SetCharInst(&me);
  for (float seconds : {0.1f, 0.3f}) {
    frameSeconds = seconds;
    map.UpdateVisibleObjects(1);
    const gFrameView view = renderer.SetupProjection().value();
    map.StepFrame(view);
    renderer.DrawWorld(view);
    for (gMapObject& object : map.GetObjectProp().objects) {
      // Queued by hand after DrawWorld and before StepLateObjects, so an object with a mesh
      // reaches DrawDeferred whatever the first pass chose for it.
      if (object.meshInst) map.GetLateObjects().push_back(&object);
      if (object.kind == MAP_OBJECT_SPECIAL) {
        // The flare is read from the object before it is drawn.
        object.ReadFlare();
        renderer.DrawFlare(object);
      }
    }
    map.StepLateObjects(view);
    renderer.DrawDeferred(view);
  }
  gDrawDecal::GetInstance().Clear();
  // The visible list points into the map's objects, so it is emptied before the caller unloads
  // them.
  map.ClearVisibleObjects();
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
}

void Exercise() {
  gMapCtrl& map = gMapCtrl::GetInstance();
  gMapTileProp& terrain = map.GetTileProp();
  std::vector<gMapObject*>& visible = gMapCtrl::GetInstance().GetVisibleMeshes();
  for (gMapObject& object : map.GetObjectProp().objects) {
    // Each object with a mesh is put on the visible list by hand, without a view having to select
    // it. The list is cleared again before the light and renderer runs.
    if (object.meshInst) visible.push_back(&object);
    // Sized by part 0 of the mesh, or empty without one, while a key frame may hold a different
    // number of positions.
    std::vector<float> out(object.meshInst && object.meshInst->mesh && !object.meshInst->mesh->parts.empty()
                               ? object.meshInst->mesh->parts[0].positions.size()
                               : 0);
    object.AdvancePhase(0.1f);
    // Blend factors below 0 and above 1, outside the span between two frames.
    object.InterpolateFrames(out, -1.0f);
    object.InterpolateFrames(out, 1.5f);
    object.TransformVertices(out);
    object.StartEmxProp();
    object.StopEmxProp();
    // Started again after the stop, so the effect is left on for the renderer and the unload.
    object.StartEmxProp();
  }
  // On the 4 by 3 seed map 399 and 299 lie just inside the far edges, and 100 falls on a tile
  // border. 1e9 is far outside but still fits an int, which the casts for Holds need.
  for (float x : {-150.0f, -1.0f, 0.0f, 50.0f, 100.0f, 150.0f, 399.0f, 1e9f}) {
    for (float z : {-1.0f, 0.0f, 150.0f, 299.0f, 1e9f}) {
      float h = 0, c[3];
      map.GetTerrainHeight(x, z, &h);
      map.GetObjectHeight(x, z, &h);
      terrain.GetHeight(x, z);
      terrain.GetTile(x, z);
      terrain.GetTileTexture(x, z);
      terrain.GetColor(gVector3(x, 0, z), c);
      for (const gMapArea& area : terrain.areas) (void)area.Holds(static_cast<int>(x), static_cast<int>(z));
    }
  }
  gMapCtrl::GetInstance().ClearVisibleObjects();
  ExerciseLightsAndPaths();
  ExerciseRenderer();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "seed.map", WriteRpgMap(SeedMap()));
  dw::RpgMap bare;
  bare.folder = "fuzz";
  bare.textures = {"default.bmx"};
  WriteSeed(dir, "bare.map", WriteRpgMap(bare));
  dw::RpgMap wide = SeedMap();
  // One tile wide and 40 long, in place of the 4 by 3 grid, with the textures, meshes and area
  // kept.
  dw::FlatGrid(wide, 1, 40, 0);
  wide.objects.resize(2);
  WriteSeed(dir, "wide.map", WriteRpgMap(wide));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Comes first, because it sets the data root that the load depends on.
  const DataRoot& root = Root();
  Save(root.MapPath(), fuzz::Bytes(data, data + size));
  const bool refused = fuzz::RefusedFatally([&] { gArchiveMap(gMapCtrl::GetInstance()).LoadMap(root.MapPath()); });
  if (!refused) Exercise();
  // Runs after a refused load too, so that nothing a partly read map left behind reaches the next
  // input.
  gLightGen::GetInstance().Clear();
  gMapCtrl::GetInstance().Unload();
  return 0;
}
