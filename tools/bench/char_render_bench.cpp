// The character renderer against its floors. Posing: SkinPart of a mesh of
// 2,040 vertices on 20 bones, with the pose blended between two keys and
// without, beside 2,040 plain matrix-vertex multiplies of position and
// normal into the same scratch buffer. A frame: Render of 200 characters of
// eight parts each (blending on), beside posing each part by the plain
// matrix-vertex loop and submitting it, with the state changes a character
// needs (its matrix, material, depth ranges, the soft shadow's quad), back
// faces culled on both sides. Both frames are timed in the main thread's
// CPU time.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/draw_char.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/core/win_gl.h"
#include "client/world/map_ctrl.h"
#include "client/world/map_tile_prop.h"
#include "tests/support/gl_context.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/plain_posing.h"

namespace {

constexpr int kBones = 20;
constexpr int kChars = 200, kParts = 8, kPartVertices = 240;

gCharAnimSet* MakeSet() {
  auto set = std::make_unique<gCharAnimSet>();
  set->fileName = "bench.cax";
  set->keyCount = 2;
  for (int b = 0; b < kBones; ++b) {
    gCharBone bone{"b" + std::to_string(b), b - 1, {}};
    for (int k = 0; k < 2; ++k) {
      gCharKey key;
      key.localOffset = gVector3(0, 0, 10);
      key.localRotation[0] = 0.05f * static_cast<float>(k + b);
      key.localRotation[2] = 0.1f * static_cast<float>(k);
      bone.keys.push_back(key);
    }
    set->bones.push_back(bone);
  }
  set->boneCount = kBones;
  set->ComputeWorldPoses();
  gCharAnimSet* raw = set.get();
  gCharCtrl::GetInstance().m_animSets.push_back(std::move(set));
  return raw;
}

// A mesh of `vertices` vertices in strips of triangles, on the bones in turn.
gCharItem* MakeItem(int index, int vertices) {
  auto mesh = std::make_unique<gCharMesh>();
  mesh->kind = 3;
  mesh->animGroup = "bench.cax";
  mesh->frames.resize(1);
  for (int i = 0; i < vertices; ++i) {
    const float a = 0.1f * static_cast<float>(i);
    mesh->frames[0].push_back(gCharVertex{static_cast<float>(i % kBones),
                                          {std::cos(a) * 20, std::sin(a) * 20, 0.5f * static_cast<float>(i % 60)},
                                          {std::cos(a), std::sin(a), 0},
                                          {0.01f * i, 0.5f}});
  }
  mesh->vertexCount = vertices;
  mesh->frameCount = 1;
  for (int i = 0; i + 2 < vertices; ++i)
    mesh->triangles.insert(mesh->triangles.end(), {std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2)});
  mesh->triangleCount = static_cast<int>(mesh->triangles.size() / 3);
  auto item = std::make_unique<gCharItem>();
  item->itemIndex = index;
  item->mesh = mesh.get();
  gCharItem* raw = item.get();
  gCharCtrl::GetInstance().m_meshes.push_back(std::move(mesh));
  gCharCtrl::GetInstance().m_charItems[index] = std::move(item);
  return raw;
}

struct Fixture {
  std::unique_ptr<testing_support::GLContext> gl;
  gCharAnimSet* set = nullptr;
  gCharItem* big = nullptr;
  std::vector<gCharItem*> parts;
  std::vector<gCharInst*> chars;
  std::vector<std::vector<float>> posed;  // each part's vertices, posed once
  std::vector<gMatrix> boneMatrices;      // the floor's one matrix per bone

  Fixture() {
    gFeatureFlags &= ~FEATURE_SOUND;
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    gWinGL::GetInstance().Resize(64, 64);
    gWinGL::GetInstance().SetState(APP_GAME);
    gMapTileProp& grid = gMapCtrl::GetInstance().GetTileProp();
    grid.width = grid.height = 64;
    grid.tiles.assign(64 * 64, gMapTile{});
    grid.heights.assign(65 * 65, 128);
    set = MakeSet();
    big = MakeItem(1, static_cast<int>(kScratchVertexCount));
    for (int p = 0; p < kParts; ++p) parts.push_back(MakeItem(10 + p, kPartVertices));
    for (int c = 0; c < kChars; ++c) {
      auto inst = std::make_unique<gCharInst>();
      inst->m_handle = c + 1;
      inst->m_type = CT_NPC;
      inst->m_pos =
          gVector3(3200.0f + 60.0f * static_cast<float>(c % 15), 0, 3200.0f + 60.0f * static_cast<float>(c / 15));
      inst->m_anim = set;
      inst->m_animType = 1;
      inst->m_frame = 0.3f + 0.001f * static_cast<float>(c);
      for (gCharItem* part : parts) inst->AttachTemplate(part, 0);
      chars.push_back(inst.get());
      gCharCtrl::GetInstance().m_chars[inst->m_handle] = std::move(inst);
    }
    gCharMainPlayer::GetInstance().SetCharInst(chars[0]);
    frameSeconds = 1.0f / 60;  // blending on
    for (gCharItem* part : parts) {
      gDrawChar::GetInstance().SkinPart(0.3f, *chars[0], *part);
      posed.emplace_back(gScratchVertexBuffer, gScratchVertexBuffer + kPartVertices * kScratchVertexFloats);
    }
    for (int b = 0; b < kBones; ++b) {
      gMatrix m = set->bones[static_cast<std::size_t>(b)].keys[0].worldRot;
      const gVector3 p = set->bones[static_cast<std::size_t>(b)].keys[0].worldPos;
      m.m[12] = p.x, m.m[13] = p.y, m.m[14] = p.z;
      boneMatrices.push_back(m);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(2800, 4400, -800, 800, -8000, 8000);
    glMatrixMode(GL_MODELVIEW);
  }
};

Fixture& Data() {
  static Fixture* fixture = new Fixture;  // lives to the end, as the manager's tables do
  return *fixture;
}

void BM_SkinPart(benchmark::State& state) {
  Fixture& data = Data();
  frameSeconds = state.range(0) ? 1.0f / 60 : 0.25f;
  for (auto _ : state) {
    gDrawChar::GetInstance().SkinPart(0.4f, *data.chars[1], *data.big);
    benchmark::ClobberMemory();
  }
  frameSeconds = 1.0f / 60;
}

void BM_PlainMultiplies(benchmark::State& state) {
  Fixture& data = Data();
  const gCharVertex* vertices = data.big->mesh->GetVertices();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kScratchVertexCount; ++i) {
      const gCharVertex& v = vertices[i];
      bench::PoseVertex(data.boneMatrices[static_cast<std::size_t>(v.bone)].m, v,
                        gScratchVertexBuffer + i * kScratchVertexFloats);
    }
    benchmark::ClobberMemory();
  }
}

