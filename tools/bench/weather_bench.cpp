// A frame of full falling-leaf weather (limit 4096, 128 a tick, steady
// state after six seconds of frames) through its update and the decal
// queue's draws, against its floor: the same 1,024 queued quads drawn bare
// (one bind, one array of all the quads, each quad placed and turned on
// the CPU as the queue does, one draw).
// Both sides end with glFinish; what is compared is the benchmark thread's
// CPU time, since the software renderer rasterizes on threads of its own.

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/scene/draw_map.h"
#include "client/world/draw_decal.h"
#include "client/world/sfx_particle_ctrl.h"
#include "client/world/view.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace dw = data_writers;

constexpr std::uint32_t kFrameMs = 17;
constexpr int kWarmUpFrames = 400;  // past the six seconds a leaf lives

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  gCharInst me;
  int leaf = -1;
  std::vector<gDecalEntry> queued;  // one frame's queue, for the floor

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(256, 256);
    dw::Bmx bmx;
    bmx.blendMode = 1;
    bmx.frames.push_back(dw::TgaFrame(dw::GlowImage(32, 220, 140, 40, 1.0f)));
    const dw::Bytes bytes = dw::WriteBmx(bmx);
    dir.Write("Data/sfx/sub/wind_leaf.bmx", std::string(bytes.begin(), bytes.end()));
    leaf = gTexList::GetInstance().Add("sfx/sub", "wind_leaf.bmx", 1);
    SetUpCamera();
    gSfxParticleCtrl::GetInstance().ParseWeather("weather SFXC_WIND_DOWN 4096 128 150 wind_leaf.bmx");
    for (int i = 0; i < kWarmUpFrames; ++i) WeatherFrame();
    gDrawDecal& queue = gDrawDecal::GetInstance();
    for (int i = 0; i < queue.Count(); ++i) queued.push_back(queue.Entry(i));
  }

  // The game's camera at its default distance over the player at the origin.
  void SetUpCamera() {
    gCharMainPlayer& player = gCharMainPlayer::GetInstance();
    player.SetCharInst(&me);
    gFrameView view;
    view.direction = gVector3(1, -2 * gView::GetInstance().GetPitchFactor(), -1);
    view.direction.Normalize();
    view.eye = gVector3(0, 200, 0) - view.direction * 1684.0f;
    gView::GetInstance().SetCamera(view);
    const gVector3& eye = view.eye;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35, 1, 150, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0, 200, 0, 0, 1, 0);
  }

  static void WeatherFrame() {
    frameClockMs += kFrameMs;
    frameSeconds = kFrameMs * 0.001f;
    gameClockSeconds += frameSeconds;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const gFrameView& view = gView::GetInstance().GetCamera();
    gDrawDecal::GetInstance().BeginFrame(view);
    gSfxParticleCtrl::GetInstance().Update(view);
    glFinish();
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_WeatherFrame(benchmark::State& state) {
  for (auto _ : state) Fixture::WeatherFrame();
  state.counters["particles"] = gSfxParticleCtrl::GetInstance().Count();
}

// The queued quads with nothing of the queue: one bind and blend state,
// one vertex array, the same placement and turn for each.
void BM_BareQuads(benchmark::State& state) {
  const std::vector<gDecalEntry>& quads = Data().queued;
  const gDrawDecal& queue = gDrawDecal::GetInstance();
  // The quads' axes as turning about y, then tilting about x, gives them.
  const double turn = queue.TurnAngle(), tilt = queue.TiltAngle();
  const float st = float(std::sin(turn)), ct = float(std::cos(turn));
  const float sx = float(std::sin(tilt)), cx = float(std::cos(tilt));
  const float axisX[3] = {ct, 0, -st}, axisY[3] = {st * sx, cx, ct * sx};
  const float h = quads.front().halfWidth;
  const float corners[4][4] = {{0, 0, -h, h}, {1, 0, h, h}, {1, 1, h, -h}, {0, 1, -h, -h}};  // s, t, x, y
  std::vector<float> vertices;
  gTex* texture = gTexList::GetInstance().Get(Data().leaf);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gTex::ResetBoundCache();
    texture->Bind();
    texture->ApplyBlendState();
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    vertices.clear();
    for (const gDecalEntry& e : quads)
      for (const auto& c : corners)
        vertices.insert(vertices.end(), {c[0], c[1], e.position[0] + c[2] * axisX[0] + c[3] * axisY[0],
                                         e.position[1] + c[2] * axisX[1] + c[3] * axisY[1],
                                         e.position[2] + c[2] * axisX[2] + c[3] * axisY[2]});
    glInterleavedArrays(GL_T2F_V3F, 0, vertices.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size() / 5));
    glDepthMask(GL_TRUE);
    glFinish();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("WeatherFrame", BM_WeatherFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BareQuads", BM_BareQuads)->Unit(benchmark::kMicrosecond);
  Data();
  bench::AddRatio({"weather frame, 4096 leaves at 128 a tick, CPU / the same " + std::to_string(Data().queued.size()) +
                       " queued quads bare",
                   "WeatherFrame", "BareQuads", false, 0, true});
  const int result = bench::Main(argc, argv);
  gSfxParticleCtrl::GetInstance().Clear();
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gTexList::GetInstance().ReleaseAll();
  return result;
}
