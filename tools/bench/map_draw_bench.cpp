// Drawing a busy frame of the map (the full 37 x 37 tile window, 200
// visible structures of 4 texture layers and 50 fading ones, all lit)
// against its floor: the same vertex records submitted bare with
// glInterleavedArrays and glDrawArrays, once with one call per quad or
// triangle as the renderer makes them and once in two calls. Both sides are
// timed in the main thread's CPU time: the rasterising that the GL leaves to
// its own threads is the same for both and not the renderer's. The ratios
// are the renderer's overhead.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/tex.h"
#include "client/core/win_gl.h"
#include "client/world/draw_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr int kSide = 64;  // tiles; the player stands in the middle
constexpr int kTerrainTextures = 4;
constexpr int kStructTextures = 8;
constexpr int kLayers = 4;
constexpr int kOpaque = 200, kFading = 50;

// A box of 12 triangles and 8 corners, each face on every layer.
gMapMesh BoxMesh(int layers, std::uint32_t fade) {
  gMapMesh mesh;
  mesh.parts.resize(1);
  gMapMeshPart& part = mesh.parts[0];
  part.positions = {-100, 0, -100, 100, 0, -100, 100, 0, 100, -100, 0, 100,
                    -100, 200, -100, 100, 200, -100, 100, 200, 100, -100, 200, 100};
  part.vertexCount = 8;
  part.indices = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                  3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7, 0, 2, 1, 0, 3, 2};
  part.faceCount = 12;
  part.layerCount = layers;
  for (int l = 0; l < layers; ++l) {
    for (int f = 0; f < part.faceCount; ++f) part.slots[l].push_back((f + l) % kStructTextures);
    for (int c = 0; c < part.faceCount * 3; ++c) part.uv[l].insert(part.uv[l].end(), {float(c % 2), float(c / 2 % 2)});
  }
  mesh.partCount = 1;
  mesh.radius = 300;
  mesh.litSwitch = 1;
  mesh.fadeSwitch = fade;
  mesh.blendMode = fade ? 2 : 0;
  mesh.depthWrite = 1;
  mesh.fadeBoxScale = 1;
  mesh.boxMin = {-100, 0, -100};
  mesh.boxMax = {100, 200, 100};
  return mesh;
}

struct Fixture {
  std::unique_ptr<testing_support::GLContext> gl;
  gCharInst player;
  std::vector<gMapVertex> records;  // what a frame submits, terrain quads first
  std::size_t quadRecords = 0;

  Fixture() {
    gFeatureFlags &= ~FEATURE_SOUND;
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    gWinGL::GetInstance().Resize(64, 64);
    BuildTerrain();
    BuildStructures();
    player.m_pos = {kSide * 50.0f, 0, kSide * 50.0f};
    gCharMainPlayer::GetInstance().SetCharInst(&player);
    frameSeconds = 1.0f / 60;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    gDrawMap::GetInstance().UpdateVisibleObjects(1);
    RecordFrame();
  }

  static void BuildTerrain() {
    gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
    t.width = t.height = kSide;
    t.heights.resize((kSide + 1) * (kSide + 1));
    for (std::size_t i = 0; i < t.heights.size(); ++i) t.heights[i] = static_cast<std::uint8_t>(120 + i % 17);
    t.litColours.assign(t.heights.size() * 3, 180);
    t.tiles.resize(kSide * kSide);
    for (std::size_t i = 0; i < t.tiles.size(); ++i)
      t.tiles[i] = {static_cast<std::uint16_t>(TILE_TURN_0 << (i % 4)), static_cast<std::uint8_t>(i % kTerrainTextures), 0};
    t.textures = std::vector<gTex>(kTerrainTextures);
    for (int i = 0; i < kTerrainTextures; ++i) t.textures[i].CreateBlank(16, 16, 60, 100 + 30 * i, 40, 255);
    t.defaultTexture = &t.textures[0];
  }

