#include "client/scene/draw_map.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/input_router.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/map_mesh.h"
#include "client/core/script_base.h"
#include "client/core/tex_list.h"
#include "client/world/draw_decal.h"
#include "client/world/light_gen.h"
#include "client/world/view.h"
#include "tests/client/world/map_fixture.h"

namespace {

namespace dw = data_writers;

constexpr int kSide = 64;  // the fixture's context

gDrawMap& Renderer() { return gDrawMap::GetInstance(); }

// A mesh of one part whose faces all use slot 0 of every layer, with
// `frames` key frames of the same vertices moved up by 10 per frame.
gMapMesh GridMesh(int vertices, int faces, int layers = 1, int frames = 1) {
  gMapMesh mesh;
  mesh.kind = frames > 1 ? 1 : 0;
  mesh.parts.resize(static_cast<std::size_t>(frames));
  for (int p = 0; p < frames; ++p) {
    gMapMeshPart& part = mesh.parts[static_cast<std::size_t>(p)];
    part.vertexCount = vertices;
    part.faceCount = faces;
    for (int v = 0; v < vertices; ++v)
      part.positions.insert(part.positions.end(), {float(v % 50), float(10 * p), float(v / 50)});
    for (int f = 0; f < faces; ++f)
      for (int k = 0; k < 3; ++k) part.indices.push_back(static_cast<std::uint32_t>((f + k) % vertices));
  }
  gMapMeshPart& first = mesh.parts[0];
  first.layerCount = layers;
  for (int l = 0; l < layers; ++l) {
    first.slots[l].assign(static_cast<std::size_t>(faces), 0);
    first.uv[l].assign(static_cast<std::size_t>(faces) * 6, 0.5f);
  }
  mesh.partCount = frames;
  mesh.radius = 300;
  return mesh;
}

// An upright square of 2 half x 2 half in the local x-y plane, facing +z.
gMapMesh SquareMesh(float half) {
  gMapMesh mesh = GridMesh(4, 2);
  gMapMeshPart& part = mesh.parts[0];
  part.positions = {-half, -half, 0, half, -half, 0, half, half, 0, -half, half, 0};
  part.indices = {0, 1, 2, 0, 2, 3};
  mesh.boxMin = {-half, -half, 0};
  mesh.boxMax = {half, half, 0};
  return mesh;
}

class DrawMapTest : public map_testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    gWinGL::GetInstance().Resize(kSide, kSide);
    frameSeconds = 0;
    frameClockMs = 100000;
    gCharMainPlayer::GetInstance().SetCharInst(&own_);
    gView::GetInstance().ResetCamera();
    gMapCtrl::GetInstance().ClearVisibleObjects();
    Objects().meshes.reserve(2000);   // objects point into it
    Objects().objects.reserve(2000);  // and the lists into that
  }
  void TearDown() override {
    gMapCtrl::GetInstance().ClearVisibleObjects();
    gDrawDecal::GetInstance().Clear();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    gLightGen::GetInstance().Clear();
    gTexList::GetInstance().ReleaseAll();
    MapTest::TearDown();
  }

  // The structure textures, one colour each (gTex does not move, so all at once).
  static void UseTextures(const std::vector<std::array<unsigned char, 3>>& colours) {
    Objects().textures = std::vector<gTex>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
      Objects().textures[i].CreateBlank(2, 2, colours[i][0], colours[i][1], colours[i][2], 255);
  }
  static gMapObject& AddStructure(gMapMesh mesh, gVector3 position, int yaw = 0) {
    Objects().meshes.push_back(std::move(mesh));
    gMapObject& object = Objects().objects.emplace_back();
    object.position = position;
    object.yaw = yaw;
    object.meshInst = std::make_unique<gMapMeshInst>();
    object.meshInst->mesh = &Objects().meshes.back();
    return object;
  }
  static gMapObject& AddSpecial(std::uint8_t subkind, gVector3 position, const std::string& script = "") {
    gMapObject& object = Objects().objects.emplace_back();
    object.kind = MAP_OBJECT_SPECIAL;
    object.subkind = subkind;
    object.position = position;
    if (!script.empty()) {
      object.script = std::make_unique<gScriptBase>();
      object.script->Parse(script);
    }
    return object;
  }
  // A periodic cull that happens now.
  static void Cull() {
    gMapCtrl::GetInstance().SetCullCountdown(-1);
    gMapCtrl::GetInstance().CullObjects(0);
  }
  static void SetDistance(float distance) {
    gView::GetInstance().SetCameraDistance(distance);
    gView::GetInstance().SetPitchFactor(std::sin(distance / 2800.0f * 1.570796f));
  }
  // A frame's camera behind the own character, stored as the view's as the
  // game core stores it.
  static gFrameView View() {
    const std::optional<gFrameView> view = Renderer().SetupProjection();
    EXPECT_TRUE(view.has_value());
    gView::GetInstance().SetCamera(view.value_or(gFrameView()));
    return gView::GetInstance().GetCamera();
  }
  // The window pixel of a world point under the last frame's camera, as RGB.
  static std::uint32_t PixelOf(const testing_support::GLContext& gl, const gVector3& p) {
    const gViewMatrices& m = gView::GetInstance().GetCamera().matrices;
    double wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, m.modelView, m.projection, m.viewport, &wx, &wy, &wz);
    return gl.PixelAt(static_cast<int>(wx), static_cast<int>(wy)) & 0xFFFFFF00u;
  }

  gCharInst own_;
};

