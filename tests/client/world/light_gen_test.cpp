#include "client/world/light_gen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/script_base.h"
#include "client/world/map_ctrl.h"
#include "tests/support/loading_text_recorder.h"

// The bytes below are worked out by hand: a channel c at full strength
// gives c x 0.00392156 x 255 = 0.9999978 c, so 200 bakes to 199.

namespace {

using Rgb = std::array<int, 3>;

std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}

class LightGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Texts().clear();
    Terrain(4, 4, [](int) { return std::uint8_t(128); });
  }
  void TearDown() override {
    Gen().Clear();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    gMapCtrl::GetInstance().Unload();
  }

  static gLightGen& Gen() { return gLightGen::GetInstance(); }
  static gMapTileProp& Tiles() { return gMapCtrl::GetInstance().GetTileProp(); }
  static std::vector<gMapObject>& Objects() { return gMapCtrl::GetInstance().GetObjectProp().objects; }

  // A grid whose vertex heights are height(x) along every row.
  template <typename Height>
  static void Terrain(int width, int height, Height byteAt) {
    gMapTileProp& t = Tiles();
    t.width = width;
    t.height = height;
    t.heights.clear();
    for (int z = 0; z <= height; ++z)
      for (int x = 0; x <= width; ++x) t.heights.push_back(byteAt(x));
    t.tiles.assign(std::size_t(width) * height, gMapTile{});
  }

  static gMapObject Special(std::uint8_t subkind, float x, float y, float z, const std::string& script) {
    gMapObject object;
    object.kind = MAP_OBJECT_SPECIAL;
    object.subkind = subkind;
    object.position.Set(x, y, z);
    if (!script.empty()) {
      object.script = std::make_unique<gScriptBase>();
      object.script->Parse(script);
    }
    return object;
  }
  static void AddLight(std::uint8_t subkind, float x, float y, float z, const std::string& script) {
    Objects().push_back(Special(subkind, x, y, z, script));
  }

  // One face with corners at (100, 0, 0), (0, 0, 100), (0, 0, -100) and
  // normals along +x, radius 100; the first structure mesh of the map.
  static gMapMesh& Triangle() {
    std::vector<gMapMesh>& meshes = gMapCtrl::GetInstance().GetObjectProp().meshes;
    if (meshes.empty()) {
      gMapMesh& mesh = meshes.emplace_back();
      mesh.radius = 100;
      gMapMeshPart& part = mesh.parts.emplace_back();
      part.faceCount = 1;
      part.vertexCount = 3;
      part.positions = {100, 0, 0, 0, 0, 100, 0, 0, -100};
      part.indices = {0, 1, 2};
      part.cornerNormals = {1, 0, 0, 1, 0, 0, 1, 0, 0};
      mesh.partCount = 1;
    }
    return meshes[0];
  }
  // A structure showing the triangle; returns its index.
  static std::size_t AddStructure(float x, float z, int yaw) {
    gMapObject object;
    object.position.Set(x, 0, z);
    object.yaw = yaw;
    object.meshInst = std::make_unique<gMapMeshInst>();
    object.meshInst->mesh = &Triangle();
    Objects().push_back(std::move(object));
    return Objects().size() - 1;
  }
  static std::vector<int> CornerBytes(std::size_t object) {
    const std::vector<std::uint8_t>& c = Objects()[object].meshInst->litColours;
    return {c.begin(), c.end()};
  }

  static Rgb Baked(int x, int z) {
    const std::uint8_t* c = &Tiles().litColours[(std::size_t(z) * (Tiles().width + 1) + x) * 3];
    return {c[0], c[1], c[2]};
  }
  static Rgb Drawn(int x, int z) {
    std::uint8_t out[4] = {1, 2, 3, 4};
    Gen().GetVertexColor(x, z, out);
    EXPECT_EQ(out[3], 255);
    return {out[0], out[1], out[2]};
  }
  static int TerrainSum() {
    int sum = 0;
    for (std::uint8_t b : Tiles().litColours) sum += b;
    return sum;
  }

  // The player's own character, which the dynamic lights are measured from.
  void StandAt(float x, float z) {
    me_.m_pos.Set(x, 0, z);
    gCharMainPlayer::GetInstance().SetCharInst(&me_);
  }

  gCharInst me_;
  testing_support::LoadingTextRecorder loadingTexts_{Texts()};
};

