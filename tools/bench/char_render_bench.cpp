// The character renderer against its floors. Posing: SkinPart of a mesh of
// 2,040 vertices on 20 bones, with the pose blended between two keys and
// without, beside 2,040 plain matrix-vertex multiplies of position and
// normal into the same scratch buffer. A frame: Render of 200 characters of
// eight parts each, each at its own frame between two keys (blending on),
// beside a plain frame that slerps each character's palette at its frame,
// poses its parts by the plain matrix-vertex loop into one array and draws
// it in the character's place, then draws every soft shadow in one array,
// setting each state only where it changes. Back faces are culled where the
// renderer culls them: only the first character's first part, since its
// soft shadow turns culling off and no trail here turns it on again (the
// parts' strips face both ways, so the back faces show). Both frames are
// timed in the main thread's CPU time. Before the rounds the program checks
// that the floor poses as the renderer does and draws its picture, and
// prints the GL calls of one frame of each side.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_char.h"
#include "client/world/map_ctrl.h"
#include "client/world/map_tile_prop.h"
#include "client/world/view.h"
#include "tests/support/gl_context.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/gl_call_counts.h"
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
  std::vector<gMatrix> boneMatrices;         // the floor's one matrix per bone
  std::vector<std::uint32_t> charTriangles;  // every part's, numbered after the parts before it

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
    for (std::size_t p = 0; p < parts.size(); ++p)
      for (const std::uint32_t i : parts[p]->mesh->triangles)
        charTriangles.push_back(i + static_cast<std::uint32_t>(p * kPartVertices));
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

// A frame's view: the tiles around the own character, the view's eye, and
// the benchmark's camera as it is set in GL.
gFrameView FrameView() {
  gFrameView view = gView::GetInstance().GetCamera();
  gView::GetInstance().GetVisibleTileRect(view.visibleTiles);
  glGetDoublev(GL_PROJECTION_MATRIX, view.matrices.projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, view.matrices.modelView);
  glGetIntegerv(GL_VIEWPORT, view.matrices.viewport);
  return view;
}

// The renderer ready for its frames: its lists made, GL's state as the game
// core leaves it (the floor sets GL's state behind the cache), the
// model-view reset; the frames' view.
gFrameView StartRendering() {
  gCharCtrl::GetInstance().RefreshNear(1);
  gGL::ForgetState();
  gGL::Enable(GL_CULL_FACE);
  glLoadIdentity();
  return FrameView();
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
  const gFrameView view = StartRendering();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gCharCtrl::GetInstance().m_nearCountdown = 1.0f;  // the lists stay
    gCharCtrl::GetInstance().StepFrame(view.VisibleArea());
    renderer.Render(view);
    gCharCtrl::GetInstance().EndFrame(view.VisibleArea(), nullptr);
    glFinish();
  }
  state.counters["drawn"] = static_cast<double>(gCharCtrl::GetInstance().m_nearChars.size());
  (void)data;
}

// The GL state of the floor's parts: lit (the light as the renderer sets
// it a frame), textured, fogged, culled, opaque, and the material the
// renderer gives a part on the benchmark's unlit grid.
void SetPartState() {
  const float light[4] = {0, 1, 1, 0}, white[4] = {1, 1, 1, 1};
  const float diffuse[4] = {0.2f, 0.2f, 0.2f, 1}, black[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_FOG);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDepthRange(0, 1);
  glMaterialf(GL_FRONT, GL_SHININESS, 12);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT, GL_EMISSION, black);
  glColor4f(1, 1, 1, 1);
}

// A character's parts posed by its palette, one after the other.
void PoseParts(const Fixture& data, const std::vector<float>& palette, float* out) {
  const std::size_t bones = palette.size() / 16;
  for (const gCharItem* part : data.parts) {
    const gCharMesh& mesh = *part->mesh;
    const gCharVertex* vertices = mesh.GetVertices();
    for (int i = 0; i < mesh.vertexCount; ++i, out += kScratchVertexFloats) {
      const auto bone = static_cast<std::size_t>(std::max(vertices[i].bone, 0.0f));
      bench::PoseVertex(&palette[(bone < bones ? bone : 0) * 16], vertices[i], out);
    }
  }
}

// The soft shadow's quad under a character, placed: u, v, x, y, z a corner.
void AddShadow(const gCharInst& c, std::vector<float>& shadows) {
  float m[16];
  bench::Placement(c.m_pos, c.m_facing, m);
  bench::AddSoftShadow(m, shadows);
}

// The soft shadows in one draw: blended at alpha 64, untextured (the
// benchmark has no shadow texture), unlit, unculled, writing no depth,
// a little in front; then the parts' state back.
void DrawShadows(const std::vector<float>& shadows) {
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDepthRange(-0.00005, 0.99995);
  glColor4ub(255, 255, 255, 64);
  glInterleavedArrays(GL_T2F_V3F, 0, shadows.data());
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(shadows.size() / 5));
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthRange(0, 1);
  glColor4f(1, 1, 1, 1);
}

// The floor's frame: every soft shadow in one draw, under the bodies that
// stand on it; then each character posed at its own frame by a palette
// slerped between its keys, its parts in one array drawn in its place.
// State is set where it changes: once for the shadows, once for the parts.
struct PlainFrame {
  std::vector<float> palette, posed, shadows;

