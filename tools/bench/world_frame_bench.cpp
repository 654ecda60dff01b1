// A world frame against its plain floor. The project's side is one frame of
// the game core (update and the world passes, as the client runs them
// without its windows) on the sample world at 800 x 600: the sample map
// with the map benchmark's 200 layered and 50 fading boxes placed around
// the player, 200 characters (the sample figures and a crowd walking and
// striking, armed, with glows and trails), 1,000 particles of three
// effects near the player, and the names over the heads.
//
// The floor does the same frame's necessary work plainly, every vertex
// gathered into arrays a texture and submitted bare. Before each of its
// frames, untimed, the world runs one frame of the game core as between
// the project's frames, and the floor takes from it what that frame holds:
// the camera, the characters drawn with their animations' keys, the live
// particles and the texts (the world thins over the rounds, from 200
// characters drawn to under 40, and the floor draws what the project
// draws). Then, timed:
// - the terrain's window quads and the boxes' and the map's structures'
//   triangles (world space, gathered once, as the map benchmark's floor
//   does, for nothing on the map moves), copied into their batches every
//   frame: the opaque ones a layer with its depth range, the fading ones
//   blended, sorted back to front and drawn a run of one texture at a time;
// - every part of every character the project draws, posed at its
//   animation's key by one matrix a bone (the character's placement times
//   the bone's) in a plain matrix-vertex loop into its texture's batch,
//   lit and fogged; a part that blends over what lies behind it (a
//   texture of blend mode 1, half clear; an archer's ammunition not drawn
//   ready to shoot) into the blended parts instead, drawn after the
//   opaque ones back to front (the characters farthest first, each one's
//   parts in its order), alpha-tested and blended, fogged by its grade as
//   the project draws it, a call a row of one state; a glowing part again
//   into the glow's batch
//   (additive, sphere-mapped, or lit and untextured for the first grade),
//   the parts of the character under the pointer into the outline's, a
//   soft shadow quad a character into the shadow's (drawn first, under
//   the bodies), and the trails the frame shows as one strip each;
// - every live particle moved along its direction, its corners turned by
//   its matrix into its texture's batch, drawn additively without depth
//   writes;
// - the frame's texts as one textured quad a line at their pixels.
// It leaves out what the frame only refines: the blend between two keys,
// weapons hung on the hand bones, the terrain's and structures' lighting
// and view culling, the texts' rendering (their images stay cached on the
// project's side too), the ground items, weather and sounds. Both sides
// end each frame with glFinish; the goal row compares the benchmark
// thread's CPU time (the software renderer rasterises on threads of its
// own), the second row the wall time. Before the rounds the program prints
// one frame's GL calls of each side (draws, enables and disables, depth
// ranges, material calls), counted where they reach GL.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/matrix.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/scene/draw_char.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "tests/support/gl_context.h"
#include "tests/support/map_bench_scene.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/back_to_front.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/gl_call_counts.h"
#include "tools/bench/particle_swarm.h"
#include "tools/bench/plain_posing.h"
#include "tools/sample_data/sample_data.h"