TEST_F(LightGenTest, OneAdditiveAndOneSubtractiveLightBakeTheWorkedBytes) {
  // Range 250, hotspot 0.4: full strength inside 99 units (the hotspot 100
  // less one), then (250 - d) / 150; at d = 100 that is exactly 1 again.
  AddLight(MAP_LIGHT_STATIC_DIST, 200, 0, 200,
           "type light_static_dist\nlight_color 300 200 100\nlight_range 250\nlight_hotspot 0.4\n");
  // At the map's corner: range 150, hotspot 0.5, so (150 - d) / 75 beyond 74.
  AddLight(MAP_LIGHT_DARK, 400, 0, 400,
           "type light_static_dark\nlight_color 60 500 30\nlight_range 150\nlight_hotspot 0.5\n");
  Gen().Generate();

  ASSERT_EQ(Tiles().litColours.size(), 25u * 3);
  const struct {
    int x, z;
    Rgb rgb;
  } cases[] = {
      {2, 2, {255, 199, 99}},                     // 300 saturates
      {3, 2, {255, 199, 99}},                     // d = 100: factor 1
      {4, 2, {99, 66, 33}},                       // d = 200: factor 1/3; the dark light does not reach
      {3, 3, {210, 86, 68}},                      // (217, 144, 72) less (6.86, 57.19, 3.43) at d = 141
      {4, 3, {12, 0, 0}},                         // (52, 35, 17) less (40, 333, 20): green and blue stop at 0
      {3, 4, {12, 0, 0}},     {4, 4, {0, 0, 0}},  // beyond the first light's range
      {0, 0, {0, 0, 0}},      {1, 1, {217, 144, 72}},
  };
  for (const auto& c : cases) EXPECT_EQ(Baked(c.x, c.z), c.rgb) << c.x << "," << c.z;
  EXPECT_EQ(Drawn(3, 3), (Rgb{210, 86, 68}));  // no active light: the baked colour
}

TEST_F(LightGenTest, VerticesAsFarAsTheModeGoesAreSkipped) {
  // Two vertices made white and almost white; a blue 1 in the far corner.
  AddLight(MAP_LIGHT_STATIC_DIST, 0, 0, 0, "type light_static_dist\nlight_color 600 600 600\nlight_range 50\n");
  AddLight(MAP_LIGHT_STATIC_DIST, 400, 0, 0, "type light_static_dist\nlight_color 600 600 255\nlight_range 50\n");
  AddLight(MAP_LIGHT_STATIC_DIST, 0, 0, 400, "type light_static_dist\nlight_color 0 0 1.5\nlight_range 50\n");
  // Negative colours take light away in add mode and give it in subtract mode.
  AddLight(MAP_LIGHT_STATIC_DIST, 200, 0, 0,
           "type light_static_dist\nlight_color -100 -100 -100\nlight_range 250\nlight_hotspot 2\n");
  AddLight(MAP_LIGHT_DARK, 0, 0, 400,
           "type light_static_dark\nlight_color -20 -20 -20\nlight_range 150\nlight_hotspot 2\n");
  Gen().Generate();

  EXPECT_EQ(Baked(0, 0), (Rgb{255, 255, 255}));  // 765: the darkening add is skipped
  EXPECT_EQ(Baked(4, 0), (Rgb{155, 155, 154}));  // 764 is not
  EXPECT_EQ(Baked(2, 0), (Rgb{0, 0, 0}));        // an add never wraps below 0
  EXPECT_EQ(Baked(1, 4), (Rgb{0, 0, 0}));        // black: the brightening subtract is skipped
  EXPECT_EQ(Baked(0, 4), (Rgb{19, 19, 20}));
}

TEST_F(LightGenTest, OnlyLightStaticTurnsAwayFromTheNormal) {
  const struct {
    const char* what;
    std::uint8_t subkind;
    const char* type;
    float y;
    int under, beside;  // vertex (2, 2) under the light and (3, 2) beside it
  } cases[] = {
      {"static above", MAP_LIGHT_STATIC, "light_static", 100, 199, 141},  // beside: lambert 0.7071
      {"static below", MAP_LIGHT_STATIC, "light_static", -300, 0, 0},
      {"dist below", MAP_LIGHT_STATIC_DIST, "light_static_dist", -300, 199, 199},
      {"dark below", MAP_LIGHT_DARK, "light_static_dark", -300, 99, 99},  // 199 less 100
  };
  for (const auto& c : cases) {
    Objects().clear();
    if (c.subkind == MAP_LIGHT_DARK)
      AddLight(MAP_LIGHT_STATIC_DIST, 200, 100, 200,
               "type light_static_dist\nlight_color 200 200 200\nlight_range 1000\nlight_hotspot 0.5\n");
    const std::string colour = c.subkind == MAP_LIGHT_DARK ? "100 100 100" : "200 200 200";
    AddLight(c.subkind, 200, c.y, 200,
             std::string("type ") + c.type + "\nlight_color " + colour + "\nlight_range 1000\nlight_hotspot 0.5\n");
    Gen().Generate();
    EXPECT_EQ(Baked(2, 2)[0], c.under) << c.what;
    EXPECT_EQ(Baked(3, 2)[1], c.beside) << c.what;
  }
}

