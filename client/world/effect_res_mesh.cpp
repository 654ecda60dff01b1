/*
 * Turns an element's particles into copies of one loaded mesh. Load derives per-corner texture
 * coordinates and two views of part 0's faces, by texture and as runs of neighbours.
 * CreateInstance sizes a particle's buffers to match, UpdateInstances writes opacity, texture
 * coordinates and blended vertices into them, and GatherInstances passes them to the batch or
 * draws them at once. Positions are kept per mesh vertex and reach the corners through part 0's
 * indices, while colours and texture coordinates are kept per corner. A particle whose buffers
 * don't have this mesh's sizes is passed over when updating and drawing.
 */
#include "client/world/effect_res_mesh.h"

#include <GL/gl.h>

#include <cmath>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/world/effect_batch.h"

namespace {

void AlphaTestAlways() {
  // With GL_ALWAYS every fragment passes whatever its alpha, so the reference value plays no part.
  gGL::Enable(GL_ALPHA_TEST);
  gGL::AlphaFunc(GL_ALWAYS, 0);
}

}  // namespace

CEffectResMesh::CEffectResMesh() : CEffectRes(Kind::kMesh) {}
CEffectResMesh::~CEffectResMesh() = default;

void CEffectResMesh::Release() {
  m_cornerPositions.clear();
  m_mesh.reset();
  m_textures.clear();
  m_slotFaces.clear();
  m_faceRuns.clear();
  m_cornerCount = 0;
}

void CEffectResMesh::Load(const std::string& fileName) {
  Release();
  m_name = fileName;
  auto mesh = std::make_unique<gMapMesh>();
  std::vector<std::string> names;
  mesh->Load(fileName, names);
  for (const std::string& name : names) {
    m_textures.push_back(std::make_unique<gTex>());
    m_textures.back()->Load(name);
  }
  m_mesh = std::move(mesh);
  const gMapMeshPart& first = m_mesh->parts[0];
  m_cornerCount = 3 * first.faceCount;
  m_texCoords = first.uv[0];
  // Pads with zeros or cuts to exactly two floats per corner, the size that Fits compares and the
  // texture coordinate pointer reads.
  m_texCoords.resize(static_cast<std::size_t>(m_cornerCount) * 2, 0.0f);  // a mesh without layers
  m_cornerPositions.assign(static_cast<std::size_t>(m_cornerCount) * 3, 0.0f);
  m_slotFaces.assign(m_textures.size(), {});
  const std::vector<std::int32_t>& slots = first.slots[0];
  // Stops at the shorter of the face count and the slot list. A face left out here, or skipped for
  // its slot, is in neither view, so it is neither animated nor drawn.
  for (int face = 0; face < first.faceCount && face < static_cast<int>(slots.size()); ++face) {
    const int slot = slots[face];
    if (slot < 0 || slot >= TextureCount()) continue;
    m_slotFaces[slot].push_back(face);
    // A run grows only while the next face follows directly with the same slot, which keeps the
    // mesh's face order when drawing. Slots 0, 0, 1, 0 give the runs {0, 0, 2}, {1, 2, 3} and {0,
    // 3, 4}.
    if (!m_faceRuns.empty() && m_faceRuns.back().slot == slot && m_faceRuns.back().end == face)
      ++m_faceRuns.back().end;
    else
      m_faceRuns.push_back({slot, face, face + 1});
  }
}

CEffectInst* CEffectResMesh::CreateInstance(const EmxElementRecord& record) {
  CEffectInst* inst = AllocSlot();
  // Without a mesh the slot goes out as the pool gave it; a null from the pool is passed on to the
  // caller.
  if (!inst || !m_mesh) return inst;
  inst->vertices.assign(m_mesh->parts[0].positions.size(), 0.0f);
  inst->texCoords = m_texCoords;
  const gVector3 tint = ParticleTint(record);
  inst->colours.resize(static_cast<std::size_t>(m_cornerCount) * 4);
  for (std::size_t c = 0; c < inst->colours.size(); c += 4) {
    inst->colours[c] = tint.x, inst->colours[c + 1] = tint.y, inst->colours[c + 2] = tint.z, inst->colours[c + 3] = 1;
  }
  return inst;
}

// Needs a loaded mesh; callers test m_mesh first. The later loops index the three buffers without
// bounds checks and rely on this answer.
bool CEffectResMesh::Fits(const CEffectInst& inst) const {
  const std::size_t corners = static_cast<std::size_t>(m_cornerCount);
  return inst.vertices.size() == m_mesh->parts[0].positions.size() && inst.texCoords.size() == corners * 2 &&
         inst.colours.size() == corners * 4;
}

