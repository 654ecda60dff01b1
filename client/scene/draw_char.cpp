#include "client/scene/draw_char.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/core/system.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/scene/world_pick.h"
#include "client/world/frame_view.h"
#include "client/world/map_tile_prop.h"
#include "client/world/view.h"
#include "platform/process_reset.h"

namespace {

constexpr float kRadiansToDegrees = 57.29579f;
constexpr float kLift = 3.0f;
constexpr float kTiltRaise = 4.0f;
constexpr int kMaxGrade = 22;
// The depth ranges of the passes over a part: its glow, the outline under
// the pointer and the shadow; kNoDepth: none set.
constexpr float kGlowDepth = -0.00015f, kHighlightDepth = 0.015f, kShadowDepth = -0.00005f, kNoDepth = 2.0f;
constexpr int IT_ARCHER_BOW = 12, IT_ARCHER_CROSSBOW = 13, IT_ARCHER_ARROW = 14, IT_ARCHER_BOLT = 15;
constexpr int AT_ARCHER_ATKH_BOW = 67, AT_ARCHER_ATKH_CROSSBOW = 69;

// The glow colours of grade levels 3 to 22, two levels a colour.
constexpr std::uint8_t kGlowColours[10][3] = {{0, 127, 64}, {0, 255, 128}, {127, 15, 0}, {255, 30, 0},
                                              {25, 0, 127}, {50, 0, 255},  {64, 64, 64}, {128, 128, 128},
                                              {64, 64, 20}, {128, 128, 40}};

bool IsAmmunition(const gCharMesh& mesh) { return mesh.kind == IT_ARCHER_ARROW || mesh.kind == IT_ARCHER_BOLT; }

// An archer's arrows or bolts are solid only when drawn ready to shoot.
bool AmmunitionSolid(const gCharInst& character) {
  if (character.m_animType == AT_ARCHER_ATKH_BOW || character.m_animType == AT_ARCHER_ATKH_CROSSBOW) return false;
  const gCharInstState act(&character);
  if (act.IsInTown()) return false;
  const gCharItem* first = nullptr;
  const gCharItem* second = nullptr;
  if (act.GetWeapons(&first, &second) != 2 || !first || !second || !first->mesh || !second->mesh) return false;
  const int a = first->mesh->kind, b = second->mesh->kind;
  return (a == IT_ARCHER_BOW && b == IT_ARCHER_ARROW) || (a == IT_ARCHER_CROSSBOW && b == IT_ARCHER_BOLT);
}

// Whether the mesh has triangles over vertices that the scratch vertex buffer holds.
bool FitsScratch(const gCharMesh& mesh) {
  return mesh.triangleCount > 0 && mesh.vertexCount > 0 && mesh.GetVertices() &&
         static_cast<std::size_t>(mesh.vertexCount) <= kScratchVertexCount &&
         mesh.triangles.size() >= static_cast<std::size_t>(mesh.triangleCount) * 3;
}

}  // namespace

void DrawSkinnedMesh(const gCharMesh& mesh) {
  if (!FitsScratch(mesh)) return;
  glDrawElements(GL_TRIANGLES, mesh.triangleCount * 3, GL_UNSIGNED_INT, mesh.triangles.data());
}

gDrawChar& gDrawChar::GetInstance() { return gProcessWide<gDrawChar>(); }

void gDrawChar::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kScene, "gDrawChar", &gDrawChar::ResetForTest);

// --- The frame pass ---

void gDrawChar::Render(const gFrameView& view) {
  m_visibleRect = view.VisibleArea();
  view.Apply();
  glInterleavedArrays(GL_T2F_N3F_V3F, static_cast<GLsizei>(kScratchVertexBytes), gScratchVertexBuffer);
  DrawChar();
  DrawDropItems();
}

// --- The state of each draw, as drawing part by part reaches it ---

