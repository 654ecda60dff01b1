/*
 * Gathers characters' draws into groups that share slot, kind, scroll and state key, so that a
 * group goes out in one indexed call, or one call per trail strip. Between BeginCharacter and
 * EndCharacter a caller asks Vertices or Trail for room and fills it, and after Vertices passes
 * the triangles to Indices. EndCharacter tests the new rectangle against the run's; on a meeting,
 * DrawBeforeMarks draws what the groups held before this character, as told by the marks Touch
 * took. Emptied groups wait in m_spare so that their arrays are reused.
 */
#include "client/character/draw_char_batch.h"

#include <algorithm>
#include <cstring>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"

namespace {

constexpr GLsizei kStride = static_cast<GLsizei>(gDrawCharBatch::kFloats * sizeof(float));
constexpr GLsizei kTrailStride = static_cast<GLsizei>(gDrawCharBatch::kTrailFloats * sizeof(float));
constexpr float kGlowScroll = 0.3f;  // texture units a second

// The arrays of a group's vertices: four coordinates of position for a
// cast shadow, and the colours when asked.
void PointAt(const float* vertices, gDrawCharBatch::Kind kind, bool colours) {
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, kStride, vertices);
  glNormalPointer(GL_FLOAT, kStride, vertices + 2);
  // A cast shadow's w sits in float 8, after x, y, z in floats 5 to 7, where a part's colour
  // starts. DrawGroup asks for colours only for kPart, so the two never clash.
  glVertexPointer(kind == gDrawCharBatch::Kind::kShadowProjected ? 4 : 3, GL_FLOAT, kStride, vertices + 5);
  if (colours) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, kStride, vertices + 8);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
}

}  // namespace

gDrawCharBatch::Group& gDrawCharBatch::GroupOf(Slot slot, Kind kind, const gDrawCharState& state, bool scroll) {
  const gDrawCharState key = state.DrawKey(kind == Kind::kPart, kind == Kind::kTrail);
  for (const std::unique_ptr<Group>& g : m_groups)
    if (g->slot == slot && g->kind == kind && g->scroll == scroll && g->key == key) return *g;
  if (m_spare.empty()) {
    m_groups.push_back(std::make_unique<Group>());
  } else {
    m_groups.push_back(std::move(m_spare.back()));
    m_spare.pop_back();
  }
  Group& g = *m_groups.back();
  g.slot = slot, g.kind = kind, g.key = key, g.state = state, g.scroll = scroll;
  g.order = m_created++;
  g.touched = false;
  return g;
}

float* gDrawCharBatch::Vertices(Slot slot, Kind kind, const gDrawCharState& state, bool scroll, std::size_t count,
                                std::uint32_t& first) {
  Group& g = GroupOf(slot, kind, state, scroll);
  // Has to run before anything is appended: the marks are the group's sizes without this
  // character's draws.
  Touch(g, state);
  // With nothing undrawn in the group, this draw's state becomes the one DrawGroup applies.
  if (g.beginIndices == g.indices.size()) {
    g.state = state, g.oneDiffuse = true;
  } else if (std::memcmp(g.state.material.diffuse, state.material.diffuse, sizeof state.material.diffuse) != 0) {
    g.oneDiffuse = false;
  }
  first = static_cast<std::uint32_t>(g.used / kFloats);
  m_last = &g;
  // The pointer holds only until the group's next Room call, which may move the array.
  return Room(g, count * kFloats);
}

// Works on the group of the latest Vertices call, so it must come before the next one. The draw's
// own numbers are shifted by `first`: with 48 floats in use before it, `first` is 48 / 12 = 4, and
// 0, 1, 2 become 4, 5, 6.
void gDrawCharBatch::Indices(const std::uint32_t* indices, std::size_t count, std::uint32_t first) {
  std::vector<std::uint32_t>& out = m_last->indices;
  const std::size_t at = out.size();
  out.resize(at + count);
  for (std::size_t i = 0; i < count; ++i) out[at + i] = indices[i] + first;
}

float* gDrawCharBatch::Trail(const gDrawCharState& state, std::size_t count) {
  Group& g = GroupOf({kTrailStep, 0}, Kind::kTrail, state, false);
  Touch(g, state);
  if (g.beginStrips == g.strips.size()) g.state = state;
  g.strips.emplace_back(static_cast<std::uint32_t>(g.used / kTrailFloats), static_cast<std::uint32_t>(count));
  return Room(g, count * kTrailFloats);
}

void gDrawCharBatch::Touch(Group& g, const gDrawCharState& state) {
  if (g.touched) return;
  g.touched = true;
  g.markIndices = g.indices.size(), g.markStrips = g.strips.size();
  g.markState = state;
}

// With 96 floats held, 90 in use and 24 asked, 114 are needed and the array doubles to 192. Reused
// room still holds old values, so the caller has to write every float.
float* gDrawCharBatch::Room(Group& g, std::size_t floats) {
  // The array only grows (and is filled with zeros only then): room is
  // what lies past the floats in use.
  if (g.used + floats > g.vertices.size()) g.vertices.resize(std::max(g.vertices.size() * 2, g.used + floats));
  float* out = g.vertices.data() + g.used;
  g.used += floats;
  return out;
}

