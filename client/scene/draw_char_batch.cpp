/*
 * Collects the draws of a character pass into groups that share pass, kind and state, and hands
 * them to GL sorted when Flush is called. Vertices finds or makes a group, reserves room in it and
 * remembers it; Indices then appends to that remembered group, so the two go in pairs with no
 * other Vertices call between them. Trail reserves a strip and needs no indices. Blended parts
 * share one group cut into runs by character and state, since their picture depends on the order
 * of drawing. Flush empties the groups but keeps their memory for the next round.
 */
#include "client/scene/draw_char_batch.h"

#include <algorithm>
#include <cstring>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"

namespace {

// 12 floats, 48 bytes: u and v at 0, the normal at 2, the position at 5, the colour at 8.
// PointAt's offsets must match this layout.
constexpr GLsizei kStride = static_cast<GLsizei>(gDrawCharBatch::kFloats * sizeof(float));
constexpr GLsizei kTrailStride = static_cast<GLsizei>(gDrawCharBatch::kTrailFloats * sizeof(float));
constexpr float kGlowScroll = 0.3f;  // texture units a second

// The arrays of a group's vertices: four coordinates of position for a
// cast shadow, and the colours when asked.
void PointAt(const float* vertices, gDrawCharBatch::Kind kind, bool colours) {
  // Four position coordinates reach from float 5 to float 8, so a cast shadow's w takes the place
  // of the colour's first float. Such a draw can't carry a vertex colour as well.
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, kStride, vertices);
  glNormalPointer(GL_FLOAT, kStride, vertices + 2);
  glVertexPointer(kind == gDrawCharBatch::Kind::kShadowProjected ? 4 : 3, GL_FLOAT, kStride, vertices + 5);
  if (colours) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, kStride, vertices + 8);
  } else {
    // An array left on by the group before would override the current colour with that group's
    // vertices.
    glDisableClientState(GL_COLOR_ARRAY);
  }
}

}  // namespace

bool gDrawCharBatch::DiffuseFromArray(Kind kind) { return kind == Kind::kPart || kind == Kind::kGlowLit; }

gDrawCharBatch::Group& gDrawCharBatch::GroupOf(Pass pass, Kind kind, const gDrawCharState& state, bool scroll) {
  // The draw's key is compared, not the full state, so draws whose states differ only in what the
  // key leaves out share a group and are drawn with the first one's state.
  const gDrawCharState key = state.DrawKey(DiffuseFromArray(kind), kind == Kind::kTrail);
  // The blended parts' group is passed over because it holds runs of many states, and its key is
  // just that of its first draw.
  for (const std::unique_ptr<Group>& g : m_groups)
    if (g.get() != m_blendedParts && g->pass == pass && g->kind == kind && g->scroll == scroll && g->key == key)
      return *g;
  return NewGroup(pass, kind, key, state, scroll);
}

gDrawCharBatch::Group& gDrawCharBatch::NewGroup(Pass pass, Kind kind, const gDrawCharState& key,
                                                const gDrawCharState& state, bool scroll) {
  // A spare group comes with its used count, indices, strips and runs already cleared by Flush, so
  // only the describing fields are set here. Its vertex array still holds old floats.
  if (m_spare.empty()) {
    m_groups.push_back(std::make_unique<Group>());
  } else {
    m_groups.push_back(std::move(m_spare.back()));
    m_spare.pop_back();
  }
  Group& g = *m_groups.back();
  g.pass = pass, g.kind = kind, g.key = key, g.state = state, g.scroll = scroll;
  g.order = m_created++;
  return g;
}

gDrawCharBatch::Group& gDrawCharBatch::BlendedPartRun(const gDrawCharState& state) {
  const gDrawCharState key = state.DrawKey(true, false);
  if (!m_blendedParts) m_blendedParts = &NewGroup(kParts, Kind::kPart, key, state, false);
  std::vector<Run>& runs = m_blendedParts->runs;
  // A run ends when the character or the key changes. It starts with a count of 0 at the present
  // end of the indices, and Indices lengthens it.
  if (runs.empty() || runs.back().character != m_character || !(runs.back().key == key))
    runs.push_back({key, state, m_character, m_blendedParts->indices.size(), 0});
  return *m_blendedParts;
}

