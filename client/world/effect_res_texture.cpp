#include "client/world/effect_res_texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/core/gl_state_cache.h"

namespace {

// Every texture particle is drawn from these, only the colours change.
const float kQuadPositions[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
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
    p->frameIndex = std::clamp(static_cast<int>(std::trunc(frames * age)), 0, frames - 1);
  }
}

void CEffectResTexture::DrawInstances(CEffectInstList& particles, const EmxElementRecord& record) {
  if (!m_texture) return;
  const bool doubleSided = record.DoubleSided();
  if (doubleSided) gGL::Disable(GL_CULL_FACE);
  gTex::ResetBoundCache();
  const gVector3 tint = record.UseColour() ? record.Colour() : gVector3(1, 1, 1);
  float colours[16];
  glVertexPointer(3, GL_FLOAT, 0, kQuadPositions);
  glTexCoordPointer(2, GL_FLOAT, 0, kQuadTexCoords);
  glColorPointer(4, GL_FLOAT, 0, colours);
  for (CEffectInst* p = particles.head; p; p = p->next) {
    m_texture->BindFrame(p->frameIndex);
    for (int corner = 0; corner < 4; ++corner) {
      float* c = colours + corner * 4;
      c[0] = tint.x, c[1] = tint.y, c[2] = tint.z, c[3] = p->opacity;
    }
    glPushMatrix();
    glMultMatrixf(p->matrix.m);
    glDrawArrays(GL_QUADS, 0, 4);
    glPopMatrix();
  }
  if (doubleSided) gGL::Enable(GL_CULL_FACE);
}