void CEffectResMesh::UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) {
  if (!m_mesh) return;
  const float dt = frameSeconds;
  const bool animated = record.ResourceAnimation();
  if (animated) {
    // The clocks move before the blend below, so this frame's vertices already show the new time.
    for (CEffectInst* p = particles.head; p; p = p->next) p->frameTime += dt * m_mesh->animSpeed;
  }
  float alpha = 1.0f;  // carried over from texture to texture and particle to particle
  for (CEffectInst* p = particles.head; p; p = p->next) {
    if (Fits(*p)) UpdateAlpha(*p, record, alpha);
  }
  if (animated) {
    float scale = 1.0f;  // likewise
    for (CEffectInst* p = particles.head; p; p = p->next) {
      if (Fits(*p)) AnimateTexCoords(*p, p->life * record.ParticleLife(), dt, scale);
    }
  }
  // Runs even without resource animation: a new particle's vertices are all zero until the first
  // blend fills them.
  for (CEffectInst* p = particles.head; p; p = p->next) {
    if (Fits(*p)) BlendKeyFrames(*p);
  }
}

// Without resource colour every texture takes the particle's opacity. With it, a texture that has
// an alpha wave sets a new value and one without keeps the last: if texture 0 gives 0.4 and
// texture 1 has no wave, the faces of both get 0.4.
void CEffectResMesh::UpdateAlpha(CEffectInst& inst, const EmxElementRecord& record, float& alpha) const {
  const float age = inst.life * record.ParticleLife();
  for (int s = 0; s < TextureCount(); ++s) {
    const gTex& tex = *m_textures[s];
    if (!record.ResourceColour())
      alpha = inst.opacity;
    else if ((tex.flags & TEX_ALPHA_WAVE) && tex.alphaWaveType <= 3)
      alpha = gTex::WaveValue(tex.alphaWaveType, tex.alphaWave, age);
    for (int face : m_slotFaces[s]) {
      // Alpha is the fourth float of a corner's colour: face 2 with k = 1 is corner 7, whose alpha
      // is float 31.
      for (int k = 0; k < 3; ++k) inst.colours[(3 * face + k) * 4 + 3] = alpha;
    }
  }
}

// Scroll and rotation are steps for this frame's dt, applied to coordinates kept in the particle,
// so they build up from frame to frame. The order is scroll, rotate, scale, the last two about the
// texture's centre (0.5, 0.5).
void CEffectResMesh::AnimateTexCoords(CEffectInst& inst, float age, float dt, float& scale) const {
  for (int s = 0; s < TextureCount(); ++s) {
    const gTex& tex = *m_textures[s];
    const std::uint32_t flags = tex.flags;
    const float du = dt * tex.scrollU, dv = dt * tex.scrollV;
    const float c = std::cos(dt * tex.rotateSpeed), n = std::sin(dt * tex.rotateSpeed);
    if ((flags & TEX_SCALE_WAVE) && tex.scaleWaveType <= 3)
      scale = gTex::WaveValue(tex.scaleWaveType, tex.scaleWave, age);
    for (int face : m_slotFaces[s]) {
      for (int k = 0; k < 3; ++k) {
        float& u = inst.texCoords[(3 * face + k) * 2];
        float& v = inst.texCoords[(3 * face + k) * 2 + 1];
        if (flags & TEX_SCROLL) u += du, v += dv;
        if (flags & TEX_ROTATE) {
          // Both offsets are taken before u is overwritten, since the new v needs the old u. A
          // quarter turn (c = 0, n = 1) moves (1, 0.5) to (0.5, 0).
          const float a = u - 0.5f, b = v - 0.5f;
          u = a * c + b * n + 0.5f;
          v = b * c - a * n + 0.5f;
        }
        if (flags & TEX_SCALE_WAVE) {
          u = (u - 0.5f) * scale + 0.5f;
          v = (v - 0.5f) * scale + 0.5f;
        }
      }
    }
  }
}

const gMapMeshPart& CEffectResMesh::KeyFrame(int index) const {
  const gMapMeshPart& part = m_mesh->parts[index];
  // The fallback keeps BlendKeyFrames within bounds, as it reads as many floats from each part as
  // part 0 has.
  return part.positions.size() == m_mesh->parts[0].positions.size() ? part : m_mesh->parts[0];
}