namespace {

using Scene = testing_support::MapBenchScene;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSampleFigures = 5, kCharacters = 200, kParticles = 1000;
constexpr std::uint32_t kFrameMs = 16;
constexpr int kFramesPerRound = 200;
constexpr int kCrowdHandles = 200, kCrowdRow = 14, kCrowdFirstRow = -9;
constexpr float kCrowdStep = 80;
constexpr int kNamedCrowd = 122;
constexpr std::size_t kNameBytes = 19;  // as the sample figures' names are written

gMatrix Times(const gMatrix& a, const gMatrix& b) {
  gMatrix out;
  a.Multiply(out, b);
  return out;
}

// Where the renderer puts a character.
gMatrix Placement(const gCharInst& c) {
  gMatrix place;
  bench::Placement(c.m_pos, c.m_facing, place.m);
  return place;
}

gMatrix BoneMatrix(const gCharKey& key) {
  gMatrix m = key.worldRot;
  m.m[12] = key.worldPos.x, m.m[13] = key.worldPos.y, m.m[14] = key.worldPos.z;
  return m;
}

GLuint NameOf(const gTex* texture) { return texture ? texture->FrameName(0) : 0; }

// The mesh kinds of an archer's bows and their ammunition.
constexpr int kBow = 12, kCrossbow = 13, kArrow = 14, kBolt = 15;
bool ArchersAmmunition(const gCharInst& c, const gCharMesh& mesh) {
  return c.m_type == CT_PLAYER_ARCHER && (mesh.kind == kArrow || mesh.kind == kBolt);
}

// An archer's arrows or bolts blend unless drawn ready to shoot: outside
// town, with the bow and arrows (or crossbow and bolts) in hand, not
// shooting.
bool AmmunitionBlends(const gCharInst& c) {
  constexpr int kShootBow = 67, kShootCrossbow = 69;
  if (c.m_animType == kShootBow || c.m_animType == kShootCrossbow) return true;
  const gCharInstAct act(const_cast<gCharInst*>(&c));
  const gCharItem *first = nullptr, *second = nullptr;
  if (act.IsInTown() || act.GetWeapons(&first, &second) != 2 || !first || !second || !first->mesh || !second->mesh)
    return true;
  const int a = first->mesh->kind, b = second->mesh->kind;
  return !((a == kBow && b == kArrow) || (a == kCrossbow && b == kBolt));
}

// Posed vertices (u, v, normal, position) and their triangles, for one texture.
struct LitBatch {
  GLuint texture = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  void Clear() { vertices.clear(), indices.clear(); }
  // The part posed into the batch by the character's bone matrices.
  void Pose(const gCharMesh& mesh, const std::vector<gMatrix>& bones) {
    const auto base = static_cast<std::uint32_t>(vertices.size() / 8);
    vertices.resize(vertices.size() + static_cast<std::size_t>(mesh.vertexCount) * 8);
    float* out = vertices.data() + std::size_t(base) * 8;
    const gCharVertex* in = mesh.GetVertices();
    for (int i = 0; i < mesh.vertexCount; ++i, out += 8) {
      const auto bone = static_cast<std::size_t>(std::max(in[i].bone, 0.0f));
      bench::PoseVertex(bones[bone < bones.size() ? bone : 0].m, in[i], out);
    }
    AddTriangles(mesh, base);
  }
  // The part's vertices once more (a second pass over the same pose).
  void Repeat(const LitBatch& from, std::size_t firstFloat, const gCharMesh& mesh) {
    const auto base = static_cast<std::uint32_t>(vertices.size() / 8);
    vertices.insert(
        vertices.end(), from.vertices.begin() + static_cast<std::ptrdiff_t>(firstFloat),
        from.vertices.begin() + static_cast<std::ptrdiff_t>(firstFloat + std::size_t(mesh.vertexCount) * 8));
    AddTriangles(mesh, base);
  }
  void AddTriangles(const gCharMesh& mesh, std::uint32_t base) {
    for (int i = 0; i < mesh.triangleCount * 3; ++i) indices.push_back(mesh.triangles[std::size_t(i)] + base);
  }
  void Draw() const {
    if (indices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
  }
};

// Map records (u, v, colour, position) of one texture.
struct MapBatch {
  GLuint texture = 0;
  std::vector<gMapVertex> vertices;
  void Draw(GLenum mode) const {
    if (vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
  }
};

// How a part that blends over what lies behind it is drawn.
struct BlendedLook {
  GLuint texture = 0;
  float alphaReference = 0;
  bool fog = true;
  bool operator==(const BlendedLook&) const = default;
};

// One drawn part of a character as the floor sees it.
struct FloorPart {
  const gCharMesh* mesh;
  std::size_t batch;  // of its texture, when opaque
  int glow;           // 0 none, 1 the lit specular pass, 2 the sphere-mapped glow
  bool blended;
  BlendedLook look;  // when blended
};

// A blended part posed among the blended parts: its triangles by their
// place in the indices, and its character's place in the frame's list.
struct BlendedDraw {
  BlendedLook look;
  std::size_t character;
  std::size_t first, count;
};

// A drawn character as the frame found it: its animation, key and place.
struct FloorChar {
  const gCharAnimSet* anim;
  gMatrix placement;
  std::vector<FloorPart> parts;
  bool shadow = false;
  bool outlined = false;
  float frame = 0;  // in keys
};

struct TextQuad {
  GLuint texture;
  float x, y, width, height;  // window pixels, lower left corner
};

struct World {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  bool ok = false;
  // The floor's frame: the map gathered once, the rest before every frame.
  gViewMatrices view;
  std::vector<MapBatch> terrain, structureLayers[Scene::kLayers];
  std::vector<MapBatch> terrainOut, layersOut[Scene::kLayers];  // refilled a frame
  std::vector<Scene::Triangle> fading;
  std::vector<gVector3> positions;  // the map's objects', for the back-to-front sort
  std::vector<GLuint> structureNames;
  gVector3 eye;
  bench::BackToFront backToFront;
  std::vector<FloorChar> chars;
  std::vector<LitBatch> parts;
  LitBatch blended;  // of every texture, drawn by blendedDraws
  std::vector<BlendedDraw> blendedDraws;
  std::vector<std::uint32_t> runIndices;  // of one row of blended draws
  LitBatch specular, glow, outline;
  GLuint shadowTexture = 0;
  std::vector<float> shadows;              // T2F_V3F
  std::vector<std::vector<float>> trails;  // x, y, z a point, a strip a trail
  bench::BareParticles particles;
  std::vector<TextQuad> texts;
  std::vector<float> textCorners;                    // T2F_V3F, four a line
  std::map<std::pair<int, int>, GLuint> textImages;  // one a size