TEST_F(LightGenTest, TheTerrainNormalFollowsTheHeightBytesAndTheMapEdge) {
  Terrain(4, 4, [](int x) { return std::uint8_t(128 + 10 * x); });  // y = 100 x: a 45-degree slope
  // Over the edge vertex (0, 2), whose missing left neighbour is its right
  // one: a level normal; vertex (1, 2) beside it leans away by 45 degrees.
  AddLight(MAP_LIGHT_STATIC, 0, 100, 200,
           "type light_static\nlight_color 200 200 200\nlight_range 150\nlight_hotspot 2\n");
  Gen().Generate();
  EXPECT_EQ(Baked(0, 2)[0], 199);
  EXPECT_EQ(Baked(1, 2)[0], 141);
  EXPECT_EQ(Baked(2, 2)[0], 0);  // beyond the range
}

TEST_F(LightGenTest, StructureCornersFollowTheYaw) {
  // Light 200 at (200, 0, 50), range 400, hotspot 0: (400 - d) / 400. The
  // structure at (200, 200); d = 180.3, 250 and 50 for its corners at yaw 0.
  const struct {
    const char* what;
    int yaw;
    const char* type;
    std::vector<int> corners;  // red of each corner
    bool terrainLit;
  } cases[] = {
      {"dist, yaw 0", 0, "light_static_dist", {109, 74, 174}, true},
      {"dist, yaw 90", 90, "light_static_dist", {174, 109, 109}, true},
      {"static, yaw 0: normals face away",
       0,
       "light_static",
       {0, 0, 0},
       false},  // the terrain faces up, the light level
      {"static, yaw 90: normals face the light", 90, "light_static", {174, 91, 91}, false},
      {"dynamic type in a static light", 0, "light_dynamic 2 0 1", {109, 74, 174}, false},
  };
  for (const auto& c : cases) {
    Objects().clear();
    const std::size_t structure = AddStructure(200, 200, c.yaw);
    AddLight(MAP_LIGHT_STATIC, 200, 0, 50,
             std::string("type ") + c.type + "\nlight_color 200 200 200\nlight_range 400\n");
    Gen().Generate();
    const std::vector<int> bytes = CornerBytes(structure);
    ASSERT_EQ(bytes.size(), 9u) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(bytes[k * 3], c.corners[k]) << c.what << " corner " << k;
    EXPECT_EQ(TerrainSum() > 0, c.terrainLit) << c.what;
  }
  EXPECT_TRUE(Gen().GetDynamicLights().empty());  // a static object's light is never a dynamic one
}

TEST_F(LightGenTest, AMapWithoutLightsIsBlackAndShowsTheTerrainTexts) {
  Tiles().litColours.assign(25 * 3, 0xEE);
  const std::size_t structure = AddStructure(200, 200, 0);
  Objects()[structure].meshInst->litColours.assign(9, 0xEE);
  AddLight(MAP_LIGHT_FLARE, 200, 0, 200, "type light_static\nlight_color 255 255 255\nlight_range 900\n");
  Gen().Generate();
  EXPECT_EQ(Tiles().litColours, std::vector<std::uint8_t>(25 * 3, 0));
  EXPECT_EQ(CornerBytes(structure), std::vector<int>(9, 0));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"지형광원 설정", "지형명암 설정"}));
  EXPECT_EQ(Drawn(9, 0), (Rgb{0, 0, 0}));  // off the grid
}

TEST_F(LightGenTest, StructureProgressEveryThirtyLights) {
  for (int i = 0; i < 31; ++i) AddLight(MAP_LIGHT_STATIC, 100, 0, 100, "light_range 10\n");
  AddLight(MAP_LIGHT_DARK, 100, 0, 100, "light_range 10\n");
  Gen().Generate();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"지형광원 설정", "지형명암 설정", "입체광원 설정 ( 0.00 % )",
                                               "입체광원 설정 ( 96.77 % )", "입체명암 설정 ( 0.00 % )"}));
}