void BM_RenderFrame(benchmark::State& state) {
  Fixture& data = Data();
  gDrawChar& renderer = gDrawChar::GetInstance();
  renderer.RefreshDrawLists(1);
  gGL::ForgetState();         // the floor sets GL's state behind the cache
  gGL::Enable(GL_CULL_FACE);  // as the game core leaves it
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    renderer.m_listCountdown = 1.0f;  // the lists stay
    renderer.Render();
    glFinish();
  }
  state.counters["drawn"] = static_cast<double>(renderer.m_visibleChars.size());
  (void)data;
}

// One part posed by the plain loop into the scratch buffer.
void PosePlainly(const Fixture& data, const gCharMesh& mesh) {
  const gCharVertex* vertices = mesh.GetVertices();
  for (std::size_t i = 0; i < static_cast<std::size_t>(mesh.vertexCount); ++i) {
    const gCharVertex& v = vertices[i];
    bench::PoseVertex(data.boneMatrices[static_cast<std::size_t>(v.bone)].m, v,
                      gScratchVertexBuffer + i * kScratchVertexFloats);
  }
}

// Every part posed plainly and submitted, with the state a character needs
// set once a character: its matrix and material, the parts' depth range,
// and the soft shadow's quad in its own.
void BM_PosedAndSubmitted(benchmark::State& state) {
  Fixture& data = Data();
  const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glInterleavedArrays(GL_T2F_N3F_V3F, static_cast<GLsizei>(kScratchVertexBytes), gScratchVertexBuffer);
    for (const gCharInst* c : data.chars) {
      glPushMatrix();
      glTranslatef(c->m_pos.x, c->m_pos.y + 3, c->m_pos.z);
      glRotatef(c->m_facing * 57.29579f, 0, 1, 0);
      glRotatef(-90, 1, 0, 0);
      glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
      glMaterialfv(GL_FRONT, GL_SPECULAR, black);
      glMaterialfv(GL_FRONT, GL_EMISSION, black);
      glDepthRange(0, 1);
      glDisable(GL_BLEND);
      glEnable(GL_LIGHTING);
      for (const gCharItem* part : data.parts) {
        const gCharMesh& mesh = *part->mesh;
        PosePlainly(data, mesh);
        glDrawElements(GL_TRIANGLES, mesh.triangleCount * 3, GL_UNSIGNED_INT, mesh.triangles.data());
      }
      glDepthRange(-0.00005, 0.99995);
      glDisable(GL_LIGHTING);
      glEnable(GL_BLEND);
      glDisable(GL_CULL_FACE);  // as the shadow leaves it
      glBindTexture(GL_TEXTURE_2D, 0);
      glDepthMask(GL_FALSE);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0), glVertex3f(-80, 80, 1);
      glTexCoord2f(1, 0), glVertex3f(80, 80, 1);
      glTexCoord2f(1, 1), glVertex3f(80, -80, 1);
      glTexCoord2f(0, 1), glVertex3f(-80, -80, 1);
      glEnd();
      glDepthMask(GL_TRUE);
      glPopMatrix();
    }
    glDepthRange(0, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glFinish();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("SkinPart", BM_SkinPart)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("PlainMultiplies", BM_PlainMultiplies)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RenderFrame", BM_RenderFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("PosedAndSubmitted", BM_PosedAndSubmitted)->Unit(benchmark::kMicrosecond);
  bench::AddRatio(
      {"SkinPart 2,040 vertices blended / plain multiplies", bench::Named("SkinPart", 1), "PlainMultiplies"});
  bench::AddRatio(
      {"SkinPart 2,040 vertices unblended / plain multiplies", bench::Named("SkinPart", 0), "PlainMultiplies"});
  bench::AddRatio({"Render 200 characters of 8 parts, blended (CPU) / plain posing and submission", "RenderFrame",
                   "PosedAndSubmitted", false, 1.5, true});
  Data();
  return bench::Main(argc, argv);
}