// The whole part of the clock picks the key frame, the fraction the way to the next, and the last
// part blends back into the first. With 3 parts, time 4.25 gives i = 1, j = 2 and f = 0.25; time
// -0.25 gives i = 2, j = 0 and f = 0.75. A clock that is not finite counts as 0.
void CEffectResMesh::BlendKeyFrames(CEffectInst& inst) const {
  const double time = std::isfinite(inst.frameTime) ? inst.frameTime : 0.0;
  const double whole = std::floor(time);
  const float f = static_cast<float>(time - whole);
  const double parts = static_cast<double>(m_mesh->parts.size());
  // Wrapped while still a double, so that a very large clock is brought into range before the cast
  // to int.
  double index = std::fmod(whole, parts);  // a negative clock runs backwards
  if (index < 0) index += parts;
  const int i = static_cast<int>(index);
  const int j = (i + 1) % static_cast<int>(m_mesh->parts.size());
  const std::vector<float>& from = KeyFrame(i).positions;
  const std::vector<float>& to = KeyFrame(j).positions;
  for (std::size_t v = 0; v < inst.vertices.size(); ++v) inst.vertices[v] = (1.0f - f) * from[v] + f * to[v];
}

void CEffectResMesh::GatherInstances(CEffectInstList& particles, const EmxElementRecord& record, CEffectBatch& batch) {
  if (!m_mesh || m_cornerCount == 0) return;
  if (record.ResourceColour()) {
    // What the batch holds has to go out before DrawInPlace changes the GL state and draws
    // directly.
    batch.Flush();
    return DrawInPlace(particles, record);
  }
  const CEffectBatch::Sides sides = record.DoubleSided() ? CEffectBatch::Sides::kDouble : CEffectBatch::Sides::kSingle;
  // Resolved once per call, so all particles show the same frame of a texture.
  NameTextures(record.ResourceAnimation());
  const std::uint32_t* corners = m_mesh->parts[0].indices.data();
  for (CEffectInst* p = particles.head; p; p = p->next) {
    if (!Fits(*p)) continue;
    const CEffectBatch::Vertices mesh{p->vertices.data(), p->texCoords.data(), p->colours.data(), nullptr, corners};
    for (const FaceRun& run : m_faceRuns)
      batch.Add(m_textureNames[std::size_t(run.slot)], GL_TRIANGLES, sides, p->matrix, mesh, 3 * run.first,
                3 * (run.end - run.first));
  }
  if (sides == CEffectBatch::Sides::kDouble) batch.CullingRestored();
}

void CEffectResMesh::NameTextures(bool animated) {
  m_textureNames.clear();
  for (const std::unique_ptr<gTex>& tex : m_textures)
    m_textureNames.push_back(tex->FrameName(animated ? tex->CurrentFrame() : 0));
}

// Without blending (or blended as the textures say) and writing depth,
// particle by particle.
void CEffectResMesh::DrawInPlace(CEffectInstList& particles, const EmxElementRecord& record) {
  const bool doubleSided = record.DoubleSided();
  gGL::Disable(GL_BLEND);
  gGL::DepthMask(true);
  AlphaTestAlways();
  if (doubleSided) gGL::Disable(GL_CULL_FACE);
  gTex::ResetBoundCache();
  const std::vector<std::uint32_t>& corners = m_mesh->parts[0].indices;
  // Set once for all particles: the buffer is refilled for each but not resized, and glDrawArrays
  // reads it during the call.
  glVertexPointer(3, GL_FLOAT, 0, m_cornerPositions.data());
  for (CEffectInst* p = particles.head; p; p = p->next) {
    if (!Fits(*p)) continue;
    for (int k = 0; k < m_cornerCount; ++k) {
      // One vertex can serve several corners with different texture coordinates, and glDrawArrays
      // steps through all arrays together, so positions are spread out per corner.
      const float* vertex = &p->vertices[std::size_t(corners[k]) * 3];
      float* corner = &m_cornerPositions[std::size_t(k) * 3];
      corner[0] = vertex[0], corner[1] = vertex[1], corner[2] = vertex[2];
    }
    glColorPointer(4, GL_FLOAT, 0, p->colours.data());
    glTexCoordPointer(2, GL_FLOAT, 0, p->texCoords.data());
    glPushMatrix();
    glMultMatrixf(p->matrix.m);
    DrawFaces(record.ResourceAnimation());
    glPopMatrix();
  }
  if (doubleSided) gGL::Enable(GL_CULL_FACE);
  // Back to the effect pass's state.
  gGL::Enable(GL_BLEND);
  gGL::DepthMask(false);
  // Additive blending, set again because each run applied its own texture's blend state.
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
  AlphaTestAlways();
}

// Each run of faces of one texture goes out in one call with the texture's blend state.
void CEffectResMesh::DrawFaces(bool animated) const {
  for (const FaceRun& run : m_faceRuns) {
    gTex& tex = *m_textures[std::size_t(run.slot)];
    tex.BindFrame(animated ? tex.CurrentFrame() : 0);
    tex.ApplyBlendState();
    // Three corners per face: a run from face 2 up to but not including 5 draws 9 corners starting
    // at corner 6.
    glDrawArrays(GL_TRIANGLES, 3 * run.first, 3 * (run.end - run.first));
  }
}