  World() {
    gl = std::make_unique<testing_support::GLContext>(kWidth, kHeight);
    if (!gl->Ok() || !sample_data::WriteSampleData(dir / "Data")) return;
    bench::WriteSwarms(dir, "Data", kParticles);
    if (!testing_support::StartSampleWorld(dir / "Data", kWidth, kHeight)) return;
    gCharInst* player = testing_support::PlaceSampleFigures();
    testing_support::PlaceCrowd(kCharacters - kSampleFigures);
    CloseUpCrowd(*player);
    Scene::PlaceStructuresAround(player->m_pos);
    testing_support::EnterWorld(player);
    gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
    for (int i = 0; i < 3; ++i)
      effects.SpawnAt(effects.FindTemplateByName(bench::SwarmTemplate(i)), 0,
                      player->m_pos + gVector3(-200.0f + 200.0f * float(i), 150, 200), player->m_pos);
    for (int frame = 0; frame < 30; ++frame) testing_support::RunWorldFrame(kFrameMs);
    GatherMap();
    GatherFrame();
    ok = true;
  }
  void Stop() {
    if (ok) testing_support::StopSampleWorld();
    ok = false;
  }

  // A figure without a name shows none over its head.
  static void EmptyName(gCharInst& c) {
    std::uint8_t* record = c.m_npcRecord ? c.m_npcRecord->data() : c.m_playerRecord->data();
    std::fill_n(record + 4, kNameBytes, 0);
  }

  // The crowd's rows reach past the drawn window: the benchmark packs them
  // closer, in rows across the view around the player, so that every
  // character is drawn; the names of those past the first kNamedCrowd are
  // emptied, so that the overlay shows a hundred lines.
  static void CloseUpCrowd(const gCharInst& player) {
    const gVector3 across(0.7071f, 0, 0.7071f), away(0.7071f, 0, -0.7071f);
    int i = 0;
    for (auto& [handle, c] : gCharCtrl::GetInstance().m_chars) {
      if (handle < kCrowdHandles) continue;
      const float column = float(i % kCrowdRow - kCrowdRow / 2), row = float(kCrowdFirstRow + i / kCrowdRow);
      c->m_pos = player.m_pos + across * (kCrowdStep * column) + away * (kCrowdStep * row);
      c->UpdateGroundHeight();
      if (i >= kNamedCrowd) EmptyName(*c);
      ++i;
    }
  }

