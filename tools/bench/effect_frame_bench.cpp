// One frame of the effect runtime with 1,000 live particles (a third each
// textures, meshes and lighting strips): the controller's update and draw,
// against the floor of submitting the same quads and triangles bare with
// the same matrices. Both sides finish the frame on the GL; the ratio
// compares the benchmark thread's CPU time.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "client/world/effect_ctrl.h"
#include "client/world/effect_object.h"
#include "client/world/effect_res.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/particle_swarm.h"

namespace {

constexpr int kParticles = 1000;

// A particle as the floor submits it: its matrix and its arrays.
struct BareParticle {
  gMatrix matrix;
  std::vector<float> vertices, texCoords, colours;
  GLenum mode;
};

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::vector<BareParticle> bare;
  GLuint texture = 0;

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(256, 256);
    bench::WriteSwarms(dir, "Data", kParticles);
    gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
    effects.Init();
    for (int i = 0; i < 3; ++i) {
      effects.SpawnAt(effects.FindTemplateByName(bench::SwarmTemplate(i)), 0, gVector3(), gVector3(0, 0, 400));
    }
    frameSeconds = 1.0f / 60;
    effects.Update();
    Gather();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<unsigned char> white(16 * 16 * 4, 255);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }

  // The particles the runtime holds, as plain arrays.
  void Gather() {
    bench::ForEachLiveParticle([&](const CEffectRes& resource, const CEffectInst&, bench::ParticleArrays a) {
      const bool mesh = resource.GetKind() == CEffectRes::Kind::kMesh;
      bare.push_back({a.matrix, std::move(a.vertices), std::move(a.texCoords), std::move(a.colours),
                      mesh ? GLenum(GL_TRIANGLES) : GLenum(GL_QUADS)});
    });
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
  for (auto _ : state) {
    Viewport();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, data.texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const BareParticle& b : data.bare) {
      glVertexPointer(3, GL_FLOAT, 0, b.vertices.data());
      glTexCoordPointer(2, GL_FLOAT, 0, b.texCoords.data());
      glColorPointer(4, GL_FLOAT, 0, b.colours.data());
      glPushMatrix();
      glMultMatrixf(b.matrix.m);
      glDrawArrays(b.mode, 0, static_cast<GLsizei>(b.vertices.size() / 3));
      glPopMatrix();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFinish();
  }
}

}  // namespace

BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSubmission)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  bench::AddRatio(
      {"effect frame of " + std::to_string(kParticles) + " particles (update + draw) / bare submission, CPU time",
       "BM_EffectFrame", "BM_BareSubmission", false, 0, true});
  Data();
  std::printf("particles submitted bare: %zu\n", Data().bare.size());
  const int code = bench::Main(argc, argv);
  gSfxEffectCtrl::GetInstance().Release();
  return code;
}