TEST_F(DrawMapTest, CameraDistancesGiveTheirPitchAndTheLookAtFollowsThePlayer) {
  EXPECT_EQ(gView::GetInstance().GetCameraDistance(), 1684.0f);
  EXPECT_NEAR(gView::GetInstance().GetPitchFactor(), 0.8103f, 1e-4);
  std::uint32_t keys[256] = {};
  keys[VK_LEFT] = 1;  // the farthest view
  gInputRouter::GetInstance().KeyCamera(keys);
  EXPECT_EQ(gView::GetInstance().GetCameraDistance(), 2800.0f);
  EXPECT_NEAR(gView::GetInstance().GetPitchFactor(), 1.0f, 1e-6);
  keys[VK_LEFT] = 0, keys[VK_RIGHT] = 1;  // the nearest
  gInputRouter::GetInstance().KeyCamera(keys);
  EXPECT_EQ(gView::GetInstance().GetCameraDistance(), 700.0f);
  EXPECT_NEAR(gView::GetInstance().GetPitchFactor(), 0.3827f, 1e-4);

  own_.m_pos = {1234, 56, 789};
  for (float distance : {700.0f, 1684.0f, 2800.0f}) {
    SetDistance(distance);
    const gFrameView view = View();
    const float p = gView::GetInstance().GetPitchFactor();
    const gVector3 target = own_.m_pos + gVector3(0, 200 - 300 * p, 0);
    const float length = std::sqrt(2 + 4 * p * p);
    const gVector3 eye = target + gVector3(-1, 2 * p, 1) * (distance / length);
    EXPECT_NEAR((view.eye - eye).Length(), 0, 0.01) << distance;
    EXPECT_NEAR((view.direction - gVector3(1, -2 * p, -1) * (1 / length)).Length(), 0, 1e-5);

    // The model-view matrix GL holds takes the eye to the origin and the
    // look-at point onto the -z axis at the camera distance.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    auto apply = [&](const gVector3& v, int row) {
      return mv[row] * v.x + mv[4 + row] * v.y + mv[8 + row] * v.z + mv[12 + row];
    };
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(apply(eye, row), 0, 0.05) << distance;
    EXPECT_NEAR(apply(target, 0), 0, 0.05);
    EXPECT_NEAR(apply(target, 1), 0, 0.05);
    EXPECT_NEAR(apply(target, 2), -distance, 0.05);
    EXPECT_EQ(view.matrices.viewport[2], kSide);
  }
}

TEST_F(DrawMapTest, WithoutTheOwnCharacterThereIsNoCamera) {
  own_.m_pos = {500, 0, 500};
  ASSERT_TRUE(Renderer().SetupProjection().has_value());
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  EXPECT_FALSE(Renderer().SetupProjection().has_value());
  float mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  EXPECT_EQ(mv[12], 0.0f);  // not set again
}