  // What the world holds in its frame now.
  void GatherFrame() {
    view = gView::GetInstance().GetCamera().matrices;
    eye = gView::GetInstance().GetCamera().eye;
    GatherChars();
    particles.Gather();
    GatherTexts();
  }

  void GatherMap() {
    const auto& terrainTextures = gMapCtrl::GetInstance().GetTileProp().textures;
    const auto& structureTextures = gMapCtrl::GetInstance().GetObjectProp().textures;
    terrain.resize(terrainTextures.size());
    for (std::size_t t = 0; t < terrain.size(); ++t) terrain[t].texture = NameOf(&terrainTextures[t]);
    for (const gTex& t : structureTextures) structureNames.push_back(NameOf(&t));
    for (auto& batches : structureLayers) {
      batches.resize(structureTextures.size());
      for (std::size_t t = 0; t < batches.size(); ++t) batches[t].texture = structureNames[t];
    }
    for (const Scene::Quad& q : Scene::TerrainQuads())
      terrain[std::size_t(q.texture)].vertices.insert(terrain[std::size_t(q.texture)].vertices.end(), q.corners,
                                                      q.corners + 4);
    std::vector<const gMapObject*> visible;
    for (const gMapObject* o : gMapCtrl::GetInstance().GetVisibleMeshes()) visible.push_back(o);
    for (const Scene::Triangle& t : Scene::TrianglesOf(visible, false)) {
      // The boxes have four layers; a structure of more shares the first's depth range.
      auto& batch = structureLayers[t.layer < Scene::kLayers ? t.layer : 0][std::size_t(t.texture)].vertices;
      batch.insert(batch.end(), t.corners, t.corners + 3);
    }
    fading = Scene::TrianglesOf(visible, true);
    for (const gMapObject& o : gMapCtrl::GetInstance().GetObjectProp().objects) positions.push_back(o.position);
    terrainOut = terrain;
    for (int l = 0; l < Scene::kLayers; ++l) layersOut[l] = structureLayers[l];
  }

  std::size_t PartBatch(GLuint texture) {
    for (std::size_t b = 0; b < parts.size(); ++b)
      if (parts[b].texture == texture) return b;
    parts.emplace_back().texture = texture;
    return parts.size() - 1;
  }

  // The characters the project drew: listed, inside the visible rectangle, animated.
  void GatherChars() {
    chars.clear();
    trails.clear();
    const gDrawChar& renderer = gDrawChar::GetInstance();
    glow.texture = NameOf(gTexList::GetInstance().Find("level_effect.bmx"));
    shadowTexture = NameOf(gTexList::GetInstance().Find("ati_shadow.bmx"));
    for (const gCharInst* c : gCharCtrl::GetInstance().m_nearChars) {
      const float at[3] = {c->m_pos.x, c->m_pos.y, c->m_pos.z};
      if (!c->m_anim || !gUtil::PtInRectXZ(at, renderer.m_visibleRect)) continue;
      FloorChar& fc = chars.emplace_back();
      fc.anim = c->m_anim;
      fc.placement = Placement(*c);
      fc.frame = c->FrameInAnim();
      fc.outlined = gWorldPick::GetInstance().GetPickChar() == c;
      for (const gCharInst::Attachment& entry : c->Attachments()) {
        if (!entry.item || !entry.item->mesh) continue;
        const gCharMesh* mesh = entry.item->mesh;
        if (fc.parts.empty()) fc.shadow = gDrawChar::DrawsShadow(*entry.item);
        const int level = gDrawChar::GradeLevel(entry.flag);
        const int glowKind = !gDrawChar::DrawsLevelEffect(entry) ? 0 : level == 1 ? 1 : 2;
        const gTex* texture = gTexList::GetInstance().Get(mesh->textureIndex);
        const bool ammunition = ArchersAmmunition(*c, *mesh);
        const bool blended = ammunition ? AmmunitionBlends(*c) : texture && texture->blendMode == 1;
        const BlendedLook look{NameOf(texture), ammunition ? 0.5f : gTex::kAlphaTestReference,
                               level == 0 || level == 2};
        fc.parts.push_back({mesh, blended ? 0 : PartBatch(NameOf(texture)), glowKind, blended, look});
      }
      for (const std::vector<gVector3>* trail : {&c->m_trailA, &c->m_trailB}) {
        if (trail->size() < 4) continue;
        std::vector<float>& strip = trails.emplace_back();
        for (const gVector3& p : *trail) strip.insert(strip.end(), {p.x, p.y, p.z});
      }
    }
  }