  static void BuildStructures() {
    gMapObjectProp& props = gMapCtrl::GetInstance().GetObjectProp();
    props.textures = std::vector<gTex>(kStructTextures);
    for (int i = 0; i < kStructTextures; ++i) props.textures[i].CreateBlank(16, 16, 200, 20 * i, 90, 255);
    props.meshes.push_back(BoxMesh(kLayers, 0));
    props.meshes.push_back(BoxMesh(1, 1));
    props.objects.reserve(kOpaque + kFading);
    for (int i = 0; i < kOpaque + kFading; ++i) {
      gMapObject& o = props.objects.emplace_back();
      // Within 1,300 units of the player, on a spiral.
      const float a = 0.37f * static_cast<float>(i), r = 150.0f + 4.5f * static_cast<float>(i);
      o.position = {kSide * 50.0f + r * std::cos(a), 0, kSide * 50.0f + r * std::sin(a)};
      o.yaw = (i * 37) % 360;
      o.meshInst = std::make_unique<gMapMeshInst>();
      o.meshInst->mesh = &props.meshes[i < kOpaque ? 0 : 1];
      o.meshInst->litColours.assign(12 * 3 * 3, 200);
    }
  }

  // The records of the frame the renderer draws, in its order: the tile
  // window's quads, then each face and layer of the structures (placed, not
  // turned).
  void RecordFrame() {
    const gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
    gUtil::RectI w;
    gCharMainPlayer::GetInstance().GetVisibleTileRect(w);
    static constexpr int kX[4] = {0, 0, 1, 1}, kZ[4] = {0, 1, 1, 0};
    for (int z = w.top; z <= w.bottom; ++z)
      for (int x = w.left; x <= w.right; ++x)
        for (int k = 0; k < 4; ++k) {
          gMapVertex v;
          v.x = 100.0f * float(x + kX[k]), v.z = 100.0f * float(z + kZ[k]);
          v.y = gMapTileProp::HeightOf(t.VertexByte(x + kX[k], z + kZ[k]));
          gDrawMap::GetTileUV(t.tiles[std::size_t(z) * kSide + std::size_t(x)], k, v.u, v.v);
          records.push_back(v);
        }
    quadRecords = records.size();
    for (const gMapObject& o : gMapCtrl::GetInstance().GetObjectProp().objects) {
      const gMapMeshPart& part = o.meshInst->mesh->parts[0];
      for (int f = 0; f < part.faceCount; ++f)
        for (int l = 0; l < part.layerCount; ++l)
          for (int k = 0; k < 3; ++k) {
            const float* p = &part.positions[part.indices[std::size_t(f) * 3 + std::size_t(k)] * 3];
            gMapVertex v;
            v.x = p[0] + o.position.x, v.y = p[1], v.z = p[2] + o.position.z;
            v.u = part.uv[l][(std::size_t(f) * 3 + std::size_t(k)) * 2];
            v.v = part.uv[l][(std::size_t(f) * 3 + std::size_t(k)) * 2 + 1];
            records.push_back(v);
          }
    }
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_DrawMapFrame(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gMapCtrl::GetInstance().DrawWorld();
    gMapCtrl::GetInstance().DrawDeferred();
    glFinish();
  }
}

// The same camera and records, one glDrawArrays per quad and triangle.
void BM_BareRecordsPerPrimitive(benchmark::State& state) {
  Fixture& data = Data();
  gDrawMap::GetInstance().SetupProjection();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, data.records.data());
    for (std::size_t i = 0; i < data.quadRecords; i += 4) glDrawArrays(GL_QUADS, static_cast<GLint>(i), 4);
    for (std::size_t i = data.quadRecords; i < data.records.size(); i += 3)
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i), 3);
    glFinish();
  }
}

// The same records in two calls.
void BM_BareRecordsTwoCalls(benchmark::State& state) {
  Fixture& data = Data();
  gDrawMap::GetInstance().SetupProjection();
  const auto triangles = static_cast<GLsizei>(data.records.size() - data.quadRecords);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, data.records.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(data.quadRecords));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(data.quadRecords), triangles);
    glFinish();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("DrawMapFrame", BM_DrawMapFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BareRecordsPerPrimitive", BM_BareRecordsPerPrimitive)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BareRecordsTwoCalls", BM_BareRecordsTwoCalls)->Unit(benchmark::kMicrosecond);
  const std::string frame = "map frame 37x37 tiles, " + std::to_string(kOpaque) + " structures of 4 layers, " +
                            std::to_string(kFading) + " fading (CPU)";
  bench::AddRatio({frame + " / bare records, a call per primitive", "DrawMapFrame", "BareRecordsPerPrimitive", false,
                   0, true});
  bench::AddRatio({frame + " / bare records, two calls", "DrawMapFrame", "BareRecordsTwoCalls", false, 0, true});
  Data();
  const int result = bench::Main(argc, argv);
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gMapCtrl::GetInstance().Unload();
  return result;
}