TEST_F(DrawMapTest, TileCoordinatesOfEveryFlagCombination) {
  // Each flag's texture coordinates for corners 0..3 ((0,0), (0,1), (1,1), (1,0)); 0 is 0.01 and 1 is 0.99.
  struct Row {
    float st[4][2];
  };
  const Row plain[4] = {{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}},      // 0x0040: (dx, dz)
                        {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}},      // 0x0080: (1 - dz, dx)
                        {{{1, 1}, {1, 0}, {0, 0}, {0, 1}}},      // 0x0100: (1 - dx, 1 - dz)
                        {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}};     // 0x0200: (dz, 1 - dx)
  const Row mirrored[4] = {{{{1, 0}, {1, 1}, {0, 1}, {0, 0}}},   // (1 - dx, dz)
                           {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}},   // (1 - dz, 1 - dx)
                           {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}},   // (dx, 1 - dz)
                           {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};  // (dz, dx)
  const std::uint16_t turns[4] = {TILE_TURN_0, TILE_TURN_90, TILE_TURN_180, TILE_TURN_270};
  for (int bits = 0; bits < 32; ++bits) {
    gMapTile tile;
    tile.flags = TILE_BLOCKED;  // other flags do not matter
    for (int t = 0; t < 4; ++t)
      if (bits & (1 << t)) tile.flags |= turns[t];
    const bool mirror = bits & 16;
    if (mirror) tile.flags |= TILE_MIRROR;
    int first = 0;  // no turn flag: drawn as 0x0040
    while (first < 4 && !(bits & (1 << first))) ++first;
    const Row& row = (mirror ? mirrored : plain)[first == 4 ? 0 : first];
    for (int corner = 0; corner < 4; ++corner) {
      float u = -1, v = -1;
      gDrawMap::GetTileUV(tile, corner, u, v);
      EXPECT_FLOAT_EQ(u, row.st[corner][0] ? 0.99f : 0.01f) << "flags " << tile.flags << " corner " << corner;
      EXPECT_FLOAT_EQ(v, row.st[corner][1] ? 0.99f : 0.01f) << "flags " << tile.flags << " corner " << corner;
    }
  }
}

TEST_F(DrawMapTest, AHoleShowsTheClearColourAndItsNeighboursTheTerrain) {
  WriteDefaultTexture();
  dw::RpgMap map = EmptyMap();
  map.textures = {"default.bmx", "far.bmx"};
  WriteTerrainTexture("far.bmx");
  dw::FlatGrid(map, 3, 3);
  dw::TileAt(map, 1, 1).flags |= dw::kTileHole;
  dw::TileAt(map, 2, 1).texture = 7;  // past the two textures: the default one
  ASSERT_EQ(Load(WriteMap(map)), 1);
  Terrain().litColours.assign(Terrain().litColours.size(), 255);
  own_.m_pos = {150, 0, 150};
  SetDistance(700);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 3000);
  glFogf(GL_FOG_END, 3200);
  Renderer().DrawFrame(View());
  glFinish();
  EXPECT_EQ(PixelOf(gl_, {150, 0, 150}), 0xFF00FF00u);  // the hole
  EXPECT_NE(PixelOf(gl_, {50, 0, 150}), 0xFF00FF00u);   // its neighbours
  EXPECT_NE(PixelOf(gl_, {250, 0, 150}), 0xFF00FF00u);  // the bad texture index
}

// The terrain is sorted into tiles inside, across and beyond the view by
// the matrices of the view it is handed, which GL holds as it draws.
TEST_F(DrawMapTest, TheTerrainDrawsUnderTheMatricesOfItsView) {
  WriteDefaultTexture();
  dw::RpgMap map = EmptyMap();
  map.textures = {"default.bmx"};
  dw::FlatGrid(map, 3, 3);
  ASSERT_EQ(Load(WriteMap(map)), 1);
  Terrain().litColours.assign(Terrain().litColours.size(), 255);
  own_.m_pos = {150, 0, 150};
  gFrameView view = Renderer().SetupProjection().value();  // the tiles around the player
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(50, 300, -300, 0, -1000, 1000);  // top down; column 0 crosses the left side
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(90, 1, 0, 0);
  glGetDoublev(GL_PROJECTION_MATRIX, view.matrices.projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, view.matrices.modelView);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Renderer().DrawTerrain(view);
  glFinish();
  for (const int wx : {60, 150, 250})  // across the side, then inside
    for (const int wz : {50, 150, 250}) {
      const int px = (wx - 50) * kSide / 250, py = (300 - wz) * kSide / 300;
      EXPECT_NE(gl_.PixelAt(px, py) & 0xFFFFFF00u, 0xFF00FF00u) << wx << ", " << wz;
    }
}

// dx, dz of a whole-unit offset whose squares add up to n, or false.
bool SumOfSquares(std::int64_t n, int& dx, int& dz) {
  for (std::int64_t z = 0; z * z <= n; ++z) {
    const std::int64_t rest = n - z * z;
    const auto x = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rest)));
    for (std::int64_t c = x - 1; c <= x + 1; ++c)
      if (c >= 0 && c * c == rest) {
        dx = static_cast<int>(c), dz = static_cast<int>(z);
        return true;
      }
  }
  return false;
}