void gDrawCharBatch::BeginCharacter() {
  for (const std::unique_ptr<Group>& g : m_groups) g->touched = false;
}

void gDrawCharBatch::EndCharacter(const Rect& rect) {
  // Rectangles that only share an edge meet too. The character's own one is added after the test,
  // so it is not compared with itself.
  const bool meets = std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& r) { return r.Meets(rect); });
  if (meets) {
    DrawBeforeMarks();
    m_rects.clear();
  }
  m_rects.push_back(rect);
}

void gDrawCharBatch::Flush() {
  BeginCharacter();  // nothing is held back
  DrawBeforeMarks();
  m_rects.clear();
}

void gDrawCharBatch::DrawBeforeMarks() {
  m_order.clear();
  for (const std::unique_ptr<Group>& g : m_groups) m_order.push_back(g.get());
  std::sort(m_order.begin(), m_order.end(), [](const Group* a, const Group* b) {
    if (a->slot.step != b->slot.step) return a->slot.step < b->slot.step;
    if (a->slot.pass != b->slot.pass) return a->slot.pass < b->slot.pass;
    return a->order < b->order;  // any order is right here: kept for a steady picture
  });
  // Saves the array pointers and switches, so that none into the groups' vectors stays set after
  // the pop.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  bool colourMaterial = false;
  for (const Group* g : m_order) {
    const std::size_t indices = g->touched ? g->markIndices : g->indices.size();
    const std::size_t strips = g->touched ? g->markStrips : g->strips.size();
    if (indices > g->beginIndices || strips > g->beginStrips) DrawGroup(*g, indices, strips, colourMaterial);
  }
  if (colourMaterial) SetColourMaterial(false);
  glPopClientAttrib();
  // What the current character gave stays; the groups it did not touch go
  // to the spares.
  for (std::unique_ptr<Group>& g : m_groups) {
    if (!g->touched) {
      g->used = 0, g->indices.clear(), g->strips.clear();
      g->beginIndices = g->beginStrips = 0;
      m_spare.push_back(std::move(g));
      continue;
    }
    // Vertices already drawn stay in place, since the indices held back count from the start of
    // the array.
    g->beginIndices = g->markIndices, g->beginStrips = g->markStrips;
    g->state = g->markState, g->oneDiffuse = true;
  }
  std::erase(m_groups, nullptr);
}

void gDrawCharBatch::BeginDraw(Kind kind, bool scroll) {
  if (kind != Kind::kGlowSphere) return;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  // At 10 seconds the shift is 3 texture units. The matrix mode stays on GL_TEXTURE until EndDraw,
  // called with the same arguments, resets that matrix and returns to GL_MODELVIEW.
  if (scroll) {
    const float s = gameClockSeconds * kGlowScroll;
    glMatrixMode(GL_TEXTURE);
    glTranslatef(s, s, 0);
  }
}

void gDrawCharBatch::EndDraw(Kind kind, bool scroll) {
  if (kind != Kind::kGlowSphere || !scroll) return;
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void gDrawCharBatch::SetColourMaterial(bool on) {
  if (on) {
    // Each vertex's diffuse colour, as the part's material would give it.
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    // Enabled only after glColorMaterial has narrowed the tracking to diffuse; otherwise the
    // current colour would go into whatever the former mode names.
    gGL::Enable(GL_COLOR_MATERIAL);
  } else {
    gGL::Disable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gGL::ForgetMaterial(GL_DIFFUSE);  // the vertices' colours went into it
  }
}

void gDrawCharBatch::DrawGroup(const Group& g, std::size_t endIndices, std::size_t endStrips, bool& colourMaterial) {
  const bool diffuseFromArray = g.kind == Kind::kPart && !g.oneDiffuse;
  if (diffuseFromArray != colourMaterial) {
    SetColourMaterial(diffuseFromArray);
    colourMaterial = diffuseFromArray;
  }
  g.state.ApplyForDraw(diffuseFromArray);
  if (g.kind == Kind::kTrail) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_FLOAT, kTrailStride, g.vertices.data());
    glVertexPointer(3, GL_FLOAT, kTrailStride, g.vertices.data() + 4);
    // Each strip needs a call of its own, since one call over two would join them with triangles.
    for (std::size_t s = g.beginStrips; s < endStrips; ++s)
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(g.strips[s].first), static_cast<GLsizei>(g.strips[s].second));
    return;
  }
  PointAt(g.vertices.data(), g.kind, diffuseFromArray);
  BeginDraw(g.kind, g.scroll);
  const GLenum mode = g.kind == Kind::kShadowSoft ? GL_QUADS : GL_TRIANGLES;
  // Only the index range skips what was drawn; the vertex pointers stay at the array's start. From
  // 300 to 360 there are 60 indices, 20 triangles.
  glDrawElements(mode, static_cast<GLsizei>(endIndices - g.beginIndices), GL_UNSIGNED_INT,
                 g.indices.data() + g.beginIndices);
  EndDraw(g.kind, g.scroll);
}