  // The texts the overlay queues for this camera, each an image of its size.
  void GatherTexts() {
    texts.clear();
    textCorners.clear();
    gDrawText& text = gDrawText::GetInstance();
    gDrawChar::GetInstance().QueueOverlayTexts(view.ViewProjection());
    for (std::size_t i = 0; i < text.QueuedCount(); ++i) {
      const gTextItem& item = text.QueuedItem(i);
      const TextQuad q{TextImage(int(item.width), int(item.height)), item.x1, kHeight - item.y2, item.width,
                       item.height};
      texts.push_back(q);
      const auto corner = [&](float u, float v, float x, float y) {
        textCorners.insert(textCorners.end(), {u, v, x, y, 0});
      };
      corner(0, 0, q.x, q.y), corner(1, 0, q.x + q.width, q.y);
      corner(1, 1, q.x + q.width, q.y + q.height), corner(0, 1, q.x, q.y + q.height);
    }
    text.Flush();
  }

  // An image of the size, lit every seventh pixel (the project keeps its
  // lines' images cached too).
  GLuint TextImage(int width, int height) {
    GLuint& name = textImages[{width, height}];
    if (name) return name;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 0);
    for (std::size_t p = 3; p < pixels.size(); p += 4 * 7)
      pixels[p - 3] = pixels[p - 2] = pixels[p - 1] = pixels[p] = 255;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return name;
  }
};

World& TheWorld() {
  static World* world = new World;  // lives to the end, as the game core's tables do
  return *world;
}

void BM_WorldFrame(benchmark::State& state) {
  if (!TheWorld().ok) return state.SkipWithError("the sample world did not start");
  for (auto _ : state) {
    testing_support::RunWorldFrame(kFrameMs);
    glFinish();
  }
}

// --- The floor's frame ---

void DrawMap(World& w) {
  for (std::size_t t = 0; t < w.terrain.size(); ++t) w.terrainOut[t].vertices = w.terrain[t].vertices;
  for (int l = 0; l < Scene::kLayers; ++l)
    for (std::size_t t = 0; t < w.structureLayers[l].size(); ++t)
      w.layersOut[l][t].vertices = w.structureLayers[l][t].vertices;
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_FOG);
  glEnable(GL_DEPTH_TEST);
  for (const MapBatch& b : w.terrainOut) b.Draw(GL_QUADS);
  constexpr float kLayerStep = 0.00007f;
  for (int l = 0; l < Scene::kLayers; ++l) {
    glDepthRange(-kLayerStep * float(l), 1.0 - kLayerStep * float(l));
    for (const MapBatch& b : w.layersOut[l]) b.Draw(GL_TRIANGLES);
  }
  glDepthRange(0, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  w.backToFront.Draw(w.fading, w.positions, w.structureNames, w.eye);
  glDisable(GL_BLEND);
}

// Every part posed by its character's bone matrices at the character's key.
void PoseChars(World& w) {
  for (LitBatch& b : w.parts) b.Clear();
  w.blended.Clear(), w.blendedDraws.clear();
  w.specular.Clear(), w.glow.Clear(), w.outline.Clear();
  w.shadows.clear();
  std::vector<gMatrix> bones;
  for (std::size_t index = 0; index < w.chars.size(); ++index) {
    const FloorChar& c = w.chars[index];
    const gCharAnimSet& set = *c.anim;
    const std::size_t key = static_cast<std::size_t>(c.frame);
    const gMatrix& place = c.placement;
    bones.clear();
    for (const gCharBone& bone : set.bones)
      bones.push_back(Times(place, bone.keys.empty() ? gMatrix() : BoneMatrix(bone.keys[key % bone.keys.size()])));
    if (bones.empty()) bones.push_back(place);
    for (const FloorPart& part : c.parts) {
      LitBatch& batch = part.blended ? w.blended : w.parts[part.batch];
      const std::size_t first = batch.vertices.size();
      if (part.blended) w.blendedDraws.push_back({part.look, index, batch.indices.size(), 0});
      batch.Pose(*part.mesh, bones);
      if (part.blended) w.blendedDraws.back().count = batch.indices.size() - w.blendedDraws.back().first;
      if (part.glow) (part.glow == 1 ? w.specular : w.glow).Repeat(batch, first, *part.mesh);
      if (c.outlined) w.outline.Repeat(batch, first, *part.mesh);
    }
    if (c.shadow) bench::AddSoftShadow(place.m, w.shadows);
  }
}

// The soft shadows, under the bodies that stand on them: blended, unlit,
// unculled, writing no depth, a little in front.
void DrawShadows(const World& w) {
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthRange(-0.00005, 0.99995);
  glColor4ub(255, 255, 255, 64);
  glBindTexture(GL_TEXTURE_2D, w.shadowTexture);
  glInterleavedArrays(GL_T2F_V3F, 0, w.shadows.data());
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(w.shadows.size() / 5));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The blended parts back to front: the characters in the reverse of the
// list's order (it holds the nearest first), each one's parts in its own
// order, a call a row of draws of one look. They blend over what lies
// behind them, alpha-tested, and write depth.
void DrawBlendedParts(World& w) {
  if (w.blendedDraws.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glInterleavedArrays(GL_T2F_N3F_V3F, 0, w.blended.vertices.data());
  BlendedLook look = w.blendedDraws.back().look, set{0, -1, true};  // the parts' fog is on
  const auto drawRow = [&] {
    if (w.runIndices.empty()) return;
    if (look.texture != set.texture) glBindTexture(GL_TEXTURE_2D, look.texture);
    if (look.alphaReference != set.alphaReference) glAlphaFunc(GL_GREATER, look.alphaReference);
    if (look.fog && !set.fog) glEnable(GL_FOG);
    if (!look.fog && set.fog) glDisable(GL_FOG);
    set = look;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(w.runIndices.size()), GL_UNSIGNED_INT, w.runIndices.data());
    w.runIndices.clear();
  };
  for (std::size_t end = w.blendedDraws.size(); end > 0;) {
    std::size_t begin = end - 1;  // the first draw of the character of the last one
    while (begin > 0 && w.blendedDraws[begin - 1].character == w.blendedDraws[end - 1].character) --begin;
    for (std::size_t d = begin; d < end; ++d) {
      const BlendedDraw& draw = w.blendedDraws[d];
      if (!(draw.look == look)) drawRow(), look = draw.look;
      const auto from = w.blended.indices.begin() + static_cast<std::ptrdiff_t>(draw.first);
      w.runIndices.insert(w.runIndices.end(), from, from + static_cast<std::ptrdiff_t>(draw.count));
    }
    end = begin;
  }
  drawRow();
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  if (!set.fog) glEnable(GL_FOG);
}

void DrawChars(World& w) {
  DrawShadows(w);
  const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, light[4] = {0, 1, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, black);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_CULL_FACE);
  glDepthRange(0, 1);
  glColor4f(1, 1, 1, 1);
  for (const LitBatch& b : w.parts) b.Draw();
  DrawBlendedParts(w);
  // The glows: additive, a little in front, unfogged.
  glDepthRange(-0.00015, 0.99985);
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glDisable(GL_TEXTURE_2D);
  w.specular.Draw();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  w.glow.Draw();
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glEnable(GL_FOG);
  // The outline and the trails write no depth.
  glDepthMask(GL_FALSE);
  glDepthRange(0.015, 1);
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 0, 0, 1);
  w.outline.Draw();
  glDisable(GL_CULL_FACE);
  glDepthRange(-0.00005, 0.99995);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4f(1, 1, 1, 0.5f);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const std::vector<float>& strip : w.trails) {
    glVertexPointer(3, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 3));
  }
  glDepthRange(0, 1);
  glColor4f(1, 1, 1, 1);
}