TEST_F(DrawMapTest, FarObjectsAreLookedAtAgainAfterTheirInterval) {
  // A special object reaches 1600 units; beyond that by e (squared), the
  // interval of the first threshold that e exceeds.
  constexpr std::int64_t kReachSq = 2560000;
  struct Case {
    std::int64_t e;
    bool above;  // the first e past the threshold that a whole offset reaches
    std::uint32_t ms;
  } cases[] = {{5760000, false, 0},       {5760000, true, 1000},    {10240000, false, 1000},
               {10240000, true, 4000},    {40960000, false, 4000},  {40960000, true, 10000},
               {163840000, false, 10000}, {163840000, true, 24000}, {2500000000 - kReachSq, false, 24000}};
  for (const Case& c : cases) {
    int dx = 0, dz = 0;
    std::int64_t e = c.e + (c.above ? 1 : 0);
    while (!SumOfSquares(kReachSq + e, dx, dz)) ++e;
    AddSpecial(MAP_LIGHT_STATIC, {-float(dx), 0, -float(dz)});
  }
  Cull();
  EXPECT_TRUE(gMapCtrl::GetInstance().GetVisibleObjects().empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Objects().objects[i].recheckMs, cases[i].ms) << "case " << i;
    EXPECT_EQ(Objects().objects[i].lastCheckMs, frameClockMs);
  }
  EXPECT_EQ(Objects().objects[0].recheckMs, 0u);
  EXPECT_EQ(Objects().objects[1].recheckMs, 1000u);  // 5,760,001 exactly
}

TEST_F(DrawMapTest, NearObjectsAreListedInArrayOrderAndAForcedCullRechecksEveryObject) {
  gMapObject& far = AddSpecial(MAP_LIGHT_STATIC, {20000, 0, 0});
  AddStructure(GridMesh(3, 1), {1800, 0, 0});  // within its radius + 1600
  AddSpecial(MAP_LIGHT_FLARE, {0, 0, 100});
  AddStructure(GridMesh(3, 1), {0, 0, -100});
  Cull();
  ASSERT_EQ(gMapCtrl::GetInstance().GetVisibleObjects().size(), 3u);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects()[0], &Objects().objects[1]);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects()[1], &Objects().objects[2]);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects()[2], &Objects().objects[3]);
  ASSERT_EQ(gMapCtrl::GetInstance().GetVisibleMeshes().size(), 2u);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleMeshes()[1], &Objects().objects[3]);
  EXPECT_EQ(far.recheckMs, 24000u);

  // Between periodic culls the lists stay; the countdown runs.
  own_.m_pos = far.position;
  frameSeconds = 0.25f;
  frameClockMs += 1000;
  gMapCtrl::GetInstance().CullObjects(0);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects().size(), 3u);
  EXPECT_FLOAT_EQ(gMapCtrl::GetInstance().GetCullCountdown(), 0.75f);
  // The far object's interval has not run out: a periodic cull leaves it out.
  Cull();
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects().size(), 0u);
  gMapCtrl::GetInstance().UpdateVisibleObjects(1);
  ASSERT_EQ(gMapCtrl::GetInstance().GetVisibleObjects().size(), 1u);
  EXPECT_EQ(gMapCtrl::GetInstance().GetVisibleObjects()[0], &far);
  EXPECT_EQ(far.recheckMs, 0u);
}

TEST_F(DrawMapTest, BlendedAndFadingStructuresWaitForTheSecondPass) {
  struct Case {
    std::uint32_t blend, fade;
    bool deferred;
  } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {6, 0, true}, {0, 1, true}, {1, 1, true}};
  UseTextures({{200, 200, 200}});
  for (const Case& c : cases) {
    gMapMesh mesh = GridMesh(3, 1);
    mesh.blendMode = c.blend;
    mesh.fadeSwitch = c.fade;
    AddStructure(std::move(mesh), {300, 0, 300}).meshInst->alpha = 100;
  }
  frameSeconds = 0.01f;
  Cull();
  gMapCtrl::GetInstance().StepFrame(View());
  Renderer().DrawObjects();
  std::vector<gMapObject*>& deferred = gMapCtrl::GetInstance().GetLateObjects();
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const bool queued = next < deferred.size() && deferred[next] == &Objects().objects[i];
    EXPECT_EQ(queued, cases[i].deferred) << "case " << i;
    next += queued;
  }
  EXPECT_EQ(next, deferred.size());
  // Blend mode 2 alone draws as a plain mesh: only the fading ones fade.
  Renderer().DrawDeferredObjects(View());
  EXPECT_EQ(Objects().objects[2].meshInst->alpha, 100.0f);
  EXPECT_EQ(Objects().objects[3].meshInst->alpha, 100.0f);
  EXPECT_EQ(Objects().objects[4].meshInst->alpha, 105.0f);
  EXPECT_EQ(Objects().objects[5].meshInst->alpha, 105.0f);
}

