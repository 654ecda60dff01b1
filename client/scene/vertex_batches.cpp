/*
 * Sorts vertex records into one array per texture so that each texture needs a single draw.
 * Callers fill arrays through Group and submit them with Draw; Clear empties them but keeps the
 * groups, so their order outlasts it.
 */
#include "client/scene/vertex_batches.h"

#include "client/core/gl_state_cache.h"

void gVertexBatches::Clear() {
  for (Batch& batch : m_batches) batch.vertices.clear();
}

bool gVertexBatches::Empty() const {
  for (const Batch& batch : m_batches)
    if (!batch.vertices.empty()) return false;
  return true;
}

// The returned reference holds only until a call adds another texture, because growing the group
// list moves its records.
std::vector<gMapVertex>& gVertexBatches::Group(std::uint32_t texture) {
  // Neighbouring records mostly share a texture: look at the last group first.
  if (m_lastHit < m_batches.size() && m_batches[m_lastHit].texture == texture) return m_batches[m_lastHit].vertices;
  for (std::size_t i = 0; i < m_batches.size(); ++i)
    if (m_batches[i].texture == texture) {
      m_lastHit = i;
      return m_batches[i].vertices;
    }
  // Taken before the append, the old size is the new group's index.
  m_lastHit = m_batches.size();
  return m_batches.emplace_back(Batch{texture, {}}).vertices;
}

void gVertexBatches::Draw(GLenum mode) const {
  for (const Batch& batch : m_batches) {
    if (batch.vertices.empty()) continue;
    if (batch.texture != kAsBound) gGL::BindTexture(batch.texture);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, batch.vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(batch.vertices.size()));
  }
}
