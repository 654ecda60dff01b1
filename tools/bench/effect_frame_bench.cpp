// One frame of the effect runtime with 1,000 live particles (a third each
// textures, meshes and lighting strips): the controller's update and draw,
// against a floor that takes the particles the runtime holds before each
// of its frames (untimed, the runtime updated as between the project's
// frames), moves each along its direction, turns its corners by its matrix
// into one array a texture and primitive and draws each array at once, as
// the effect pass batches them. Both sides finish the frame on the GL; the
// ratio compares the benchmark thread's CPU time.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/world/effect_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/particle_swarm.h"

namespace {

constexpr int kParticles = 1000;
constexpr float kFrameSeconds = 1.0f / 60;

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  bench::BareParticles bare;

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(256, 256);
    bench::WriteSwarms(dir, "Data", kParticles);
    gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
    effects.Init();
    for (int i = 0; i < 3; ++i) {
      effects.SpawnAt(effects.FindTemplateByName(bench::SwarmTemplate(i)), 0, gVector3(), gVector3(0, 0, 400));
    }
    frameSeconds = kFrameSeconds;
    effects.Update();
    bare.Gather();
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void Viewport() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-100, 100, -100, 100, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void BM_EffectFrame(benchmark::State& state) {
  Data();
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  for (auto _ : state) {
    effects.Update();
    Viewport();
    effects.Draw();
    glFinish();
  }
}

void BM_BareSubmission(benchmark::State& state) {
  Fixture& data = Data();
  gGL::ForgetState();  // the floor sets GL's state behind the cache
  for (auto _ : state) {
    state.PauseTiming();
    gSfxEffectCtrl::GetInstance().Update();
    data.bare.Gather();
    state.ResumeTiming();
    Viewport();
    data.bare.Move(kFrameSeconds);
    data.bare.Draw();
    glFinish();
  }
  gGL::ForgetState();
}

}  // namespace

BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSubmission)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  bench::AddRatio({"effect frame of " + std::to_string(kParticles) +
                       " particles (update + draw) / moved and batched by texture, CPU time",
                   "BM_EffectFrame", "BM_BareSubmission", false, 0, true});
  Data();
  std::printf("particles submitted bare: %zu (%zu vertices)\n", Data().bare.Count(), Data().bare.Vertices());
  const int code = bench::Main(argc, argv);
  gSfxEffectCtrl::GetInstance().Release();
  return code;
}
