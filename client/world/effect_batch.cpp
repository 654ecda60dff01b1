/*
 * Collects particle vertices, already transformed on the CPU, into groups and draws them in Flush.
 * Add finds the group through GroupOf, whose choice for single-sided vertices depends on
 * m_culledAfter, so CullingRestored has to be called before the next single-sided Add.
 */
#include "client/world/effect_batch.h"

#include "client/core/gl_state_cache.h"

void CEffectBatch::Add(std::uint32_t texture, GLenum mode, Sides sides, const gMatrix& matrix, const Vertices& vertices,
                       int first, int count) {
  std::vector<Vertex>& out = GroupOf(texture, mode, sides);
  const float* m = matrix.m;
  for (int i = first; i < first + count; ++i) {
    // Only positions go through the indices. With indices[5] = 2, vertex 5 reads positions 6 to 8
    // but texture coordinates 10 and 11.
    const std::size_t at = vertices.indices ? vertices.indices[i] : static_cast<std::size_t>(i);
    const float* p = vertices.positions + at * 3;
    const float* uv = vertices.texCoords + std::size_t(i) * 2;
    const float* rgba = vertices.colours ? vertices.colours + std::size_t(i) * 4 : vertices.colour;
    // As glMultMatrixf places the vertex: the draw matrices are affine.
    out.push_back({uv[0], uv[1], rgba[0], rgba[1], rgba[2], rgba[3], m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                   m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13], m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]});
  }
}

void CEffectBatch::CullingRestored() { m_culledAfter = true; }

std::vector<CEffectBatch::Vertex>& CEffectBatch::GroupOf(std::uint32_t texture, GLenum mode, Sides sides) {
  const Cull cull = sides == Sides::kDouble ? Cull::kOff : m_culledAfter ? Cull::kOn : Cull::kAsFound;
  auto matches = [&](const Group& g) { return g.texture == texture && g.mode == mode && g.cull == cull; };
  // A particle mostly goes where the one before it went.
  if (m_lastHit < m_groups.size() && matches(m_groups[m_lastHit])) return m_groups[m_lastHit].vertices;
  for (std::size_t i = 0; i < m_groups.size(); ++i)
    if (matches(m_groups[i])) {
      m_lastHit = i;
      return m_groups[i].vertices;
    }
  // Taken before the group is added, so it is the new group's index.
  m_lastHit = m_groups.size();
  // The reference holds only until another group is added, so Add fetches it on each call.
  return m_groups.emplace_back(Group{texture, mode, cull, {}}).vertices;
}

bool CEffectBatch::Holds(Cull cull) const {
  for (const Group& g : m_groups)
    if (g.cull == cull && !g.vertices.empty()) return true;
  return false;
}

void CEffectBatch::Flush() {
  // Must come first, while the culling state is still the one the pass found.
  DrawGroups(Cull::kAsFound);
  if (m_culledAfter) {
    if (Holds(Cull::kOff)) {
      gGL::Disable(GL_CULL_FACE);
      DrawGroups(Cull::kOff);
    }
    gGL::Enable(GL_CULL_FACE);
    DrawGroups(Cull::kOn);
  }
  // The emptied groups stay in the list, and DrawGroups skips them until they are filled again.
  for (Group& g : m_groups) g.vertices.clear();
  m_culledAfter = false;
}

void CEffectBatch::DrawGroups(Cull cull) {
  for (const Group& g : m_groups) {
    if (g.cull != cull || g.vertices.empty()) continue;
    gGL::BindTexture(g.texture);
    const Vertex* v = g.vertices.data();
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->r);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
    glDrawArrays(g.mode, 0, static_cast<GLsizei>(g.vertices.size()));
  }
}