float* gDrawCharBatch::Vertices(Pass pass, Kind kind, const gDrawCharState& state, bool scroll, std::size_t count,
                                std::uint32_t& first) {
  Group& g = pass == kParts && BlendsOverBelow(state) ? BlendedPartRun(state) : GroupOf(pass, kind, state, scroll);
  // The number has to be taken before Room moves the used count on: with 120 floats in use the new
  // draw starts at vertex 10.
  first = static_cast<std::uint32_t>(g.used / kFloats);
  m_last = &g;
  return Room(g, count * kFloats);
}

void gDrawCharBatch::Indices(const std::uint32_t* indices, std::size_t count, std::uint32_t first) {
  std::vector<std::uint32_t>& out = m_last->indices;
  const std::size_t at = out.size();
  out.resize(at + count);
  // The caller numbers its vertices from 0 for each draw; adding the draw's first vertex makes the
  // numbers fit the group's shared array.
  for (std::size_t i = 0; i < count; ++i) out[at + i] = indices[i] + first;
  if (!m_last->runs.empty()) m_last->runs.back().count += count;
}

float* gDrawCharBatch::Trail(const gDrawCharState& state, std::size_t count) {
  Group& g = GroupOf(kTrails, Kind::kTrail, state, false);
  g.strips.emplace_back(static_cast<std::uint32_t>(g.used / kTrailFloats), static_cast<std::uint32_t>(count));
  return Room(g, count * kTrailFloats);
}

float* gDrawCharBatch::Room(Group& g, std::size_t floats) {
  // The array only grows (and is filled with zeros only then): room is
  // what lies past the floats in use.
  if (g.used + floats > g.vertices.size()) g.vertices.resize(std::max(g.vertices.size() * 2, g.used + floats));
  float* out = g.vertices.data() + g.used;
  g.used += floats;
  return out;
}

bool gDrawCharBatch::BlendsOverBelow(const gDrawCharState& s) {
  return s.On(gDrawCharState::kBlend) && s.blendDestination != GL_ONE;
}

bool gDrawCharBatch::OrderMatters(const Group& g) { return BlendsOverBelow(g.state); }

// Twice the pass leaves a place for the order-dependent groups: opaque parts rank 2, blended parts
// 3, and the glows start at 4.
int gDrawCharBatch::Rank(const Group& g) { return g.pass * 2 + (OrderMatters(g) ? 1 : 0); }

bool gDrawCharBatch::DrawsBefore(const Group* a, const Group* b) {
  const int rank = Rank(*a);
  if (rank != Rank(*b)) return rank < Rank(*b);
  if (OrderMatters(*a)) return a->order < b->order;
  // The material and the enable bits change most calls.
  const gDrawCharState &s = a->key, &t = b->key;
  // The byte order has no meaning of its own; it just brings groups of equal material together.
  if (const int m = std::memcmp(&s.material, &t.material, sizeof s.material); m != 0) return m < 0;
  if (a->pass == kParts) {
    // The culled parts first: a character's culled parts come before its
    // others (its soft shadow turns culling off, only a trail turns it on),
    // and otherwise the parts keep their order, so that where two of one
    // character's parts meet at one depth the first one drawn stays.
    const auto bits = [](const gDrawCharState& k) { return k.caps ^ gDrawCharState::kCull; };
    // Flipping the cull bit makes a culled group's bit 0, so it sorts ahead of a group that
    // differs in that bit alone.
    if (bits(s) != bits(t)) return bits(s) < bits(t);
    return a->order < b->order;
  }
  if (s.caps != t.caps) return s.caps < t.caps;
  if (s.depthMask != t.depthMask) return s.depthMask < t.depthMask;
  if (s.depthNear != t.depthNear) return s.depthNear < t.depthNear;
  if (s.texture != t.texture) return s.texture < t.texture;
  return a->order < b->order;  // a steady picture
}