TEST_F(LightGenTest, TheRectangleIsClampedToTheGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float x, z, range;
    gLightRect rect;
  } cases[] = {
      {"inside", 200, 200, 250, {0, 0, 5, 5}},
      {"truncated", 250.7f, 120, 99.9f, {0, 0, 4, 3}},
      {"map corner", 0, 0, 150, {0, 0, 2, 2}},
      {"far corner", 400, 400, 150, {1, 1, 5, 5}},
      {"huge range", 200, 200, 1e30f, {0, 0, 5, 5}},
      {"huge range far away", -1e30f, 200, 3e38f, {0, 0, 5, 5}},
      {"far off the map", 1e9f, 1e9f, 100, {5, 5, 5, 5}},
      {"not a number", nan, nan, 100, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    gLight light;
    light.position.Set(c.x, 0, c.z);
    light.range = c.range;
    const gLightRect r = gLightGen::GetLightRect(light, Tiles());
    EXPECT_EQ((std::array{r.x0, r.z0, r.x1, r.z1}), (std::array{c.rect.x0, c.rect.z0, c.rect.x1, c.rect.z1})) << c.what;
  }
  // A huge range lights the whole grid.
  AddLight(MAP_LIGHT_STATIC_DIST, 200, 0, 200,
           "type light_static_dist\nlight_color 100 0 0\nlight_range 1e30\nlight_hotspot 0.5\n");
  Gen().Generate();
  EXPECT_EQ(Baked(0, 0)[0], 99);
  EXPECT_EQ(Baked(4, 4)[0], 99);
}

