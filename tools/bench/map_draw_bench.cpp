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
#include "tests/support/map_bench_scene.h"
#include "tools/bench/bench_ratio.h"

namespace {

using Scene = testing_support::MapBenchScene;

struct Fixture {
  std::unique_ptr<testing_support::GLContext> gl;
  std::unique_ptr<Scene> scene;
  std::vector<gMapVertex> records;  // what a frame submits, terrain quads first
  std::size_t quadRecords = 0;

  Fixture() {
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    gWinGL::GetInstance().Resize(64, 64);
    scene = std::make_unique<Scene>();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    for (const Scene::Quad& q : scene->TerrainQuads()) records.insert(records.end(), q.corners, q.corners + 4);
    quadRecords = records.size();
    for (const Scene::Triangle& t : scene->OpaqueTriangles()) records.insert(records.end(), t.corners, t.corners + 3);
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
  const std::string frame = "map frame 37x37 tiles, " + std::to_string(Scene::kOpaque) + " structures of 4 layers, " +
                            std::to_string(Scene::kFading) + " fading (CPU)";
  bench::AddRatio(
      {frame + " / bare records, a call per primitive", "DrawMapFrame", "BareRecordsPerPrimitive", false, 0, true});
  bench::AddRatio({frame + " / bare records, two calls", "DrawMapFrame", "BareRecordsTwoCalls", false, 0, true});
  Data();
  const int result = bench::Main(argc, argv);
  Data().scene.reset();
  return result;
}