// One textured quad a line at its pixels, blended, without fog or depth.
void DrawTexts(const World& w) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glInterleavedArrays(GL_T2F_V3F, 0, w.textCorners.data());
  for (std::size_t i = 0; i < w.texts.size(); ++i) {
    glBindTexture(GL_TEXTURE_2D, w.texts[i].texture);
    glDrawArrays(GL_QUADS, static_cast<GLint>(i * 4), 4);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void PlainFrame(World& w) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(w.view.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(w.view.modelView);
  DrawMap(w);
  PoseChars(w);
  DrawChars(w);
  w.particles.Move(frameSeconds);
  w.particles.Draw();
  DrawTexts(w);
  glFinish();
}

// The world's next frame, run by the game core as between the project's
// frames, and what it holds gathered for the floor.
void NextFrame(World& w) {
  gGL::ForgetState();  // the floor sets GL's state behind the cache
  testing_support::RunWorldFrame(kFrameMs);
  glFinish();
  w.GatherFrame();
}

void BM_PlainFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) return state.SkipWithError("the sample world did not start");
  for (auto _ : state) {
    state.PauseTiming();
    NextFrame(w);
    state.ResumeTiming();
    PlainFrame(w);
  }
  gGL::ForgetState();
}

// The GL calls of one frame of each side: the project's after the frames
// before it (its state cache knowing what they left), the floor's own.
void PrintFrameCalls(World& w) {
  if (!w.ok) return;
  bench::ResetGLCalls();
  testing_support::RunWorldFrame(kFrameMs);
  glFinish();
  bench::PrintGLCalls("world frame, project", bench::GLCalls());
  gGL::ForgetState();
  w.GatherFrame();
  bench::ResetGLCalls();
  PlainFrame(w);
  bench::PrintGLCalls("world frame, floor", bench::GLCalls());
  gGL::ForgetState();
}

