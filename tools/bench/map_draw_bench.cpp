// Drawing a busy frame of the map (the full 37 x 37 tile window, 200
// visible structures of 4 texture layers and 50 fading ones, all lit)
// against its floor: the same triangles and quads gathered into one array
// a texture every frame and submitted batched, the terrain's by texture,
// the opaque structures' by layer and texture with one depth range a
// layer; the fading ones, whose blending shows their order, sorted back to
// front every frame and drawn in that order, one draw a run of faces of one
// texture, as the picture needs. Both sides are timed in
// the main thread's CPU time: the rasterising that the GL leaves to its own
// threads is the same for both and not the renderer's. The ratio is the
// renderer's overhead.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/map_mesh.h"
#include "client/core/tex.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/map_bench_scene.h"
#include "tools/bench/back_to_front.h"
#include "tools/bench/bench_ratio.h"

namespace {

using Scene = testing_support::MapBenchScene;

struct Fixture {
  std::unique_ptr<testing_support::GLContext> gl;
  std::unique_ptr<Scene> scene;
  std::vector<Scene::Quad> quads;
  std::vector<Scene::Triangle> opaque, fading;
  std::vector<GLuint> terrainNames, structureNames;
  std::vector<gVector3> positions;  // each object's, for the back-to-front sort

  Fixture() {
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    gWinGL::GetInstance().Resize(64, 64);
    scene = std::make_unique<Scene>();
    glEnable(GL_DEPTH_TEST);
    quads = scene->TerrainQuads();
    opaque = scene->Triangles(false);
    fading = scene->Triangles(true);
    for (const gTex& t : gMapCtrl::GetInstance().GetTileProp().textures) terrainNames.push_back(t.frames[0].glName);
    for (const gTex& t : gMapCtrl::GetInstance().GetObjectProp().textures) structureNames.push_back(t.frames[0].glName);
    for (const gMapObject& o : gMapCtrl::GetInstance().GetObjectProp().objects) positions.push_back(o.position);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_DrawMapFrame(benchmark::State& state) {
  Data();
  gGL::ForgetState();  // the floor sets GL's state behind the cache
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const gFrameView view = gDrawMap::GetInstance().SetupProjection().value();
    gMapCtrl::GetInstance().StepFrame(view);
    gDrawMap::GetInstance().DrawWorld(view);
    gDrawMap::GetInstance().DrawDeferred(view);
    glFinish();
  }
}

// Arrays of records, one a texture, refilled every frame.
struct Batches {
  std::vector<std::vector<gMapVertex>> byTexture;
  void Clear(std::size_t textures) {
    byTexture.resize(textures);
    for (auto& b : byTexture) b.clear();
  }
  void Draw(GLenum mode, const std::vector<GLuint>& names) {
    for (std::size_t t = 0; t < byTexture.size(); ++t) {
      if (byTexture[t].empty()) continue;
      glBindTexture(GL_TEXTURE_2D, names[t]);
      glInterleavedArrays(GL_T2F_C4UB_V3F, 0, byTexture[t].data());
      glDrawArrays(mode, 0, static_cast<GLsizei>(byTexture[t].size()));
    }
  }
};

// The same camera, quads and triangles, batched by texture (and layer).
void BM_BatchedByTexture(benchmark::State& state) {
  Fixture& data = Data();
  const gVector3 eye = gDrawMap::GetInstance().SetupProjection().value().eye;
  Batches terrain, layers[Scene::kLayers];
  bench::BackToFront fading;
  constexpr float kLayerStep = 0.00007f;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    terrain.Clear(data.terrainNames.size());
    for (Batches& b : layers) b.Clear(data.structureNames.size());
    for (const Scene::Quad& q : data.quads) {
      auto& batch = terrain.byTexture[static_cast<std::size_t>(q.texture)];
      batch.insert(batch.end(), q.corners, q.corners + 4);
    }
    for (const Scene::Triangle& t : data.opaque) {
      auto& batch = layers[t.layer].byTexture[static_cast<std::size_t>(t.texture)];
      batch.insert(batch.end(), t.corners, t.corners + 3);
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glDisable(GL_BLEND);
    terrain.Draw(GL_QUADS, data.terrainNames);
    for (int l = 0; l < Scene::kLayers; ++l) {
      glDepthRange(-kLayerStep * float(l), 1.0 - kLayerStep * float(l));
      layers[l].Draw(GL_TRIANGLES, data.structureNames);
    }
    glDepthRange(0, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fading.Draw(data.fading, data.positions, data.structureNames, eye);
    glDisable(GL_BLEND);
    glFinish();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("DrawMapFrame", BM_DrawMapFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BatchedByTexture", BM_BatchedByTexture)->Unit(benchmark::kMicrosecond);
  const std::string frame = "map frame 37x37 tiles, " + std::to_string(Scene::kOpaque) + " structures of 4 layers, " +
                            std::to_string(Scene::kFading) + " fading (CPU)";
  bench::AddRatio({frame + " / the same triangles batched by texture, the fading ones back to front", "DrawMapFrame",
                   "BatchedByTexture", false, 1.5, true});
  Data();
  const int result = bench::Main(argc, argv);
  Data().scene.reset();
  return result;
}