// The opaque pass gathers faces drawn without blending into arrays: its
// picture and the state it leaves are those of each structure drawn alone
// in turn, across blended textures, alpha-tested ones, layered meshes and
// a structure of blend mode 1, which keep their place among the others.
TEST_F(DrawMapTest, TheOpaquePassDrawsAsEachStructureDrawnAloneInTurn) {
  // An opaque texture, then see-through ones blended over what is behind
  // them (mode 1 also alpha-tested).
  struct Look {
    unsigned char red, green, blue, alpha;
    std::uint32_t mode;
  } looks[] = {{200, 40, 40, 128, 0},
               {40, 200, 40, 150, 2},
               {40, 40, 200, 180, 1},
               {200, 200, 40, 120, 2},
               {40, 200, 200, 128, 0}};
  Objects().textures = std::vector<gTex>(std::size(looks));
  for (std::size_t t = 0; t < std::size(looks); ++t) {
    gTex& texture = Objects().textures[t];
    texture.CreateBlank(2, 2, looks[t].red, looks[t].green, looks[t].blue, 255);
    texture.blendMode = looks[t].mode;
    // A steady alpha wave gives the faces their alpha.
    texture.flags = TEX_ALPHA_WAVE;
    texture.alphaWave.amplitude = 0;
    texture.alphaWave.offset = looks[t].alpha / 255.0f;
  }
  own_.m_pos = {500, 0, 500};
  SetDistance(500);
  // Squares facing the camera, one behind the other: `depth` toward the
  // camera, `side` across the view.
  struct Square {
    int texture[2];
    int layers;
    std::uint32_t blendMode;
    float depth, side, up;
    int yaw;
  } squares[] = {
      {{0, 0}, 1, 0, -60, 0, 100, 315},  {{1, 0}, 1, 0, -45, 30, 110, 320}, {{0, 3}, 2, 0, -30, -30, 100, 310},
      {{3, 1}, 2, 0, -15, -15, 90, 318}, {{2, 0}, 1, 0, 0, 15, 120, 315},   {{4, 0}, 2, 0, 5, 60, 40, 318},
      {{0, 1}, 2, 1, 30, -50, 110, 315}, {{0, 4}, 2, 0, 15, 50, 140, 315},  {{0, 0}, 1, 0, 45, -10, 60, 312},
  };
  for (const Square& q : squares) {
    gMapMesh mesh = SquareMesh(70);
    mesh.blendMode = q.blendMode;
    gMapMeshPart& part = mesh.parts[0];
    part.layerCount = q.layers;
    for (int l = 0; l < q.layers; ++l) {
      part.slots[l].assign(2, q.texture[l]);
      part.uv[l].assign(12, 0.5f);
    }
    const gVector3 at = own_.m_pos + gVector3(-q.depth + q.side, q.up, q.depth + q.side) * 0.7071f;
    gMapObject& object = AddStructure(std::move(mesh), at, q.yaw);
    object.meshInst->litColours.assign(2 * 3 * 3, 230);
    object.meshInst->mesh->litSwitch = 1;
  }
  Cull();
  auto draw = [&](bool gathered) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gGL::Enable(GL_ALPHA_TEST);
    gGL::AlphaFunc(GL_GREATER, 0.5f);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 3000);
    glFogf(GL_FOG_END, 3200);
    Renderer().DrawFrame(View());
    if (gathered) {
      Renderer().DrawObjects();
    } else {
      for (gMapObject* object : gMapCtrl::GetInstance().GetVisibleObjects()) {
        glPushMatrix();
        glTranslatef(object->position.x, object->position.y, object->position.z);
        glRotatef(static_cast<float>(object->yaw), 0, 1, 0);
        Renderer().DrawMesh(*object);
        glPopMatrix();
      }
    }
    glFinish();
    GLfloat state[6] = {};
    state[0] = glIsEnabled(GL_BLEND);
    state[1] = glIsEnabled(GL_ALPHA_TEST);
    glGetFloatv(GL_ALPHA_TEST_REF, &state[2]);
    glGetFloatv(GL_DEPTH_RANGE, &state[3]);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    state[5] = static_cast<GLfloat>(bound);
    return std::make_pair(gl_.ReadPixels(), std::vector<GLfloat>(state, state + 6));
  };
  const auto alone = draw(false);
  const auto gathered = draw(true);
  EXPECT_EQ(gGL::VerifyState(), 0);
  EXPECT_EQ(gathered.second, alone.second);
  int over = 0, lit = 0;
  for (std::size_t i = 0; i < alone.first.size(); ++i) {
    over += std::abs(int(alone.first[i]) - int(gathered.first[i])) > 1;
    lit += i % 4 != 3 && alone.first[i] > 0;
  }
  EXPECT_EQ(over, 0);
  EXPECT_GT(lit, 4000);  // the squares cover much of the window
}