namespace {

using Kind = gDrawCharBatch::Kind;
constexpr float kHighlightScale = 1.02f;
constexpr float kShadowAlpha = 64.0f / 255.0f;

const float kBlack[3] = {0, 0, 0}, kWhite[3] = {1, 1, 1};

// Material mode 1 (a part), 2 (a part of the second grade, pulsing) or 3
// (the first grade's glow), for a character standing on `colour`.
void MaterialState(gDrawCharState& s, int mode, const float colour[3]) {
  if (mode == 3) {
    s.SetMaterial(36.0f, kBlack, kWhite, kBlack);
    return;
  }
  const float lift = mode == 2 ? -0.2f : 0.2f;
  const float diffuse[3] = {colour[0] + lift, colour[1] + lift, colour[2] + lift};
  const float pulse = mode == 2 ? (std::sin(gameClockSeconds * 4.0f) + 1.0f) * 0.5f : 0.0f;
  const float emission[3] = {pulse, pulse, pulse};
  s.SetMaterial(12.0f, diffuse, kBlack, emission);
}

// The texture's frame that binding it now binds; the state's when it has none.
void BindState(gDrawCharState& s, const gTex* texture) {
  if (texture && texture->frameCount > 0) s.texture = texture->FrameName(texture->CurrentFrame());
}

// How an archer's arrows or bolts are drawn: not such a part, solid, or
// blended while not drawn ready to shoot.
enum class Arrows { kNone, kSolid, kBlended };

// A part: its texture, fog and material.
void PartState(gDrawCharState& s, const gTex* texture, int level, const float colour[3], Arrows arrows) {
  if (texture) {
    GLenum source = 0, destination = 0;
    if (texture->BlendFunction(source, destination)) s.BlendFunc(source, destination);
    if (texture->blendMode == 1) s.AlphaFunc(GL_GREATER, gTex::kAlphaTestReference);
    BindState(s, texture);
  }
  s.DepthRange(0);
  s.Set(gDrawCharState::kFog, level == 0 || level == 2);
  MaterialState(s, level == 2 ? 2 : 1, colour);
  s.Colour(1, 1, 1, 1);
  const bool blended = arrows == Arrows::kNone ? texture && texture->blendMode == 1 : arrows == Arrows::kBlended;
  s.Set(gDrawCharState::kBlend, blended);
  s.Set(gDrawCharState::kAlphaTest, blended);
  s.Set(gDrawCharState::kLighting, true);
  s.Set(gDrawCharState::kTexture, true);
  if (arrows == Arrows::kBlended) {
    s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    s.AlphaFunc(GL_GREATER, 0.5f);
  }
}

// Blended arrows end their blending.
void PartAfter(gDrawCharState& s, Arrows arrows) {
  if (arrows != Arrows::kBlended) return;
  s.Set(gDrawCharState::kAlphaTest, false);
  s.Set(gDrawCharState::kBlend, false);
}

// How a glow draws: not at all, lit, or sphere-mapped (and scrolled).
struct Glow {
  bool draws = false;
  Kind kind = Kind::kGlowLit;
  bool scroll = false;
};

// A part's glow by its grade level (the part's fog and depth range set before).
Glow GlowState(gDrawCharState& s, int level, bool ammunition, const gTex* glowTexture) {
  Glow glow;
  if (level <= 0 || ammunition) return glow;
  s.Set(gDrawCharState::kLighting, false);
  s.Set(gDrawCharState::kTexture, true);
  s.Set(gDrawCharState::kBlend, true);
  s.BlendFunc(GL_ONE, GL_ONE);
  if (level == 1) {
    MaterialState(s, 3, kBlack);
    s.Set(gDrawCharState::kTexture, false);
    s.Set(gDrawCharState::kLighting, true);
    glow.draws = true;
    return glow;
  }
  if (level == 2) return glow;
  s.Set(gDrawCharState::kTexGenS, true);
  s.Set(gDrawCharState::kTexGenT, true);
  BindState(s, glowTexture);
  const std::uint8_t* c = kGlowColours[(level - 3) / 2];
  s.Colour(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
  glow.draws = true, glow.kind = Kind::kGlowSphere, glow.scroll = level % 2 == 0;
  return glow;
}

void GlowAfter(gDrawCharState& s, const Glow& glow) {
  if (!glow.draws) return;
  if (glow.kind == Kind::kGlowLit) {
    s.Set(gDrawCharState::kTexture, true);
    s.Set(gDrawCharState::kLighting, false);
    return;
  }
  s.Colour(1, 1, 1, 1);
  s.Set(gDrawCharState::kTexGenS, false);
  s.Set(gDrawCharState::kTexGenT, false);
}

void OutlineState(gDrawCharState& s, const gCharInst& character) {
  s.DepthRange(kHighlightDepth);
  if (character.m_type == CT_NPC)
    s.Colour(1.0f, 0, 0, 1);
  else
    s.Colour(1.0f, 1.0f, 0.5f, 1);
  s.Set(gDrawCharState::kTexture, false);
  s.Set(gDrawCharState::kLighting, false);
  s.Set(gDrawCharState::kBlend, true);
  s.BlendFunc(GL_ONE, GL_ONE);
  s.depthMask = false;
}

void OutlineAfter(gDrawCharState& s) {
  s.depthMask = true;
  s.Colour(1, 1, 1, 1);
}

// A part's shadow: projected (a GeForce) or the soft round one; false when
// nothing is drawn (no soft shadow under a dying character).
bool ShadowState(gDrawCharState& s, const gCharInst& character, bool projected, const gTex* shadowTexture) {
  s.DepthRange(kShadowDepth);
  s.Set(gDrawCharState::kLighting, false);
  if (projected) {
    s.Set(gDrawCharState::kTexture, false);
    s.Set(gDrawCharState::kBlend, false);
    s.Colour(0, 0, 0, 1);
    return true;
  }
  if (gCharInstState(&character).IsDie()) return false;
  BindState(s, shadowTexture);
  s.Set(gDrawCharState::kBlend, true);
  s.Set(gDrawCharState::kTexture, true);
  s.Set(gDrawCharState::kCull, false);
  s.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  s.Colour(1, 1, 1, kShadowAlpha);
  s.depthMask = false;
  return true;
}

void ShadowAfter(gDrawCharState& s, bool projected) {
  if (projected) {
    s.Set(gDrawCharState::kTexture, true);
    s.Colour(1, 1, 1, 1);
    return;
  }
  s.depthMask = true;
}

// A trail's strips are drawn unlit, untextured, unculled, added, without
// depth writes; after them (`drawing` false) all of it comes back.
void TrailState(gDrawCharState& s, bool drawing) {
  s.Set(gDrawCharState::kTexture, !drawing);
  s.Set(gDrawCharState::kLighting, !drawing);
  s.Set(gDrawCharState::kCull, !drawing);
  s.Set(gDrawCharState::kBlend, drawing);
  s.BlendFunc(GL_SRC_ALPHA, drawing ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  s.depthMask = !drawing;
}

// The matrices that glTranslatef and glRotatef (about one axis) make: the
// sine and cosine in double, kept as float.
gMatrix Translation(float x, float y, float z) {
  gMatrix m;
  m.SetTranslation(x, y, z);
  return m;
}

gMatrix Scaling(float k) {
  gMatrix m;
  m.SetScale(k, k, k);
  return m;
}

// About axis 0 (x) or 1 (y), by the right hand.
gMatrix Rotation(float degrees, int axis) {
  const double a = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const auto s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  gMatrix m;
  m.SetIdentity();
  m.m[i * 4 + i] = c, m.m[i * 4 + j] = s, m.m[j * 4 + i] = -s, m.m[j * 4 + j] = c;
  return m;
}

gMatrix Times(const gMatrix& a, const gMatrix& b) {
  gMatrix out;
  a.Multiply(out, b);
  return out;
}

// The corners of the soft shadow's quad in the model's space: u, v, x, y, z.
constexpr float kShadowQuad[4][5] = {{0, 0, -80, 80, 1}, {1, 0, 80, 80, 1}, {1, 1, 80, -80, 1}, {0, 1, -80, -80, 1}};
constexpr std::uint32_t kQuadIndices[4] = {0, 1, 2, 3};

// A corner of the soft shadow placed in the world, summed in double: nearer
// what GL's own transform of the model's corner gives than float sums are
// (the quad's texture is sampled at a few pixels otherwise).
void PlaceCorner(const gMatrix& place, const float* corner, float* out) {
  const float* m = place.m;
  const double x = corner[0], y = corner[1], z = corner[2];
  for (int r = 0; r < 3; ++r) out[r] = static_cast<float>(m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
}

// The lit draws' diffuse colour goes with their vertices.
void CarryDiffuse(const gDrawCharState& s, float* vertices, std::size_t count) {
  for (std::size_t v = 0; v < count; ++v)
    std::copy(s.material.diffuse, s.material.diffuse + 4, vertices + v * gDrawCharBatch::kFloats + 8);
}

// Whether DrawSkinnedMesh draws the mesh with every vertex posed.
bool Drawable(const gCharMesh& mesh) {
  return FitsScratch(mesh) && mesh.frames[0].size() >= static_cast<std::size_t>(mesh.vertexCount);
}

}  // namespace

// One character's gathering: where it stands and what is known of it.
struct gDrawChar::Gathering {
  explicit Gathering(const gCharInst& who) : character(who) {}
  const gCharInst& character;
  float time = 0;
  float colour[3] = {0, 0, 0};
  float tilt = 0;
  bool underPointer = false;
  gMatrix place, placeTilted;  // where the model stands, and with the hit shake's tilt
  bool posing = false;         // the palettes are built
};

void gDrawChar::DrawChar() {
  gGL::Enable(GL_LIGHTING);
  gGL::Enable(GL_LIGHT0);
  const float position[4] = {0, 1, 1, 0}, diffuse[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  m_state = gDrawCharState::Current();
  const gCharInst* picked = gWorldPick::GetInstance().GetPickChar();
  for (const gCharInst* character : gCharCtrl::GetInstance().NearChars()) {
    const float at[3] = {character->m_pos.x, character->m_pos.y, character->m_pos.z};
    if (!gUtil::PtInRectXZ(at, m_visibleRect)) continue;
    GatherChar(*character, character == picked);
  }
  m_batch.Flush();
  // The state drawing character by character would have left.
  m_state.ApplyAll();
  gGL::SetDepthRange(0);
  gGL::Disable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
}

void gDrawChar::GatherChar(const gCharInst& character, bool underPointer) {
  if (!character.m_anim) return;  // neither posed nor drawn
  m_batch.NextCharacter();
  Gathering g(character);
  g.time = character.FrameInAnim();
  m_oneHandCount = 0;
  gMapTileProp::GetInstance().GetColor(character.m_pos, g.colour);
  g.place = Times(Times(Translation(character.m_pos.x, character.m_pos.y + kLift, character.m_pos.z),
                        Rotation(character.m_facing * kRadiansToDegrees, 1)),
                  Rotation(-90.0f, 0));
  g.tilt = character.Tilt();
  g.placeTilted =
      g.tilt > 0 ? Times(Times(g.place, Rotation(-g.tilt, 0)), Translation(0, g.tilt * kTiltRaise, 0)) : g.place;
  g.underPointer = underPointer;
  float trailDepth = kNoDepth;
  const std::vector<gCharInst::Attachment>& attachments = character.Attachments();
  for (std::size_t j = 0; j < attachments.size(); ++j) {
    const gCharInst::Attachment& entry = attachments[j];
    if (!entry.item || !entry.item->mesh) continue;
    trailDepth = GatherPart(g, j);
    CountOneHand(*entry.item);
  }
  GatherTrail(g, trailDepth);
}

// The part of a character being gathered, and where its draws go.
struct gDrawChar::PartDraw {
  const gCharItem& item;
  const gCharMesh& mesh;
  bool drawable;  // posed, and whole enough to draw
  std::size_t vertices, indices;
};

float* gDrawChar::AddDraw(const PartDraw& p, gDrawCharBatch::Pass pass, gDrawCharBatch::Kind kind, bool scroll) {
  std::uint32_t first = 0;
  float* out = m_batch.Vertices(pass, kind, m_state, scroll, p.vertices, first);
  m_batch.Indices(p.mesh.triangles.data(), p.indices, first);
  return out;
}

void gDrawChar::StartPosing(Gathering& g) {
  g.posing = true;
  const gCharInst& character = g.character;
  character.m_anim->BuildBlendedPose(g.time);
  BuildPalette(g.time, character, g.placeTilted, m_palette);
  if (g.underPointer) BuildPalette(g.time, character, Times(g.placeTilted, Scaling(kHighlightScale)), m_outlinePalette);
  // The cast's w, the same for every point, goes with the vertices.
  if (gSystem::IsGeForce())
    BuildPalette(g.time, character, Times(g.place, ShadowMatrix(character.m_facing)), m_shadowPalette);
}

float gDrawChar::GatherPart(Gathering& g, std::size_t index) {
  const gCharInst& character = g.character;
  const gCharInst::Attachment& entry = character.Attachments()[index];
  const gCharMesh& mesh = *entry.item->mesh;
  // The palettes come as posing the first part with vertices builds the blended pose.
  const bool posed = mesh.GetVertices() != nullptr;
  if (posed && !g.posing) StartPosing(g);
  const PartDraw p{*entry.item, mesh, posed && Drawable(mesh), static_cast<std::size_t>(mesh.vertexCount),
                   static_cast<std::size_t>(mesh.triangleCount) * 3};
  constexpr std::size_t kFloats = gDrawCharBatch::kFloats;

  const int level = GradeLevel(entry.flag);
  Arrows arrows = Arrows::kNone;
  if (character.m_type == CT_PLAYER_ARCHER && IsAmmunition(mesh))
    arrows = AmmunitionSolid(character) ? Arrows::kSolid : Arrows::kBlended;
  PartState(m_state, gTexList::GetInstance().Get(mesh.textureIndex), level, g.colour, arrows);
  float* part = nullptr;
  if (p.drawable) {
    part = AddDraw(p, gDrawCharBatch::kParts, Kind::kPart, false);
    PosePart(character, p.item, m_palette, part, kFloats);
    CarryDiffuse(m_state, part, p.vertices);
  }
  PartAfter(m_state, arrows);

  // Its glow: the fog comes on, and the glow's depth range where one is drawn.
  if (DrawsLevelEffect(entry)) m_state.DepthRange(kGlowDepth);
  m_state.Set(gDrawCharState::kFog, true);
  const Glow glow = GlowState(m_state, level, IsAmmunition(mesh), GlowTexture());
  if (glow.draws && p.drawable) {
    float* out = AddDraw(p, gDrawCharBatch::kGlows, glow.kind, glow.scroll);
    std::copy(part, part + p.vertices * kFloats, out);
    if (glow.kind == Kind::kGlowLit) CarryDiffuse(m_state, out, p.vertices);
  }
  GlowAfter(m_state, glow);

  // The passes after it leave their depth range to the trail.
  float trailDepth = kGlowDepth;
  if (g.underPointer && DrawsHighlight(character, p.item)) {
    GatherOutline(g, p);
    trailDepth = kHighlightDepth;
  }
  if ((gSystem::IsGeForce() || index == 0) && DrawsShadow(p.item)) {
    GatherShadow(g, p);
    trailDepth = kShadowDepth;
  }
  return trailDepth;
}

void gDrawChar::GatherOutline(Gathering& g, const PartDraw& p) {
  OutlineState(m_state, g.character);
  if (p.drawable)
    PosePart(g.character, p.item, m_outlinePalette, AddDraw(p, gDrawCharBatch::kOutlines, Kind::kOutline, false),
             gDrawCharBatch::kFloats);
  OutlineAfter(m_state);
}

// Every part's projected shadow on a GeForce, else the soft one under the first part.
void gDrawChar::GatherShadow(Gathering& g, const PartDraw& p) {
  constexpr std::size_t kFloats = gDrawCharBatch::kFloats;
  const bool projected = gSystem::IsGeForce();
  if (!ShadowState(m_state, g.character, projected, projected ? nullptr : ShadowTexture())) return;
  if (projected && p.drawable) {
    float* out = AddDraw(p, gDrawCharBatch::kShadows, Kind::kShadowProjected, false);
    PosePart(g.character, p.item, m_shadowPalette, out, kFloats);
    const float w = ShadowMatrix(g.character.m_facing).m[15];
    for (std::size_t v = 0; v < p.vertices; ++v) out[v * kFloats + 8] = w;
  } else if (!projected) {
    std::uint32_t first = 0;
    float* out = m_batch.Vertices(gDrawCharBatch::kShadows, Kind::kShadowSoft, m_state, false, 4, first);
    for (const auto& corner : kShadowQuad) {
      out[0] = corner[0], out[1] = corner[1];
      PlaceCorner(g.place, corner + 2, out + 5);
      out += kFloats;
    }
    m_batch.Indices(kQuadIndices, 4, first);
  }
  ShadowAfter(m_state, projected);
}

void gDrawChar::GatherTrail(Gathering& g, float trailDepth) {
  // The trail is drawn in the depth range the parts' passes left.
  if (trailDepth != kNoDepth) m_state.DepthRange(trailDepth);
  if (!g.character.LeavesTrail()) return;
  TrailState(m_state, true);
  TrailStrips(g.character, m_strips);
  for (const std::vector<float>& strip : m_strips) {
    const std::size_t count = strip.size() / gDrawCharBatch::kTrailFloats;
    std::copy(strip.begin(), strip.end(), m_batch.Trail(m_state, count));
    const float* last = strip.data() + strip.size() - gDrawCharBatch::kTrailFloats;
    m_state.Colour(last[0], last[1], last[2], last[3]);
  }
  TrailState(m_state, false);
}

bool gDrawChar::DrawsLevelEffect(const gCharInst::Attachment& entry) {
  const int level = GradeLevel(entry.flag);
  return level > 0 && level != 2 && !IsAmmunition(*entry.item->mesh);
}

bool gDrawChar::DrawsHighlight(const gCharInst& character, const gCharItem& item) {
  return !(character.m_type == CT_PLAYER_ARCHER && IsAmmunition(*item.mesh));
}

bool gDrawChar::DrawsShadow(const gCharItem& item) {
  return item.shadow != 0 && item.mesh && !IsAmmunition(*item.mesh);
}

int gDrawChar::GradeLevel(std::int32_t flag) { return std::min(flag / 10, kMaxGrade); }

const gTex* gDrawChar::GlowTexture() {
  ForgetReleasedTextures();
  if (!m_glowTexture) m_glowTexture = gTexList::GetInstance().Find("level_effect.bmx");
  return m_glowTexture;
}

const gTex* gDrawChar::ShadowTexture() {
  ForgetReleasedTextures();
  if (!m_shadowTexture) m_shadowTexture = gTexList::GetInstance().Find("ati_shadow.bmx");
  return m_shadowTexture;
}

void gDrawChar::ForgetReleasedTextures() {
  const std::uint32_t releases = gTexList::GetInstance().Releases();
  if (releases == m_texturesFoundAt) return;
  m_glowTexture = m_shadowTexture = nullptr;
  m_texturesFoundAt = releases;
}

gMatrix gDrawChar::ShadowMatrix(float facing) {
  const float light[4] = {-1000.0f * std::sin(facing), -1000.0f * std::cos(facing), 1500.0f, 0};
  const float plane[4] = {0, 0, 1, 0};
  const float dot = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
  gMatrix s;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) s.m[column * 4 + row] = (column == row ? dot : 0.0f) - light[row] * plane[column];
  return s;
}

// --- One pass over the part in the scratch buffer ---

void gDrawChar::DrawLevelEffect(const gCharInst&, const gCharInst::Attachment& entry, const float*) {
  gDrawCharState s = gDrawCharState::Current();
  const gCharMesh& mesh = *entry.item->mesh;
  const Glow glow = GlowState(s, GradeLevel(entry.flag), IsAmmunition(mesh), GlowTexture());
  s.ApplyForDraw();
  if (!glow.draws) return;
  gDrawCharBatch::BeginDraw(glow.kind, glow.scroll);
  DrawSkinnedMesh(mesh);
  gDrawCharBatch::EndDraw(glow.kind, glow.scroll);
  GlowAfter(s, glow);
  s.ApplyForDraw();
}

void gDrawChar::DrawHighlight(const gCharInst& character, const gCharItem& item) {
  if (!DrawsHighlight(character, item)) return;
  gDrawCharState s = gDrawCharState::Current();
  OutlineState(s, character);
  s.ApplyForDraw();
  glPushMatrix();
  glScalef(kHighlightScale, kHighlightScale, kHighlightScale);
  DrawSkinnedMesh(*item.mesh);
  glPopMatrix();
  OutlineAfter(s);
  s.ApplyForDraw();
}

void gDrawChar::DrawShadow(const gCharInst& character, const gCharItem& item) {
  if (!DrawsShadow(item)) return;
  gDrawCharState s = gDrawCharState::Current();
  const bool projected = gSystem::IsGeForce();
  const bool draws = ShadowState(s, character, projected, projected ? nullptr : ShadowTexture());
  s.ApplyForDraw();
  if (!draws) return;
  if (projected) {
    const gMatrix shadow = ShadowMatrix(character.m_facing);
    glPushMatrix();
    glMultMatrixf(shadow.m);
    DrawSkinnedMesh(*item.mesh);
    glPopMatrix();
  } else {
    glBegin(GL_QUADS);
    for (const auto& corner : kShadowQuad)
      glTexCoord2f(corner[0], corner[1]), glVertex3f(corner[2], corner[3], corner[4]);
    glEnd();
  }
  ShadowAfter(s, projected);
  s.ApplyForDraw();
}

void gDrawChar::DrawWeaponTrail(const gCharInst& character) {
  if (!character.LeavesTrail()) return;
  gDrawCharState s = gDrawCharState::Current();
  TrailState(s, true);
  s.ApplyForDraw();
  TrailStrips(character, m_strips);
  for (const std::vector<float>& strip : m_strips) {
    glBegin(GL_TRIANGLE_STRIP);
    for (std::size_t v = 0; v < strip.size(); v += gDrawCharBatch::kTrailFloats)
      glColor4fv(&strip[v]), glVertex3fv(&strip[v + 4]);
    glEnd();
  }
  TrailState(s, false);
  s.ApplyForDraw();
}
