/*
 * Checks the height queries of the one shared gMapCtrl and what Unload leaves behind. The tests
 * load no map: they fill the tile grid or the list of visible meshes by hand, then ask for the
 * height at a point. A query returns whether it found a height and writes the height itself
 * through a pointer. The grid stays in the singleton after a test, so a test that depends on it
 * builds or unloads it first.
 */
#include "client/world/map_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/core/win_gl.h"
#include "tests/client/world/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dw = data_writers;

// Lies outside the heights the tests expect, so finding it afterwards shows that the query left
// the output unwritten.
constexpr float kUntouched = -99999.0f;

// A grid of width x height tiles whose vertices are all `byte`.
void FlatTerrain(int width, int height, std::uint8_t byte) {
  gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
  t.width = width;
  t.height = height;
  // Heights belong to vertices, one more than the tiles each way: 3 x 2 tiles need 4 x 3 = 12
  // heights.
  t.heights.assign(std::size_t(width + 1) * (height + 1), byte);
  t.tiles.assign(std::size_t(width) * height, gMapTile{});
}

float TerrainHeight(float x, float z, int* found = nullptr) {
  float h = kUntouched;
  const int result = gMapCtrl::GetInstance().GetTerrainHeight(x, z, &h);
  if (found) *found = result;
  return h;
}

// A byte stands for (byte - 128) x 10 units: 0 gives -1280, 255 gives 1270.
struct HeightCase {
  std::uint8_t byte;
  float height;
};

class TerrainHeightTest : public testing::TestWithParam<HeightCase> {};

TEST_P(TerrainHeightTest, TileCentresAndBordersFollowTheBytes) {
  FlatTerrain(3, 2, GetParam().byte);
  // Centres, a border between two tiles, the map's own corner and a point
  // just outside it that the 2-unit margin still catches.
  for (const auto& [x, z] :
       {std::pair{50.0f, 50.0f}, {250.0f, 150.0f}, {100.0f, 50.0f}, {200.0f, 100.0f}, {0.0f, 0.0f}, {-1.5f, 50.0f}}) {
    int found = 0;
    EXPECT_FLOAT_EQ(TerrainHeight(x, z, &found), GetParam().height) << x << ", " << z;
    EXPECT_EQ(found, 1) << x << ", " << z;
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, TerrainHeightTest,
                         testing::Values(HeightCase{0, -1280}, HeightCase{128, 0}, HeightCase{255, 1270}),
                         [](const testing::TestParamInfo<HeightCase>& i) {
                           return "Byte" + std::to_string(i.param.byte);
                         });

TEST(MapCtrlTest, TerrainHeightFollowsTheTwoTrianglesOfTheTile) {
  FlatTerrain(1, 1, 128);
  gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
  // Bytes run along x first, then z. A step of 10 in the byte is 100 in height, so the middle lies
  // at 50.
  t.heights = {128, 138, 128, 138};  // rising by 100 along x
  EXPECT_FLOAT_EQ(TerrainHeight(50, 50), 50.0f);
  EXPECT_NEAR(TerrainHeight(50, 10), 50.0f, 0.001f);  // the other triangle
  // Only the far corner (100, 100) raised by 200: each triangle slopes one way.
  t.heights = {128, 128, 128, 148};
  // The 2-unit margin stretches the triangle from 100 to 104 units and shifts the point by 2: (25
  // + 2) / 104 of 200 is about 51.9, not 50.
  EXPECT_NEAR(TerrainHeight(25, 75), 200.0f * 27 / 104, 0.01f);
  EXPECT_NEAR(TerrainHeight(75, 25), 200.0f * 27 / 104, 0.01f);
}

TEST(MapCtrlTest, OffTheGridOrWithoutOneThereIsNoTerrainHeight) {
  gMapCtrl::GetInstance().Unload();
  int found = 1;
  EXPECT_EQ(TerrainHeight(50, 50, &found), kUntouched);
  EXPECT_EQ(found, 0);

  // The grid covers 0 to 300 in x and 0 to 200 in z. The far edges themselves, x = 300 and z =
  // 200, already count as outside.
  FlatTerrain(3, 2, 200);
  // NaN fails every ordered comparison, and 3e9 does not fit a 32-bit int, so a plain cast of
  // either to int is undefined.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [x, z] : {std::pair{-150.0f, 50.0f},
                             {300.0f, 50.0f},
                             {50.0f, 200.0f},
                             {50.0f, -100.0f},
                             {-50.0f, 50.0f},
                             {nan, 50.0f},
                             {3e9f, 50.0f},
                             {50.0f, -3e9f}}) {
    EXPECT_EQ(TerrainHeight(x, z, &found), kUntouched) << x << ", " << z;
    EXPECT_EQ(found, 0) << x << ", " << z;
  }
}

class ObjectHeightTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    gFeatureFlags &= ~FEATURE_SOUND;
  }
  // The singleton outlives the fixture and its list holds a pointer to object_, so the list must
  // be emptied before the members are destroyed.
  void TearDown() override { gMapCtrl::GetInstance().ClearVisibleObjects(); }

  // The box of the map fixtures at (1000, 0, 1000), seen by the renderer.
  gMapObject& PlaceBox(const dw::Blk& blk, int yaw) {
    const std::string path = dir_.Write("Data/Struct/box.blk", dw::WriteBlk(blk));
    std::vector<std::string> names;
    mesh_.Load(path, names);
    object_.meshInst = std::make_unique<gMapMeshInst>();
    object_.meshInst->mesh = &mesh_;
    object_.position.Set(1000, 0, 1000);
    object_.yaw = yaw;
    gMapCtrl::GetInstance().GetVisibleMeshes().push_back(&object_);
    return object_;
  }
  static float ObjectHeight(float x, float z, int* found = nullptr) {
    float h = kUntouched;
    const int result = gMapCtrl::GetInstance().GetObjectHeight(x, z, &h);
    if (found) *found = result;
    return h;
  }

  testing_support::TempDir dir_;
  // Declared before object_, whose mesh instance points here, so it is destroyed after it.
  gMapMesh mesh_;
  gMapObject object_;
};

TEST_F(ObjectHeightTest, AnUnturnedStructureGivesTheTopOfItsFaces) {
  PlaceBox(map_testing::RoofBox(), 0);
  int found = 0;
  // Placed at (1000, 0, 1000), the box covers x 1100 to 1300 and z 950 to 1050, so this point is
  // its middle.
  EXPECT_FLOAT_EQ(ObjectHeight(1200, 1000, &found), 200.0f);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ObjectHeight(1000, 1000, &found), kUntouched);  // inside the radius, beside the box
  EXPECT_EQ(found, 0);
}

TEST_F(ObjectHeightTest, ATurnedStructureGivesItsDrawnTop) {
  PlaceBox(map_testing::RoofBox(), 90);
  // Turned by 90 degrees the box covers x 950..1050 and z 700..900.
  EXPECT_FLOAT_EQ(ObjectHeight(1000, 800), 200.0f);
  EXPECT_FLOAT_EQ(ObjectHeight(1040, 710), 200.0f);
  EXPECT_EQ(ObjectHeight(1200, 1000), kUntouched);  // where it would stand unturned
}

TEST_F(ObjectHeightTest, OnlyVisibleWalkableStructuresGiveAHeight) {
  // Each pass clears one of the two switches; either one at 0 is enough to rule the structure out.
  for (int which = 0; which < 2; ++which) {
    dw::Blk blk = map_testing::RoofBox();
    (which == 0 ? blk.groundSwitch1 : blk.groundSwitch2) = 0;
    PlaceBox(blk, 0);
    EXPECT_EQ(ObjectHeight(1200, 1000), kUntouched) << which;
    gMapCtrl::GetInstance().ClearVisibleObjects();
  }
  PlaceBox(map_testing::RoofBox(), 0);
  gMapCtrl::GetInstance().ClearVisibleObjects();  // out of the culling range
  EXPECT_EQ(ObjectHeight(1200, 1000), kUntouched);
}

TEST(MapCtrlTest, UnloadEmptiesTheMapButKeepsItsScriptAndTheDataRoot) {
  gMapCtrl& map = gMapCtrl::GetInstance();
  const std::string root = map.GetDataRoot();
  FlatTerrain(3, 2, 128);
  map.GetTileProp().areas.resize(2);
  map.GetObjectProp().objects.resize(1);
  // The list borrows a pointer into objects, which Unload empties, so an entry left there would
  // dangle.
  gMapCtrl::GetInstance().GetVisibleMeshes().push_back(&map.GetObjectProp().objects[0]);

  map.Unload();
  EXPECT_FALSE(map.GetTileProp().HasGrid());
  EXPECT_EQ(map.GetTileProp().width, 0);
  EXPECT_TRUE(map.GetTileProp().areas.empty());
  EXPECT_TRUE(map.GetObjectProp().objects.empty());
  // The renderer forgets the objects it borrowed.
  EXPECT_TRUE(gMapCtrl::GetInstance().GetVisibleMeshes().empty());
  EXPECT_EQ(map.GetDataRoot(), root);
  float h = kUntouched;
  EXPECT_EQ(map.GetTerrainHeight(50, 50, &h), 0);
}

}  // namespace