TEST_F(DrawMapTest, OnlyTheFirst1023DeferredStructuresAreDrawn) {
  UseTextures({{200, 200, 200}});
  gMapMesh mesh = GridMesh(3, 1);
  mesh.fadeSwitch = 1;
  Objects().meshes.push_back(std::move(mesh));
  std::vector<gMapObject*>& deferred = gMapCtrl::GetInstance().GetLateObjects();
  Objects().objects.reserve(1500);
  for (int i = 0; i < 1500; ++i) {
    gMapObject& object = Objects().objects.emplace_back();
    object.position = {float(5000 + 10 * i), 0, float(5000 - 7 * (i % 13))};
    object.meshInst = std::make_unique<gMapMeshInst>();
    object.meshInst->mesh = &Objects().meshes.back();
    object.meshInst->alpha = 100;
    deferred.push_back(&object);
  }
  frameSeconds = 0.01f;  // each drawn one fades in by 5
  const gFrameView view = View();
  gMapCtrl::GetInstance().StepLateObjects(view);
  Renderer().DrawDeferredObjects(view);
  for (int i = 0; i < 1500; ++i)
    ASSERT_EQ(Objects().objects[std::size_t(i)].meshInst->alpha, i < 1023 ? 105.0f : 100.0f) << i;
}

TEST_F(DrawMapTest, TheSecondPassDrawsBackToFront) {
  // Two half-transparent squares across the view, the nearer one listed
  // first: drawn back to front the far one shows through the near one.
  UseTextures({{255, 0, 0}, {0, 0, 255}});
  const int red = 0, blue = 1;
  SetDistance(1684);
  const gFrameView view = View();
  const gVector3 eye = view.eye;
  const gVector3 target = own_.m_pos + gVector3(0, 200 - 300 * gView::GetInstance().GetPitchFactor(), 0);
  for (auto [slot, t] : {std::pair{red, 0.5f}, std::pair{blue, 0.9f}}) {
    gMapMesh mesh = SquareMesh(300);
    mesh.parts[0].slots[0].assign(2, slot);
    mesh.fadeSwitch = 1;
    mesh.depthWrite = 1;
    mesh.blendMode = 2;
    // Turned by -45 degrees the square faces the camera's diagonal.
    gMapObject& object = AddStructure(std::move(mesh), eye + (target - eye) * t, -45);
    object.meshInst->alpha = 128;
    gMapCtrl::GetInstance().GetLateObjects().push_back(&object);
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  Renderer().DrawDeferredObjects(view);
  glFinish();
  const std::uint32_t centre = gl_.PixelAt(kSide / 2, kSide / 2);
  EXPECT_NEAR(int(centre >> 24), 128, 3);         // the near one, red
  EXPECT_NEAR(int((centre >> 8) & 0xFF), 64, 3);  // the far one, through it
}

TEST_F(DrawMapTest, TheSortKeyIsTheSquaredDistanceOfThePositionsInWholeUnits) {
  own_.m_pos = {0, 0, 0};
  const gVector3 eye = View().eye;
  std::vector<gMapObject>& objects = Objects().objects;
  objects.resize(4);
  objects[0].position = eye + gVector3(10, 0, 0);
  objects[1].position = eye + gVector3(20, 0, 0);
  objects[2].position = eye + gVector3(50000, 0, 0);  // squares past 32 bits
  objects[3].position = eye + gVector3(0, 0, 60000);
  std::vector<gMapObject*>& deferred = gMapCtrl::GetInstance().GetLateObjects();
  for (gMapObject& o : objects) deferred.push_back(&o);
  EXPECT_GT(gDrawMap::CompareDepth(0, 1, eye), 0);  // the farther first
  EXPECT_LT(gDrawMap::CompareDepth(1, 0, eye), 0);
  EXPECT_LT(gDrawMap::CompareDepth(3, 2, eye), 0);
  EXPECT_GT(gDrawMap::CompareDepth(0, 3, eye), 0);
  EXPECT_EQ(gDrawMap::CompareDepth(2, 2, eye), 0);
}

TEST_F(DrawMapTest, EachBlendModeSetsItsState) {
  struct Case {
    std::uint32_t mode;
    GLboolean blend;
    GLint source, destination;
    GLboolean alphaTest;
    float reference;
  } cases[] = {
      {0, GL_FALSE, GL_DST_COLOR, GL_ZERO, GL_TRUE, 0.5f},
      {1, GL_TRUE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_TRUE, 0.1f},
      {2, GL_TRUE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FALSE, 0.5f},
      {3, GL_TRUE, GL_SRC_ALPHA, GL_ONE, GL_FALSE, 0.5f},
      {4, GL_TRUE, GL_ONE, GL_ONE, GL_FALSE, 0.5f},
      {5, GL_TRUE, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_FALSE, 0.5f},
      {6, GL_TRUE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_TRUE, 0.99f},
      {7, GL_TRUE, GL_DST_COLOR, GL_ZERO, GL_TRUE, 0.5f},
  };
  for (const Case& c : cases) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    gMapMesh mesh;
    mesh.blendMode = c.mode;
    gDrawMap::ApplyMeshBlend(mesh);
    GLint source = 0, destination = 0;
    GLfloat reference = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend) << c.mode;
    if (c.blend) {
      EXPECT_EQ(source, c.source) << c.mode;
      EXPECT_EQ(destination, c.destination) << c.mode;
    }
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), c.alphaTest) << c.mode;
    EXPECT_FLOAT_EQ(reference, c.reference) << c.mode;
  }
}