TEST_F(LightGenTest, ParseLightReadsTheScript) {
  const struct {
    const char* what;
    const char* script;
    float type, hotspot, range, colour0, mode;
  } cases[] = {
      {"hotspot above", "light_hotspot 2", 0, 0.9999f, 0, 0, 0},
      {"hotspot below", "light_hotspot -1", 0, 0, 0, 0, 0},
      {"range absolute", "light_range -300", 0, 0, 300, 0, 0},
      {"dynamic with two numbers", "type light_static\ntype light_dynamic 1 2", 1, 0, 0, 0, 0},
      {"dynamic with three", "type light_static\ntype light_dynamic 1 2 3", 4, 0, 0, 0, 1},
      {"later lines win", "light_range 5\nlight_range 7\ntype light_static_dark", 3, 0, 7, 0, 0},
      {"flare names no type", "type light_static_dist\ntype light_flare", 2, 0, 0, 0, 0},
      {"words are exact", "type Light_static\ntype light_static2\nTYPE light_static", 0, 0, 0, 0, 0},
      {"missing arguments", "light_color 1 2\nlight_range\nlight_hotspot\ntype", 0, 0, 0, 0, 0},
      {"colour not clamped", "light_color 300 -5 7", 0, 0, 0, 300, 0},
      {"not finite reads 0", "light_color 1e39 2 3\nlight_range -1e39\nlight_hotspot 1e39", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const gMapObject object = Special(MAP_LIGHT_STATIC, 10, 20, 30, c.script);
    gLight light;
    gLightGen::ParseLight(object, light);
    EXPECT_EQ(light.type, c.type) << c.what;
    EXPECT_EQ(light.hotspot, c.hotspot) << c.what;
    EXPECT_EQ(light.range, c.range) << c.what;
    EXPECT_EQ(light.colour[0], c.colour0) << c.what;
    EXPECT_EQ(light.flickerMode, c.mode) << c.what;
    EXPECT_EQ(light.position.z, 30) << c.what;
  }
  gLight dynamic;
  gLightGen::ParseLight(Special(MAP_LIGHT_DYNAMIC, 1, 2, 3, "type light_dynamic 0.5 2 -1\nlight_color 1 2 3\n"),
                        dynamic);
  EXPECT_EQ(dynamic.flickerSpeed, 2);
  EXPECT_EQ(dynamic.falloff, -1);
  EXPECT_EQ(dynamic.colour[2], 3);
  gLight none;
  gLightGen::ParseLight(Special(MAP_LIGHT_STATIC, 10, 20, 30, ""), none);
  EXPECT_EQ(none.position.x, 0);  // without a script nothing is read, not even the position
}

TEST_F(LightGenTest, FlickerFollowsTheGameClock) {
  AddLight(MAP_LIGHT_DYNAMIC, 200, 0, 200, "type light_dynamic 0 1 1\nlight_range 100\n");  // blink
  AddLight(MAP_LIGHT_DYNAMIC, 200, 0, 200, "type light_dynamic 1 1 1\nlight_range 100\n");  // pulse
  AddLight(MAP_LIGHT_DYNAMIC, 200, 0, 200, "type light_dynamic 7 1 1\nlight_range 100\n");  // unknown mode
  Gen().Generate();
  ASSERT_EQ(Gen().GetDynamicLights().size(), 3u);
  StandAt(200, 200);
  gLight& blink = *Gen().GetDynamicLights()[0];
  gLight& pulse = *Gen().GetDynamicLights()[1];
  gLight& other = *Gen().GetDynamicLights()[2];
  other.intensity = 0.25f;
  const struct {
    float clock, blink;
  } cases[] = {{0.5f, 1}, {1.5f, 0}, {2.5f, 1}, {3.5f, 1}, {4.5f, 0}, {5.99f, 1}, {99998.5f, 1}};
  for (const auto& c : cases) {
    gameClockSeconds = c.clock;
    Gen().UpdateDynamic();
    EXPECT_EQ(blink.intensity, c.blink) << c.clock;
    EXPECT_FLOAT_EQ(pulse.intensity, std::fabs(std::sin(c.clock))) << c.clock;
    EXPECT_EQ(other.intensity, 0.25f) << c.clock;
  }
  EXPECT_EQ(Gen().GetActiveLights().size(), 3u);
  blink.flickerSpeed = 2;
  gameClockSeconds = 0.75f;  // t = 1.5
  Gen().UpdateDynamic();
  EXPECT_EQ(blink.intensity, 0);
  blink.flickerSpeed = 3e38f;  // t overflows: read as 0
  gameClockSeconds = 99999;
  Gen().UpdateDynamic();
  EXPECT_EQ(blink.intensity, 1);
}

TEST_F(LightGenTest, LightsWithinRangePlus1200OfThePlayerAreActive) {
  const std::uint8_t white[3] = {255, 255, 255};
  const float at[3] = {200, 0, 200};
  gLight* light = Gen().AddDynamicLight(white, 300, at);
  StandAt(200 + 1500, 200);
  Gen().UpdateDynamic();
  ASSERT_EQ(Gen().GetActiveLights().size(), 1u);
  EXPECT_EQ(light->intensity, 1);

  light->intensity = 0.5f;
  StandAt(200 + 1501, 200);
  Gen().UpdateDynamic();
  EXPECT_TRUE(Gen().GetActiveLights().empty());
  EXPECT_EQ(light->intensity, 0.5f);  // kept while out of reach

  gCharMainPlayer::GetInstance().SetCharInst(nullptr);  // no own character: nothing is active
  Gen().UpdateDynamic();
  EXPECT_TRUE(Gen().GetActiveLights().empty());
}

TEST_F(LightGenTest, ActiveLightsAddToVerticesAndCorners) {
  Gen().Generate();  // black
  const std::uint8_t colour[3] = {100, 200, 250};
  const float at[3] = {300, 0, 200};
  gLight* light = Gen().AddDynamicLight(colour, 500, at);
  EXPECT_EQ(light->type, LIGHT_DYNAMIC);
  EXPECT_EQ(light->hotspot, 0.2f);
  StandAt(200, 200);
  Gen().UpdateDynamic();
  // Hotspot 100: full within 101 units, then (500 - d) / 400.
  EXPECT_EQ(Drawn(3, 2), (Rgb{99, 199, 249}));
  EXPECT_EQ(Drawn(1, 2), (Rgb{74, 149, 187}));  // d = 200: 0.75
  light->falloff = 0;                           // flat over the whole range
  EXPECT_EQ(Drawn(1, 2), (Rgb{99, 199, 249}));
  light->falloff = 1;
  light->intensity = 0.5f;
  EXPECT_EQ(Drawn(3, 2), (Rgb{49, 99, 124}));
  light->intensity = 1;

  // Corner 0 of a structure at (200, 200) lies under the light at yaw 0
  // and 141 units from it at yaw 90.
  const std::size_t straight = AddStructure(200, 200, 0);
  const std::size_t turned = AddStructure(200, 200, 90);
  std::uint8_t rgb[3] = {10, 10, 10};
  Gen().LightMeshCorner(Objects()[straight], 0, rgb);
  EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), (Rgb{109, 209, 255}));
  rgb[0] = rgb[1] = rgb[2] = 0;
  Gen().LightMeshCorner(Objects()[turned], 0, rgb);
  EXPECT_EQ(rgb[0], 89);
  Gen().LightMeshCorner(Objects()[turned], 3, rgb);  // no such corner
  Gen().LightMeshCorner(Objects()[turned], -1, rgb);
  EXPECT_EQ(rgb[0], 89);

  // Near: closer than 2 x (range + radius) = 1200.
  Objects()[straight].position.Set(300 + 1199, 0, 200);
  Objects()[turned].position.Set(300 + 1201, 0, 200);
  EXPECT_EQ(Gen().IsNearDynamicLight(Objects()[straight]), 1);
  EXPECT_EQ(Gen().IsNearDynamicLight(Objects()[turned]), 0);
  EXPECT_EQ(Gen().IsNearDynamicLight(Special(MAP_LIGHT_STATIC, 300, 0, 200, "")), 0);  // no mesh

  // Two lights saturate.
  Gen().AddDynamicLight(colour, 500, at);
  Gen().UpdateDynamic();
  EXPECT_EQ(Drawn(3, 2), (Rgb{199, 255, 255}));
}

