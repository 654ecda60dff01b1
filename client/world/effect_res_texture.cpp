/*
 * Draws every particle as the same fixed quad; its matrix, opacity and texture frame are what set
 * it apart. UpdateInstances picks the frame from the particle's life, and GatherInstances hands
 * the batch one quad per particle. Without a texture both do nothing.
 */
#include "client/world/effect_res_texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/world/effect_batch.h"

namespace {

// Every texture particle is drawn from these, only the colours change.
const float kQuadPositions[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
// One (u, v) per corner in the order of kQuadPositions, so the texture covers the quad exactly
// once.
const float kQuadTexCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};

}  // namespace

CEffectResTexture::CEffectResTexture() : CEffectRes(Kind::kTexture) {}
CEffectResTexture::~CEffectResTexture() = default;

void CEffectResTexture::Release() { m_texture.reset(); }

void CEffectResTexture::Load(const std::string& fileName) {
  m_name = fileName;
  m_texture = std::make_unique<gTex>();
  m_texture->Load(fileName);
}

void CEffectResTexture::UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) {
  if (!record.ResourceAnimation() || !m_texture || m_texture->frameCount <= 0) return;
  const int frames = m_texture->frameCount;
  for (CEffectInst* p = particles.head; p; p = p->next) {
    if (!(p->life > 0)) continue;
    const float age = std::max(1.0f - p->life, 0.0f);  // below 1 while alive
    // With 8 frames, life 0.25 gives age 0.75 and frame 6. A tiny life rounds the age to 1, which
    // would give frame 8; the clamp holds it at 7.
    p->frameIndex = std::clamp(static_cast<int>(std::trunc(frames * age)), 0, frames - 1);
  }
}

void CEffectResTexture::GatherInstances(CEffectInstList& particles, const EmxElementRecord& record,
                                        CEffectBatch& batch) {
  if (!m_texture) return;
  const CEffectBatch::Sides sides = record.DoubleSided() ? CEffectBatch::Sides::kDouble : CEffectBatch::Sides::kSingle;
  const gVector3 tint = record.UseColour() ? record.Colour() : gVector3(1, 1, 1);
  for (CEffectInst* p = particles.head; p; p = p->next) {
    const float colour[4] = {tint.x, tint.y, tint.z, p->opacity};
    const CEffectBatch::Vertices quad{kQuadPositions, kQuadTexCoords, nullptr, colour};
    batch.Add(m_texture->FrameName(p->frameIndex), GL_QUADS, sides, p->matrix, quad, 0, 4);
  }
  if (sides == CEffectBatch::Sides::kDouble) batch.CullingRestored();
}