TEST_F(DrawMapTest, AFadingStructureStaysWithin64And255) {
  UseTextures({{200, 200, 200}});
  gMapMesh mesh = GridMesh(3, 1);
  mesh.fadeSwitch = 1;
  mesh.fadeBoxScale = 1;
  mesh.boxMax = {300, 100, 300};  // the player within 300 units is hidden
  gMapObject& object = AddStructure(std::move(mesh), {0, 0, 0});
  gFrameView view = View();
  frameSeconds = 0.5f;  // 250 a frame
  object.StepFade(view);
  EXPECT_EQ(object.meshInst->alpha, 64.0f);
  object.StepFade(view);
  EXPECT_EQ(object.meshInst->alpha, 64.0f);
  own_.m_pos = {5000, 0, 5000};
  view = View();
  object.StepFade(view);
  EXPECT_EQ(object.meshInst->alpha, 255.0f);  // 64 + 250, capped
}

TEST_F(DrawMapTest, TheHidingTestTurnsTheStructureAsItIsDrawn) {
  // A wall 800 wide and 2,000 high, beside the line from the eye to the
  // player: turned by -45 degrees in the drawing's sense it stands across
  // that line, in the opposite sense along it.
  SetDistance(2800);
  const gFrameView view = View();
  const gVector3 middle = (view.eye + own_.m_pos) * 0.5f;
  const gVector3 aside = gVector3(1, 0, 1) * (100 / std::sqrt(2.0f));
  for (auto [yaw, hiding] : {std::pair{-45, 1}, std::pair{45, 0}, std::pair{315, 1}}) {
    gMapMesh mesh;
    mesh.parts.resize(1);
    mesh.boxMin = {-400, -1000, -1};
    mesh.boxMax = {400, 1000, 1};
    mesh.fadeBoxScale = 1;
    gMapObject& wall = AddStructure(std::move(mesh), gVector3(middle.x, -500, middle.z) + aside, yaw);
    EXPECT_EQ(wall.IsHidingPlayer(view), hiding) << yaw;
  }
}

TEST_F(DrawMapTest, AFrameLongerThan02SecondsKeepsTheKeyFramesOfOpaqueMeshes) {
  UseTextures({{200, 200, 200}});
  gMapObject& object = AddStructure(GridMesh(60, 20, 1, 3), {0, 0, 0});
  object.meshInst->rate = 1;
  frameSeconds = 0.3f;
  object.StepKeyFrames();
  EXPECT_EQ(object.meshInst->phase, 0.0f);
  object.meshInst->mesh->fadeSwitch = 1;  // fading ones move whatever the frame
  object.StepKeyFrames();
  EXPECT_FLOAT_EQ(object.meshInst->phase, 0.3f);
  object.meshInst->mesh->fadeSwitch = 0;
  frameSeconds = 0.2f;
  object.StepKeyFrames();
  EXPECT_FLOAT_EQ(object.meshInst->phase, 0.5f);
}