TEST_F(LightGenTest, ALightAddedAndRemovedBeforeTheDrawPassIsNeverLit) {
  Gen().Generate();
  StandAt(200, 200);
  const std::uint8_t white[3] = {255, 255, 255};
  const float at[3] = {200, 0, 200};
  gLight* kept = Gen().AddDynamicLight(white, 10, at);
  gLight* handle = Gen().AddDynamicLight(white, 500, at);
  Gen().RemoveLight(handle);
  EXPECT_EQ(handle, nullptr);
  Gen().RemoveLight(handle);  // twice: nothing
  Gen().UpdateDynamic();
  EXPECT_EQ(Drawn(2, 2), (Rgb{254, 254, 254}));  // only the kept light, at its centre
  EXPECT_EQ(Drawn(3, 2), (Rgb{0, 0, 0}));
  ASSERT_EQ(Gen().GetDynamicLights().size(), 1u);
  EXPECT_EQ(Gen().GetDynamicLights()[0].get(), kept);

  // A light removed after the draw pass leaves the active list at once.
  Gen().RemoveLight(kept);
  EXPECT_TRUE(Gen().GetActiveLights().empty());
}

TEST_F(LightGenTest, RemovingAHandleAfterClearLeavesLaterLightsAlone) {
  AddLight(MAP_LIGHT_DYNAMIC, 200, 0, 200, "type light_dynamic 2 0 0\nlight_range 100\n");
  Gen().Generate();
  StandAt(200, 200);
  const std::uint8_t white[3] = {255, 255, 255};
  const float at[3] = {200, 0, 200};
  gLight* stale = Gen().AddDynamicLight(white, 500, at);
  Gen().UpdateDynamic();
  ASSERT_EQ(Gen().GetActiveLights().size(), 2u);

  Gen().Clear();
  EXPECT_TRUE(Gen().GetDynamicLights().empty());
  EXPECT_TRUE(Gen().GetActiveLights().empty());
  gLight* fresh = Gen().AddDynamicLight(white, 500, at);
  EXPECT_NE(fresh, stale);  // the cleared light's address is not handed out again
  const float elsewhere[3] = {0, 0, 0};
  gLightGen::SetLightPosition(stale, elsewhere);  // an effect moving its light before it learns of the clear
  Gen().RemoveLight(stale);
  EXPECT_EQ(stale, nullptr);
  Gen().RemoveLight(stale);
  ASSERT_EQ(Gen().GetDynamicLights().size(), 1u);
  Gen().UpdateDynamic();
  EXPECT_EQ(Gen().GetActiveLights().size(), 1u);
  EXPECT_EQ(Drawn(2, 2), (Rgb{254, 254, 254}));

  gLight* unknown = &*Gen().GetDynamicLights()[0] + 1;  // never handed out: left alone
  gLight* before = unknown;
  Gen().RemoveLight(unknown);
  EXPECT_EQ(unknown, before);
  EXPECT_EQ(Gen().GetDynamicLights().size(), 1u);
}

}  // namespace