void gDrawCharBatch::Flush() {
  m_order.clear();
  for (const std::unique_ptr<Group>& g : m_groups) m_order.push_back(g.get());
  std::sort(m_order.begin(), m_order.end(), DrawsBefore);
  // Saves the array pointers and enables, which the groups change freely, for the pop below.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  bool colourMaterial = false;
  for (const Group* g : m_order)
    if (!g->indices.empty() || !g->strips.empty()) DrawGroup(*g, colourMaterial);
  if (colourMaterial) SetColourMaterial(false);
  glPopClientAttrib();
  for (std::unique_ptr<Group>& g : m_groups) {
    g->used = 0, g->indices.clear(), g->strips.clear(), g->runs.clear();
    m_spare.push_back(std::move(g));
  }
  m_groups.clear();
  // The groups have moved to the spares and may come back as another kind, so no pointer to them
  // may outlive the flush.
  m_last = m_blendedParts = nullptr;
  m_character = 0;
}

void gDrawCharBatch::BeginDraw(Kind kind, bool scroll) {
  if (kind != Kind::kGlowSphere) return;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  if (scroll) {
    const float s = gameClockSeconds * kGlowScroll;
    // The texture matrix stays the current one until EndDraw, which resets it to identity without
    // choosing the mode again. Nothing between the two may change the matrix mode.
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
    gGL::Enable(GL_COLOR_MATERIAL);
  } else {
    gGL::Disable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gGL::ForgetMaterial(GL_DIFFUSE);  // the vertices' colours went into it
  }
}

void gDrawCharBatch::DrawGroup(const Group& g, bool& colourMaterial) {
  // Once on, the vertices' colours stay the material's diffuse colour:
  // only the lit draws use it, and they all carry their own.
  const bool diffuseFromArray = DiffuseFromArray(g.kind);
  if (diffuseFromArray && !colourMaterial) {
    SetColourMaterial(true);
    colourMaterial = true;
  }
  // The blended parts' runs each apply their own state, so the group's state is not applied for
  // them.
  if (!g.runs.empty()) return DrawRuns(g);
  g.state.ApplyForDraw(diffuseFromArray);
  if (g.kind == Kind::kTrail) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_FLOAT, kTrailStride, g.vertices.data());
    glVertexPointer(3, GL_FLOAT, kTrailStride, g.vertices.data() + 4);
    // One call a strip, as a joined call would stretch triangles from the end of one trail to the
    // start of the next.
    for (const auto& [first, count] : g.strips)
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(first), static_cast<GLsizei>(count));
    return;
  }
  PointAt(g.vertices.data(), g.kind, diffuseFromArray);
  BeginDraw(g.kind, g.scroll);
  const GLenum mode = g.kind == Kind::kShadowSoft ? GL_QUADS : GL_TRIANGLES;
  glDrawElements(mode, static_cast<GLsizei>(g.indices.size()), GL_UNSIGNED_INT, g.indices.data());
  EndDraw(g.kind, g.scroll);
}

void gDrawCharBatch::DrawRuns(const Group& g) {
  m_runOrder.clear();
  for (const Run& run : g.runs) m_runOrder.push_back(&run);
  // Characters are numbered from the nearest on, so the highest number is the farthest and goes
  // first. The stable sort keeps one character's parts in the order they were gathered.
  std::stable_sort(m_runOrder.begin(), m_runOrder.end(),
                   [](const Run* a, const Run* b) { return a->character > b->character; });
  PointAt(g.vertices.data(), g.kind, true);
  for (std::size_t i = 0; i < m_runOrder.size();) {
    const Run& head = *m_runOrder[i];
    m_runIndices.clear();
    // Neighbours of one key join even across characters. If character 1 has runs A and B and
    // character 2 has run A, the order is 2A, 1A, 1B, drawn in two calls: both A runs, then B.
    for (; i < m_runOrder.size() && m_runOrder[i]->key == head.key; ++i) {
      const auto from = g.indices.begin() + static_cast<std::ptrdiff_t>(m_runOrder[i]->first);
      m_runIndices.insert(m_runIndices.end(), from, from + static_cast<std::ptrdiff_t>(m_runOrder[i]->count));
    }
    head.state.ApplyForDraw(true);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_runIndices.size()), GL_UNSIGNED_INT, m_runIndices.data());
  }
}