TEST_F(DrawMapTest, A6000VertexKeyFramedMeshAndBadSlotsDraw) {
  UseTextures({{200, 200, 200}});
  gMapMesh mesh = GridMesh(6000, 3000, 1, 2);
  mesh.parts[0].slots[0][0] = -1;  // no texture
  mesh.parts[0].slots[0][1] = 1;   // past the structure textures
  mesh.parts[0].slots[0][2] = 9999;
  gMapObject& object = AddStructure(std::move(mesh), {0, 0, 0});
  object.meshInst->rate = 1;
  frameSeconds = 0.1f;
  object.StepKeyFrames();
  Renderer().DrawMesh(object);
  object.StepKeyFrames();
  Renderer().DrawFadingMesh(object);
  EXPECT_FLOAT_EQ(object.meshInst->phase, 0.2f);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawMapTest, CornerColoursByLightingLayersAndTextureFlags) {
  struct Case {
    bool lit;  // the instance has baked colours
    int layers;
    std::uint32_t litSwitch;
    std::uint32_t textureFlags;
    std::uint8_t expected[4];
  } cases[] = {
      {false, 1, 1, 0, {255, 255, 255, 7}},        // alpha left alone
      {true, 1, 1, 0, {10, 20, 30, 255}},          // one layer, lit flag
      {true, 1, 0, 0, {255, 255, 255, 255}},       // one layer, not lit
      {true, 1, 0, TEX_ALPHA_WAVE, {7, 7, 7, 7}},  // the corner before stays
      {true, 2, 0, TEX_LIT, {10, 20, 30, 255}},    // layers: the texture decides
      {true, 2, 1, 0, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    gMapMesh mesh = GridMesh(3, 1, c.layers);
    mesh.litSwitch = c.litSwitch;
    gMapObject& object = AddStructure(std::move(mesh), {0, 0, 0});
    if (c.lit) object.meshInst->litColours = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    gTex texture;
    texture.flags = c.textureFlags;
    std::uint8_t out[4] = {7, 7, 7, 7};
    Renderer().GetCornerColor(object, texture, 0, 0, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected[i]) << "case " << (&c - cases) << " byte " << i;
  }
}

TEST_F(DrawMapTest, AFlareNeedsFourArgumentsAndAKnownTexture) {
  WriteData("sfx/sub/glow.bmx", dw::SolidBmx(2, 2, 4, 255, 200, 100));
  const int glow = gTexList::GetInstance().Add("sfx/sub", "glow.bmx", 0);
  ASSERT_GE(glow, 0);
  struct Case {
    const char* script;
    bool queued;
  } cases[] = {
      {"light_flare_prop glow.bmx 60 40 4\n", true},
      {"light_flare_prop other.bmx 60 40 4\nlight_flare_prop glow.bmx 30 20 2\n", true},  // the last line counts
      {"light_flare_prop glow.bmx 60 40\n", false},
      {"light_flare_prop glow.bmx 60 40 4 5\n", false},
      {"light_flare_prop missing.bmx 60 40 4\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    gDrawDecal::GetInstance().BeginFrame(gFrameView());
    gMapObject& flare = AddSpecial(MAP_LIGHT_FLARE, {10, 20, 30}, c.script);
    for (int frame = 0; frame < 2; ++frame) {  // read once, queued each time
      flare.ReadFlare();
      Renderer().DrawFlare(flare);
    }
    ASSERT_EQ(gDrawDecal::GetInstance().Count(), c.queued ? 2 : 0) << c.script;
  }
  gDrawDecal::GetInstance().BeginFrame(gFrameView());
  Renderer().DrawFlare(Objects().objects[1]);
  const gDecalEntry& d = gDrawDecal::GetInstance().Entry(0);
  EXPECT_EQ(d.texture, glow);
  EXPECT_EQ(d.halfWidth, 30.0f);
  EXPECT_EQ(d.halfHeight, 20.0f);
  EXPECT_EQ(d.angle, 0.0f);
  EXPECT_EQ(d.blendMode, 2);
  EXPECT_EQ(d.position[2], 30.0f);
}

TEST_F(DrawMapTest, AFlareTexturePastTheFirst256OfTheListIsDrawn) {
  for (int i = 0; i <= 256; ++i) {
    const std::string name = "glow" + std::to_string(i) + ".bmx";
    WriteData("sfx/sub/" + name, dw::SolidBmx(2, 2, 4, 255, 200, 100));
    gTexList::GetInstance().Add("sfx/sub", name.c_str(), 0);
  }
  const int last = gTexList::GetInstance().IndexOf("glow256.bmx");
  ASSERT_GT(last, 255);
  gDrawDecal::GetInstance().BeginFrame(gFrameView());
  gMapObject& flare = AddSpecial(MAP_LIGHT_FLARE, {0, 0, 0}, "light_flare_prop glow256.bmx 60 40 4\n");
  flare.ReadFlare();
  Renderer().DrawFlare(flare);
  ASSERT_EQ(gDrawDecal::GetInstance().Count(), 1);
  EXPECT_EQ(gDrawDecal::GetInstance().Entry(0).texture, last);
}

}  // namespace
