/*
 * Loads map files made by the data writers through the real map loader and checks what reaches the
 * player, terrain, objects and HP window. Most tests build an RpgMap, write the textures and
 * structures it names, write the map itself and pass its path to Load. Load returns 1 for a loaded
 * map and 0 for a wrong magic, while missing or damaged data ends the process with code 3. The
 * loader fills shared game objects, so several tests load twice to see what is replaced and what
 * stays. The last fixture damages the bytes of one good map at offsets recorded while it was
 * written.
 */
#include "client/world/archive_map.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/character/char_main_player.h"
#include "client/core/script_base.h"
#include "client/core/util.h"
#include "client/ui/ui_win_hp.h"
#include "tests/client/world/map_fixture.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/log_lines.h"

namespace {

using map_testing::MapTest;
using map_testing::dw::RpgMap;
namespace dw = data_writers;

// SmallMap is const but has side effects: each call rewrites the texture and structure files the
// map names, so they exist by the time it is loaded. Calling it again only for a field is
// harmless, since the same contents are written.
class ArchiveMapTest : public MapTest {
 protected:
  // Two terrain textures and "default.bmx", a 3 x 2 grid, an area with fog
  // and a map jump, a structure, a light and an empty-scripted object.
  RpgMap SmallMap() const {
    WriteTerrainTexture("grass.bmx");
    WriteTerrainTexture("default.bmx");
    WriteTerrainTexture("rock.bmx");
    WriteStructure("house.blk", map_testing::RoofBox());
    RpgMap map = EmptyMap();
    map.start[0] = 150, map.start[1] = 20, map.start[2] = 50;
    map.headerWord1 = 0x11223344, map.headerWord2 = 7;
    map.secondName = "second";
    map.npcScript = "test_npc.csc";
    map.script = "title \"Meadow\"\nweather SFXC_RAIN 100 4 300 rain.bmx\n";
    map.textures = {"grass.bmx", "default.bmx", "rock.bmx"};
    dw::FlatGrid(map, 3, 2);
    // Tile (2, 1) differs from the rest in flags and texture, so a reader that swaps x and z or
    // skips a tile shows up in the checks.
    dw::TileAt(map, 2, 1) = {dw::kTileBlocked | dw::kTileTurn90, 2};
    // Tile (0, 0) at the lowest height, tile (2, 1) at the highest.
    for (std::uint32_t v = 0; v < 4; ++v) {
      // v runs over the four corners of a tile: 0 to 3 give (0, 0), (1, 0), (0, 1) and (1, 1). The
      // stored height h becomes (h - 128) x 10 in the world, so 0 turns into -1280 and 255 into
      // 1270.
      dw::HeightAt(map, v % 2, v / 2) = 0;
      dw::HeightAt(map, 2 + v % 2, 1 + v / 2) = 255;
    }
    dw::RpgMapArea area;
    area.x0 = 1, area.z0 = 0, area.x1 = 2, area.z1 = 1;
    area.skipped.assign(72, 0xA5);  // the client skips whatever they hold
    area.script = "fog 1000 5000 0.5 255 128 0\nmapjump 3\n";
    map.areas = {area};
    map.meshes = {"house.blk"};
    map.objects = {
        {0, 0, 120, 0, 80, 90, 0, "unknown words"},
        {1, 1, 200, 300, 100, 0, 0, "type light_static\nlight_range 500\n"},
        {1, 5, 10, 20, 30, 0, 99, ""},
    };
    return map;
  }
};

// One load that checks each section of the file in turn. A section read with the wrong size would
// shift all that follow it, so the later checks also guard the earlier ones.
TEST_F(ArchiveMapTest, WriterMadeMapLoadsIntoTheMapControl) {
  ASSERT_EQ(Load(WriteMap(SmallMap())), 1);

  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  EXPECT_EQ(player.m_startPos.x, 150);
  EXPECT_EQ(player.m_startPos.y, 20);
  EXPECT_EQ(gView::GetInstance().GetCamera().eye.z, 50);  // the camera starts there
  EXPECT_EQ(player.m_mapHeaderWord1, 0x11223344u);
  EXPECT_EQ(player.m_mapHeaderWord2, 7u);
  EXPECT_EQ(Map().GetMapFolder(), "test");
  EXPECT_EQ(Map().GetSecondMapName(), "second");
  EXPECT_EQ(Map().GetNpcScriptName(), "test_npc.csc");
  EXPECT_EQ(Map().GetMapScript(), SmallMap().script);

  ASSERT_EQ(Terrain().textures.size(), 3u);
  // The default texture is a pointer into the texture list, so the list must not reallocate once
  // it is set.
  EXPECT_EQ(Terrain().defaultTexture, &Terrain().textures[1]);
  EXPECT_EQ(Terrain().textures[2].shortName, "rock.bmx");
  EXPECT_EQ(Terrain().width, 3);
  EXPECT_EQ(Terrain().height, 2);
  // A tile is 100 units wide, so (250, 150) falls in tile (2, 1), the one given its own flags and
  // texture.
  EXPECT_EQ(Terrain().GetTile(250, 150)->flags, 0x0082);
  EXPECT_EQ(Terrain().GetTileTexture(250, 150), &Terrain().textures[2]);
  EXPECT_EQ(Terrain().GetTile(50, 50)->flags, 0x0040);
  // A grid has one more vertex than tiles on each side: (3 + 1) x (2 + 1) = 12.
  EXPECT_EQ(Terrain().heights.size(), 12u);
  EXPECT_EQ(Terrain().GetHeight(300, 100), 0.0f);     // 100 x 0.01 falls below: vertex (2, 0)
  EXPECT_EQ(Terrain().GetHeight(201, 101), 1270.0f);  // vertex (2, 1)
  float h = 0;
  // All four corners of tile (0, 0) are at the lowest height, so interpolation at its centre must
  // give exactly that height.
  ASSERT_EQ(Map().GetTerrainHeight(50, 50, &h), 1);
  EXPECT_FLOAT_EQ(h, -1280);
  ASSERT_EQ(Map().GetTerrainHeight(250, 150, &h), 1);
  EXPECT_FLOAT_EQ(h, 1270);
  // This also fixes which way a tile is split into triangles. The other diagonal, from (2, 0) at 0
  // to (1, 1) at -1280, would give -640 here.
  ASSERT_EQ(Map().GetTerrainHeight(150, 50, &h), 1);
  // The centre of tile (1, 0) lies on the diagonal between its corners
  // (1, 0) at -1280 and (2, 1) at 1270.
  EXPECT_NEAR(h, -5, 0.01);

  ASSERT_EQ(Terrain().areas.size(), 1u);
  const gMapArea& area = Terrain().areas[0];
  EXPECT_EQ(area.x0, 1);
  EXPECT_EQ(area.x1, 2);
  EXPECT_EQ(area.z1, 1);
  EXPECT_EQ(area.fogOn, 1);
  // The script asks for a start of 1000, but the loaded area holds 2150; the end of 5000 comes
  // through as written.
  EXPECT_EQ(area.fogStart, 2150);
  EXPECT_EQ(area.fogEnd, 5000);
  EXPECT_EQ(area.mapJump, 3);

  ASSERT_EQ(Objects().meshes.size(), 1u);
  ASSERT_EQ(Objects().textures.size(), 2u);  // the wall and the roof of the house
  EXPECT_EQ(Objects().textures[1].shortName, "roof.bmx");
  ASSERT_EQ(Objects().objects.size(), 3u);
  const gMapObject& house = Objects().objects[0];
  EXPECT_EQ(house.kind, 0);
  EXPECT_EQ(house.yaw, 90);
  EXPECT_EQ(house.position.x, 120);
  ASSERT_TRUE(house.meshInst);
  // An instance refers to its mesh by address inside the mesh list, so that list must stay in
  // place as long as the objects use it.
  EXPECT_EQ(house.meshInst->mesh, &Objects().meshes[0]);
  EXPECT_EQ(house.meshInst->alpha, 255);
  EXPECT_EQ(house.meshInst->phase, 0);  // a single frame
  ASSERT_TRUE(house.script);            // a script without a known word still gets its reader
  EXPECT_EQ(house.script->lines[0].keyword, "unknown");
  const gMapObject& light = Objects().objects[1];
  EXPECT_EQ(light.kind, 1);
  EXPECT_EQ(light.subkind, 1);
  EXPECT_FALSE(light.meshInst);
  ASSERT_TRUE(light.script);
  EXPECT_EQ(light.script->lines.size(), 2u);
  EXPECT_FALSE(Objects().objects[2].script);       // an empty script makes none
  EXPECT_EQ(Objects().objects[2].position.z, 30);  // a special object's mesh index is not used

  // Lit once loaded, and the normals only the lighting reads are gone.
  EXPECT_EQ(Terrain().litColours.size(), 36u);
  EXPECT_EQ(house.meshInst->litColours.size(), 10u * 9);
  EXPECT_TRUE(Objects().meshes[0].parts[0].cornerNormals.empty());
  EXPECT_EQ(map_testing::LoadingTexts().back(), "NPC를 준비합니다.");
  EXPECT_EQ(gTex::GetBrightness(), 0);
  EXPECT_EQ(gTex::GetDetailLevel(), 0);
}

// Each object gets its own phase, so equal structures do not move in step.
TEST_F(ArchiveMapTest, KeyFramedStructuresStartAtARandomPhaseWithTheirRate) {
  dw::Blk blk = map_testing::RoofBox();
  blk.kind = 1;
  blk.animSpeed = 0.75f;
  // The frames are copies of one another, as only their number matters here.
  blk.frames.resize(3, blk.frames[0]);
  WriteStructure("mill.blk", blk);
  WriteDefaultTexture();
  RpgMap map = EmptyMap();
  map.meshes = {"mill.blk"};
  // With 40 objects the chance that all draw the same phase is negligible, so the last check does
  // not fail by luck.
  map.objects.assign(40, {0, 0, 0, 0, 0, 0, 0, ""});
  ASSERT_EQ(Load(WriteMap(map)), 1);
  bool differ = false;
  for (const gMapObject& o : Objects().objects) {
    // The file's speed is multiplied by 20: 0.75 x 20 = 15.
    EXPECT_EQ(o.meshInst->rate, 15.0f);
    EXPECT_GE(o.meshInst->phase, 0.0f);
    // Three frames have two steps between them, so a starting phase lies in [0, 2).
    EXPECT_LT(o.meshInst->phase, 2.0f);
    differ |= o.meshInst->phase != Objects().objects[0].meshInst->phase;
  }
  EXPECT_TRUE(differ);
}

TEST_F(ArchiveMapTest, ProgressTextIsDrawnForEveryFifthName) {
  RpgMap map = EmptyMap();
  map.textures.clear();
  for (int i = 0; i < 7; ++i) {
    // One of the seven must be the default texture, or the load would be fatal. Index 3 is not a
    // multiple of five, so it does not appear among the texts.
    const std::string name = i == 3 ? "default.bmx" : "t" + std::to_string(i) + ".bmx";
    WriteTerrainTexture(name);
    map.textures.push_back(name);
  }
  ASSERT_EQ(Load(WriteMap(map)), 1);
  std::vector<std::string> progress;
  // rfind with position 0 can match only at the start, which keeps just the texts with this
  // prefix.
  for (const std::string& text : map_testing::LoadingTexts())
    if (text.rfind("Now Loading : ", 0) == 0) progress.push_back(text);
  // The first and the sixth texture; no structure meshes, no structure text.
  EXPECT_EQ(progress, (std::vector<std::string>{"Now Loading : t0.bmx", "Now Loading : t5.bmx"}));
}

TEST_F(ArchiveMapTest, ATextureNamedByTwoMeshesLoadsOnce) {
  WriteDefaultTexture();
  WriteStructure("a.blk", map_testing::RoofBox());
  // The first mesh has already brought in wall.bmx and roof.bmx, so this one must reuse index 1
  // instead of adding a third entry.
  dw::Blk other = dw::QuadMesh(0, 0, 100, 100, "roof.bmx");
  WriteStructure("b.blk", other);
  RpgMap map = EmptyMap();
  map.meshes = {"a.blk", "b.blk"};
  ASSERT_EQ(Load(WriteMap(map)), 1);
  ASSERT_EQ(Objects().textures.size(), 2u);
  EXPECT_EQ(Objects().textures[0].shortName, "wall.bmx");
  EXPECT_EQ(Objects().textures[1].shortName, "roof.bmx");
  EXPECT_EQ(Objects().meshes[1].parts[0].slots[0][0], 1);
}

TEST_F(ArchiveMapTest, TheLastDefaultTextureWins) {
  WriteDefaultTexture();
  RpgMap map = EmptyMap();
  map.textures = {"default.bmx", "default.bmx"};
  ASSERT_EQ(Load(WriteMap(map)), 1);
  EXPECT_EQ(Terrain().defaultTexture, &Terrain().textures[1]);
}

// EXPECT_EXIT runs the load in a child process, so the fatal exit does not end the test program
// and the game objects here stay as they were.
TEST_F(ArchiveMapTest, WithoutADefaultTextureTheLoadIsFatal) {
  WriteTerrainTexture("Default.bmx");
  RpgMap map = EmptyMap();
  map.textures = {"Default.bmx"};  // the name is compared exactly
  // The message box log writes UTF-8.
  EXPECT_EXIT(Load(WriteMap(map)), testing::ExitedWithCode(3),
              reinterpret_cast<const char*>(u8"default\\.bmx를 반드시 사용할것!"));
}

// The magic must match in case and length: the three bad ones differ in case, have a trailing
// space or lack the last letter. Each bad map also has another title and a 5 x 5 grid, so a load
// that stored anything before the check would be noticed.
TEST_F(ArchiveMapTest, AWrongMagicReturnsZeroAndTheOldMapStays) {
  WriteDefaultTexture();
  RpgMap good = EmptyMap();
  dw::FlatGrid(good, 2, 2);
  good.script = "title first";
  ASSERT_EQ(Load(WriteMap(good)), 1);
  for (const char* magic : {"rpgmap", "RpgMap ", "RpgMa"}) {
    RpgMap bad = good;
    bad.magic = magic;
    bad.script = "title second";
    dw::FlatGrid(bad, 5, 5);
    EXPECT_EQ(Load(WriteMap(bad, "bad.map")), 0) << magic;
    EXPECT_EQ(Terrain().width, 2);
    EXPECT_EQ(Map().GetMapScript(), "title first");
    EXPECT_EQ(Terrain().textures.size(), 1u);
  }
  // The explicit length of 11 keeps the zero byte and the four letters after it, which a plain
  // literal would lose.
  good.magic = std::string("RpgMap\0junk", 11);  // a string ends at its first zero byte
  EXPECT_EQ(Load(WriteMap(good, "zero.map")), 1);
}

// The first map fills every list and the second leaves most of them empty, so anything appended
// instead of replaced would remain visible.
TEST_F(ArchiveMapTest, ASecondLoadReplacesTheFirst) {
  ASSERT_EQ(Load(WriteMap(SmallMap())), 1);
  RpgMap next = EmptyMap();
  dw::FlatGrid(next, 1, 1, 140);
  ASSERT_EQ(Load(WriteMap(next, "next.map")), 1);
  EXPECT_EQ(Terrain().textures.size(), 1u);
  EXPECT_EQ(Terrain().defaultTexture, &Terrain().textures[0]);
  EXPECT_EQ(Terrain().width, 1);
  EXPECT_TRUE(Terrain().areas.empty());
  EXPECT_TRUE(Objects().meshes.empty());
  EXPECT_TRUE(Objects().objects.empty());
  EXPECT_TRUE(Objects().textures.empty());
  // The stored height 140 gives (140 - 128) x 10 = 120.
  EXPECT_EQ(Terrain().GetHeight(0, 0), 120.0f);
}

TEST_F(ArchiveMapTest, TheLastTitleLineNamesTheMapInTheHpWindow) {
  WriteDefaultTexture();
  RpgMap map = EmptyMap();
  map.script = "title \"One\"\ntitle Two extra\ntitle \"초원\"\n";
  // Without the window the title goes nowhere and the load goes on.
  ASSERT_EQ(Load(WriteMap(map)), 1);

  // Declaring the window is enough for the following loads to find it. Nonzero bars are set first
  // so that their reset can be seen.
  gUIWinHP hp;
  hp.m_hpShown = 40, hp.m_mpShown = 30;
  ASSERT_EQ(Load(WriteMap(map)), 1);
  EXPECT_EQ(hp.MapTitle(), "초원");
  EXPECT_EQ(hp.m_hpShown, 0);
  EXPECT_EQ(hp.m_mpShown, 0);

  // Without a title line the loader leaves the window alone, bars included. The value is set again
  // below because the load before has cleared it.
  map.script = "weather x 1 2 3 y\n";
  hp.m_hpShown = 40;
  ASSERT_EQ(Load(WriteMap(map)), 1);
  EXPECT_EQ(hp.MapTitle(), "초원");  // no title line: unchanged
  EXPECT_EQ(hp.m_hpShown, 40);
}

TEST_F(ArchiveMapTest, WithSoundOffAFootstepLineAddsNothing) {
  WriteTerrainTexture("default.bmx", "sound step.ssx 1.0 1.0 0\n");
  ASSERT_EQ(Load(WriteMap(EmptyMap())), 1);
  EXPECT_TRUE(Terrain().textures[0].soundRecords.empty());
}

TEST_F(ArchiveMapTest, NamesThatLeaveTheDataRootAreMissingFiles) {
  WriteDefaultTexture();
  // This file really exists. From Data/Terrain/test three steps up lead to the folder that holds
  // Data, so the name is refused for leaving the root and not because nothing is there.
  dir_.Write("outside.bmx", "x");
  RpgMap map = EmptyMap();
  map.textures = {"default.bmx", "../../../outside.bmx"};
  EXPECT_EXIT(Load(WriteMap(map)), testing::ExitedWithCode(3), "\\[E1035\\].*outside\\.bmx");
  map.textures = {"default.bmx", ""};  // the folder itself
  EXPECT_EXIT(Load(WriteMap(map)), testing::ExitedWithCode(3), "\\[E1035\\].*Terrain/test/");
  // The textures are made good again so that the mesh name is the only thing left to fail, which
  // its own error code confirms.
  map.textures = {"default.bmx"};
  map.meshes = {".."};
  EXPECT_EXIT(Load(WriteMap(map)), testing::ExitedWithCode(3), "\\[E1042\\]");
}

TEST_F(ArchiveMapTest, AMissingMapIsFatalWithItsPath) {
  EXPECT_EXIT(Load("map/nowhere.map"), testing::ExitedWithCode(3), "\\[E1036\\].*map/nowhere\\.map");
}

// A map refused for its size is reported so, not as a missing one.
TEST_F(ArchiveMapTest, AMapTooLargeIsNotReportedAsMissing) {
  const std::string big = WriteData("map/big.map", {});
  // Growing the empty file to one byte past the bound tests the limit exactly, without building
  // that many bytes in memory.
  std::filesystem::resize_file(big, gUtil::kDataFileBound + 1);
  const std::string missing = dir_ / "Data/map/nowhere.map";
  testing_support::LogLines quiet;
  EXPECT_EQ(testing_support::FatalMessageOf([&] { Load(big); }),
            "[E1036] 맵파일을 찾을 수 없습니다. = " + big + " (too large)");
  EXPECT_EQ(testing_support::FatalMessageOf([&] { Load(missing); }), "[E1036] 맵파일을 찾을 수 없습니다. = " + missing);
}

// Every cut and every count or length raised past the end takes the missing
// map's path, and nothing is read beyond the bytes.
class ArchiveMapBadFileTest : public ArchiveMapTest {
 protected:
  // The base fixture must be set up first, since SmallMap writes files. The bytes and the layout
  // come from the same write, so every offset in layout_ fits bytes_.
  void SetUp() override {
    ArchiveMapTest::SetUp();
    map_ = SmallMap();
    bytes_ = dw::WriteRpgMap(map_, &layout_);
  }
  // Each call overwrites the same bad.map, and the expected message must name it, so a fatal error
  // about a texture or mesh does not pass as a refusal.
  void ExpectRefused(const dw::Bytes& bytes, const std::string& what) {
    const std::string path = WriteData("map/bad.map", bytes);
    EXPECT_EXIT(Load(path), testing::ExitedWithCode(3), "\\[E1036\\].*map/bad\\.map") << what;
  }
  RpgMap map_;
  dw::Bytes bytes_;
  dw::RpgMapLayout layout_;
};

TEST_F(ArchiveMapBadFileTest, ACutAtEverySectionIsRefused) {
  const dw::RpgMapLayout& l = layout_;
  // Offsets of names and scripts point at their four-byte length: + 2 cuts inside the length, + 5
  // leaves one character of the text. The cut at 16 + 71 ends one byte short of the 72 skipped
  // bytes, which must be present although they are not used.
  const std::vector<std::pair<std::string, std::size_t>> cuts = {
      {"empty", 0},
      {"magic", 5},
      {"start", l.start + 4},
      {"header words", l.headerWords + 4},
      {"folder", l.names[0] + 2},
      {"second name", l.names[1] + 5},
      {"npc script", l.names[2]},
      {"map script", l.names[3] + 10},
      {"texture count", l.textureCount + 3},
      {"texture name", l.textureNames[2] + 6},
      {"width", l.width},
      {"height", l.height + 1},
      {"tiles", l.tiles + 17},
      {"heights", l.heights + 11},
      {"area count", l.areaCount},
      {"area rectangle", l.areas[0] + 15},
      {"skipped area bytes", l.areas[0] + 16 + 71},
      {"area script", l.areaScripts[0] + 9},
      {"mesh count", l.meshCount + 2},
      {"mesh name", l.meshNames[0] + 4},
      {"object count", l.objectCount},
      {"object kinds", l.objects[0] + 1},
      {"object position", l.objects[1] + 10},
      {"object mesh index", l.objectScripts[1] - 2},
      {"object script length", l.objectScripts[1] + 3},
      {"object script", l.objectScripts[1] + 10},
      {"last object", l.end - 1},
  };
  for (const auto& [what, size] : cuts) {
    // A cut that does not shorten the file would prove nothing, and copying past the end of bytes_
    // would be undefined.
    ASSERT_LT(size, bytes_.size()) << what;
    ExpectRefused(dw::Bytes(bytes_.begin(), bytes_.begin() + static_cast<long>(size)), what);
  }
  // The uncut bytes must load, which shows that the refusals above come from the cuts.
  ASSERT_EQ(Load(WriteData("map/good.map", bytes_)), 1);  // the whole file is fine
}

TEST_F(ArchiveMapBadFileTest, ACountOrLengthPastTheEndIsRefused) {
  const dw::RpgMapLayout& l = layout_;
  // Some values are one too many, such as 4 objects where 3 are stored; others would wrap in 32
  // bits. Both sides at 0x10000 multiply to 2^32, which becomes 0, so the size must be worked out
  // in a wider type. The mesh index 1 stays inside the file but names no mesh, as the list holds
  // one; it is refused because a kind-0 object uses its index.
  const std::vector<std::tuple<std::string, std::size_t, std::uint32_t>> patches = {
      {"magic length", 0, 0xFFFFFFFF},
      {"folder length", l.names[0], 0x7FFFFFFF},
      {"map script length", l.names[3], 1000},
      {"texture count", l.textureCount, 0x40000000},
      {"texture name", l.textureNames[1], 0xFFFFFFF0},
      {"width", l.width, 0x80000000},
      {"height", l.height, 0xFFFFFFFF},
      {"both sides", l.width, 0x10000},
      {"area count", l.areaCount, 2},
      {"area script", l.areaScripts[0], 0x1000000},
      {"mesh count", l.meshCount, 0xFFFFFFFF},
      {"mesh name", l.meshNames[0], 100000},
      {"object count", l.objectCount, 4},
      {"object count far", l.objectCount, 0x0FFFFFFF},
      {"object script", l.objectScripts[2], 1},
      {"kind-0 mesh index", l.objectScripts[0] - 4, 1},
  };
  for (const auto& [what, offset, value] : patches) {
    // Every case starts from a fresh copy, so one patch never hides behind another.
    dw::Bytes b = bytes_;
    dw::PatchU32(b, offset, value);
    // The table has room for one offset, so the second side is patched here.
    if (what == "both sides") dw::PatchU32(b, l.height, value);
    ExpectRefused(b, what);
  }
}

}  // namespace