  void Draw(const Fixture& data) {
    posed.resize(static_cast<std::size_t>(kParts * kPartVertices) * kScratchVertexFloats);
    shadows.clear();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    for (const gCharInst* c : data.chars) AddShadow(*c, shadows);
    DrawShadows(shadows);
    SetPartState();
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, posed.data());
    for (const gCharInst* c : data.chars) {
      bench::BlendPalette(*c->m_anim, c->m_frame, palette);
      PoseParts(data, palette, posed.data());
      glPushMatrix();
      glTranslatef(c->m_pos.x, c->m_pos.y + 3, c->m_pos.z);
      glRotatef(c->m_facing * 57.29579f, 0, 1, 0);
      glRotatef(-90, 1, 0, 0);
      const std::uint32_t* triangles = data.charTriangles.data();
      auto count = static_cast<GLsizei>(data.charTriangles.size());
      if (c == data.chars.front()) {
        // Back faces are culled up to the first soft shadow: the first part.
        const auto first = static_cast<GLsizei>(data.parts.front()->mesh->triangles.size());
        glDrawElements(GL_TRIANGLES, first, GL_UNSIGNED_INT, triangles);
        glDisable(GL_CULL_FACE);
        triangles += first, count -= first;
      }
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, triangles);
      glPopMatrix();
    }
    glDisable(GL_LIGHTING);
    glFinish();
  }
};

void BM_PosedAndSubmitted(benchmark::State& state) {
  Fixture& data = Data();
  PlainFrame frame;
  for (auto _ : state) frame.Draw(data);
}

// The floor poses as the renderer does: a part of a character between its
// keys, the largest difference of a float.
float PoseDifference(const Fixture& data, std::size_t character, std::size_t part) {
  const gCharInst& c = *data.chars[character];
  std::vector<float> palette, posed(static_cast<std::size_t>(kParts * kPartVertices) * kScratchVertexFloats);
  bench::BlendPalette(*c.m_anim, c.m_frame, palette);
  PoseParts(data, palette, posed.data());
  gDrawChar::GetInstance().SkinPart(c.FrameInAnim(), c, *data.parts[part]);
  float worst = 0;
  const std::size_t first = part * kPartVertices * kScratchVertexFloats;
  for (std::size_t i = 0; i < kPartVertices * kScratchVertexFloats; ++i)
    worst = std::max(worst, std::fabs(posed[first + i] - gScratchVertexBuffer[i]));
  return worst;
}

// The pixels more than 1 a channel apart between one frame of each side,
// drawn unfogged on a close view of the first column of characters; -1
// when the view shows nothing.
int PixelsApart(Fixture& data) {
  glPushAttrib(GL_FOG_BIT);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 1e6f);
  glFogf(GL_FOG_END, 2e6f);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(3180, 3260, -10, 70, -8000, 8000);
  glMatrixMode(GL_MODELVIEW);
  gDrawChar& renderer = gDrawChar::GetInstance();
  const gFrameView view = StartRendering();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gCharCtrl::GetInstance().m_nearCountdown = 1.0f;
  renderer.Render(view);
  glFinish();
  const std::vector<std::uint8_t> project = data.gl->ReadPixels();
  PlainFrame().Draw(data);
  gGL::ForgetState();
  const std::vector<std::uint8_t> floor = data.gl->ReadPixels();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
  int apart = 0;
  bool drawn = false;
  for (std::size_t i = 0; i + 3 < project.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k) {
      drawn = drawn || project[i + k] != 0;
      if (std::abs(int(project[i + k]) - int(floor[i + k])) > 1) {
        ++apart;
        break;
      }
    }
  return drawn ? apart : -1;
}

// The GL calls of one frame of each side.
void PrintFrameCalls(Fixture& data) {
  gDrawChar& renderer = gDrawChar::GetInstance();
  const gFrameView view = StartRendering();
  gCharCtrl::GetInstance().m_nearCountdown = 1.0f;
  renderer.Render(view);  // the cache learns the frame's state
  bench::ResetGLCalls();
  gCharCtrl::GetInstance().m_nearCountdown = 1.0f;
  renderer.Render(view);
  bench::PrintGLCalls("200 characters, project", bench::GLCalls());
  bench::ResetGLCalls();
  PlainFrame().Draw(data);
  bench::PrintGLCalls("200 characters, floor", bench::GLCalls());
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
  bench::AddRatio({"Render 200 characters of 8 parts, blended (CPU) / plain posing at each frame and submission",
                   "RenderFrame", "PosedAndSubmitted", false, 1.5, true});
  Fixture& data = Data();
  if (const float d = PoseDifference(data, 7, 3); d > 1e-3f) {
    std::fprintf(stderr, "the floor poses a part %g away from the renderer\n", static_cast<double>(d));
    return 1;
  }
  if (const int apart = PixelsApart(data); apart != 0) {
    std::fprintf(stderr, "the floor's frame has %d pixels other than the renderer's (-1: none drawn)\n", apart);
    return 1;
  }
  PrintFrameCalls(data);
  return bench::Main(argc, argv);
}