void PrintFrame(const World& w, const char* when) {
  std::size_t parts = 0, blended = 0, posed = 0, structures = 0;
  for (const FloorChar& c : w.chars) {
    parts += c.parts.size();
    for (const FloorPart& p : c.parts) posed += static_cast<std::size_t>(p.mesh->vertexCount), blended += p.blended;
  }
  for (int l = 0; l < Scene::kLayers; ++l)
    for (const MapBatch& b : w.structureLayers[l]) structures += b.vertices.size();
  structures += w.fading.size() * 3;
  std::printf(
      "a frame %s: %zu characters drawn (%zu parts, %zu of them blended, %zu posed vertices), "
      "%zu structure vertices, %zu particles (%zu vertices), %zu text lines, %zu trails\n",
      when, w.chars.size(), parts, blended, posed, structures, w.particles.Count(), w.particles.Vertices(),
      w.texts.size(), w.trails.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (auto* b : {benchmark::RegisterBenchmark("WorldFrame", BM_WorldFrame),
                  benchmark::RegisterBenchmark("PlainFrame", BM_PlainFrame)})
    b->Iterations(kFramesPerRound)->Unit(benchmark::kMillisecond);
  const std::string frame = "world frame: " + std::to_string(kCharacters) + " characters, " +
                            std::to_string(kParticles) + " particles, texts, " + std::to_string(Scene::kOpaque) +
                            " + " + std::to_string(Scene::kFading) + " structures";
  bench::AddRatio(
      {frame + " (CPU) / plain posing and batched submission", "WorldFrame", "PlainFrame", false, 1.5, true});
  bench::AddRatio({frame + " (wall, glFinish) / plain posing and batched submission", "WorldFrame", "PlainFrame"});
  PrintFrame(TheWorld(), "before the rounds");
  PrintFrameCalls(TheWorld());
  const int result = bench::Main(argc, argv, 5);
  PrintFrame(TheWorld(), "after them");
  TheWorld().Stop();  // the characters go before the effects they hold
  return result;
}
