#include "client/world/map_tile_prop.h"

#include <gtest/gtest.h>

#include <limits>

#include "client/core/vector3.h"

namespace {

// A 3 x 2 grid: vertex (x, z) has height byte 100 + 10 z + x and colour
// (x, z, 7) x 32; tile (x, z) has texture x and flags 0x40 + z.
class TilePropTest : public testing::Test {
 protected:
  void SetUp() override {
    t_.width = 3;
    t_.height = 2;
    for (int z = 0; z <= 2; ++z) {
      for (int x = 0; x <= 3; ++x) {
        t_.heights.push_back(static_cast<std::uint8_t>(100 + 10 * z + x));
        t_.litColours.insert(t_.litColours.end(), {std::uint8_t(x * 32), std::uint8_t(z * 32), 224});
      }
    }
    for (int z = 0; z < 2; ++z)
      for (int x = 0; x < 3; ++x) t_.tiles.push_back(gMapTile{std::uint16_t(0x40 + z), std::uint8_t(x), 0});
    t_.textures = std::vector<gTex>(2);  // tile column 2 names a texture past them
    t_.defaultTexture = &t_.textures[1];
  }
  gMapTileProp t_;
};

TEST_F(TilePropTest, HeightIsThatOfTheVertexAndZeroOffTheGrid) {
  EXPECT_EQ(t_.GetHeight(0, 0), (100 - 128) * 10.0f);
  EXPECT_EQ(t_.GetHeight(399, 250), (100 + 20 + 3 - 128) * 10.0f);
  EXPECT_EQ(t_.GetHeight(150.5f, 120), (100 + 10 + 1 - 128) * 10.0f);
  // 100 x 0.01 falls just under 1: an exact multiple of 100 is the vertex below.
  EXPECT_EQ(t_.GetHeight(100, 200), (100 + 10 + 0 - 128) * 10.0f);
  // 400 x 0.01 is just under 4: still vertex 3.
  EXPECT_EQ(t_.GetHeight(400, 0), (100 + 3 - 128) * 10.0f);
  for (const auto& [x, z] : {std::pair{401.0f, 0.0f}, {0.0f, 300.5f}, {-101.0f, 0.0f}, {0.0f, -250.0f}})
    EXPECT_EQ(t_.GetHeight(x, z), 0.0f) << x << ", " << z;
}

TEST_F(TilePropTest, TileUnderThePositionOrNoneOffTheGrid) {
  ASSERT_NE(t_.GetTile(250, 150), nullptr);
  EXPECT_EQ(t_.GetTile(250, 150)->texture, 2);
  EXPECT_EQ(t_.GetTile(250, 150)->flags, 0x41);
  EXPECT_EQ(t_.GetTile(100, 100), &t_.tiles[0]);  // exact multiples fall into the tile below
  EXPECT_EQ(t_.GetTile(100.5f, 100.5f), &t_.tiles[4]);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [x, z] : {std::pair{300.5f, 50.0f}, {50.0f, 200.5f}, {-101.0f, 50.0f}, {nan, 50.0f}, {5e9f, 0.0f}})
    EXPECT_EQ(t_.GetTile(x, z), nullptr) << x << ", " << z;
  gMapTileProp empty;
  EXPECT_EQ(empty.GetTile(50, 50), nullptr);
}

TEST_F(TilePropTest, TileTextureFallsBackToTheDefault) {
  EXPECT_EQ(t_.GetTileTexture(50, 50), &t_.textures[0]);
  EXPECT_EQ(t_.GetTileTexture(150, 50), &t_.textures[1]);
  EXPECT_EQ(t_.GetTileTexture(250, 50), t_.defaultTexture);   // index 2 is past the two textures
  EXPECT_EQ(t_.GetTileTexture(-500, 50), t_.defaultTexture);  // off the grid
  gMapTileProp empty;
  EXPECT_EQ(empty.GetTileTexture(50, 50), nullptr);
}

TEST_F(TilePropTest, ColourIsThatOfTheNearestVertex) {
  float c[3];
  t_.GetColor(gVector3(250, 0, 150), c);
  EXPECT_EQ(c[0], 64 / 256.0f);
  EXPECT_EQ(c[1], 32 / 256.0f);
  EXPECT_EQ(c[2], 224 / 256.0f);
  t_.GetColor(gVector3(9000, 0, -9000), c);  // off the grid: vertex (3, 0)
  EXPECT_EQ(c[0], 96 / 256.0f);
  EXPECT_EQ(c[1], 0.0f);
  t_.GetColor(gVector3(-1e20f, 0, 1e20f), c);  // vertex (0, 2)
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[1], 64 / 256.0f);
  t_.litColours.clear();  // not lit yet
  t_.GetColor(gVector3(50, 0, 50), c);
  EXPECT_EQ(c[2], 0.0f);
}

TEST_F(TilePropTest, ClearEmptiesEverything) {
  t_.areas.resize(3);
  t_.Clear();
  EXPECT_EQ(t_.width, 0);
  EXPECT_EQ(t_.height, 0);
  EXPECT_TRUE(t_.heights.empty() && t_.litColours.empty() && t_.tiles.empty() && t_.areas.empty());
  EXPECT_TRUE(t_.textures.empty());
  EXPECT_EQ(t_.defaultTexture, nullptr);
  EXPECT_EQ(t_.GetHeight(0, 0), 0.0f);
}

}  // namespace
