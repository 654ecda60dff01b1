/*
 * Collects quads during a frame and draws them in arrival order with one draw call per run of
 * equal textures. BeginFrame empties the queue and sets the angles and pulses, so it must come
 * before the frame's AddDecal calls. Draw turns the angles into two world axes, places each quad's
 * corners along them and appends them to the run, which FlushRun sends when the texture changes
 * and at the end. DrawRain reads the same queue but draws each entry as a line.
 */
#include "client/world/draw_decal.h"

#include <GL/gl.h>

#include <cmath>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/reset_for_test.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/vector3.h"
#include "client/world/frame_view.h"
#include "platform/process_reset.h"

namespace {

constexpr float kHalfPi = 1.570796f;
constexpr float kDegreesPerRadian = 57.29579f;
constexpr float kRainLength = 100.0f;

// atan(num / den), with the limits of the quotient where den is 0 (and 0
// for 0 / 0, the camera before its first set-up).
float AtanOfQuotient(float num, float den) {
  if (den != 0) return std::atan(num / den);
  if (num == 0) return 0;
  return num > 0 ? kHalfPi : -kHalfPi;
}

// Stays between 0.2 and 1, so a pulsing colour dims without reaching black: x = 0 gives 0.2 and x
// = pi / 2 gives 1.
float Pulse(float x) { return std::fabs(std::sin(x)) * 0.8f + 0.2f; }

}  // namespace

gDrawDecal& gDrawDecal::GetInstance() { return gProcessWide<gDrawDecal>(); }

void gDrawDecal::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kWorld, "gDrawDecal", &gDrawDecal::ResetForTest);

void gDrawDecal::AddDecal(const float position[3], int texture, float halfWidth, float halfHeight, float angle,
                          std::uint8_t blendMode) {
  gDrawDecal& queue = GetInstance();
  if (queue.m_count >= kCapacity) return;
  gDecalEntry& e = queue.m_entries[static_cast<std::size_t>(queue.m_count++)];
  e.position[0] = position[0];
  e.position[1] = position[1];
  e.position[2] = position[2];
  e.halfWidth = halfWidth;
  e.halfHeight = halfHeight;
  e.angle = angle;
  e.blendMode = blendMode;
  e.texture = texture;
}

void gDrawDecal::BeginFrame(const gFrameView& view) {
  const float ax = view.direction.x, az = view.direction.z;
  // atan covers half a turn, so the sign of ax picks the half: direction (1, 0, 0) gives 90
  // degrees and (0, 0, -1) gives 0.
  m_turnAngle = ax > 0 ? kHalfPi - AtanOfQuotient(az, ax) : -AtanOfQuotient(az, ax) - kHalfPi;
  m_tiltAngle = az >= 0 ? AtanOfQuotient(ax, az) - kHalfPi : AtanOfQuotient(ax, az) + kHalfPi;
  // No real extent is -1, so the first decal of the frame rebuilds the quad.
  m_lastHalfWidth = m_lastHalfHeight = -1;
  m_count = 0;
  m_fastPulse = Pulse(gameClockSeconds * 50);
  m_slowPulse = Pulse(gameClockSeconds);
}

void gDrawDecal::SetupQuad(const gTex& texture, float halfWidth, float halfHeight, float angle) {
  if (halfWidth == m_lastHalfWidth && halfHeight == m_lastHalfHeight) return;
  m_lastHalfWidth = halfWidth;
  m_lastHalfHeight = halfHeight;
  const float w = halfWidth, h = halfHeight;
  m_quad = {{{0, 0, -w, h, 0}, {1, 0, w, h, 0}, {1, 1, w, -h, 0}, {0, 1, -w, -h, 0}}};
  if (texture.flags & TEX_ROTATE) {
    const float sa = std::sin(angle), ca = std::cos(angle);
    for (QuadVertex& v : m_quad) {
      // Turned about the texture's centre at (0.5, 0.5): at 90 degrees the corner (0, 0) becomes
      // (0, 1).
      const float u = v.s - 0.5f, t = v.t - 0.5f;
      v.s = t * sa + u * ca + 0.5f;
      v.t = t * ca - u * sa + 0.5f;
    }
  }
}

void gDrawDecal::SetBlend(const gTex& texture, int mode) const {
  const float fast = m_fastPulse, slow = m_slowPulse;
  switch (mode) {
    case 0: texture.ApplyBlendState(); return;
    case 1:
      glColor4f(1, 1, 1, 1);
      gGL::BlendFunc(GL_ONE, GL_ONE);
      return;
    case 2:
      glColor4f(1, 1, 1, 1);
      gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
      return;
    case 3:
      glColor4f(fast, fast, fast, 1);
      gGL::BlendFunc(GL_ONE, GL_ONE);
      return;
    case 4:
      glColor4f(fast, fast, fast, 1);
      gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
      return;
    case 5:
      glColor4f(fast, fast, fast * 0.1f, 1);
      gGL::BlendFunc(GL_ONE, GL_ONE);
      return;
    case 6:
      glColor4f(slow, slow, slow, 1);
      gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
      return;
    default: return;
  }
}

void gDrawDecal::Draw() {
  gGL::Disable(GL_CULL_FACE);
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_BLEND);
  gGL::Enable(GL_ALPHA_TEST);
  // Without depth writes, overlapping decals blend instead of hiding each other.
  gGL::DepthMask(false);
  PlaceTurn();
  for (int i = 0; i < m_count; ++i) DrawEntry(m_entries[static_cast<std::size_t>(i)]);
  // The last run has no following texture change to end it.
  FlushRun();
  gGL::DepthMask(true);
  glColor4f(1, 1, 1, 1);
  gGL::Disable(GL_ALPHA_TEST);
  gGL::Enable(GL_CULL_FACE);
}

void gDrawDecal::PlaceTurn() {
  // As glRotatef turns about y, then about x: the quad's x and y axes in the world.
  const auto sinCos = [](float radians, float& s, float& c) {
    const double angle = static_cast<double>(radians * kDegreesPerRadian) * 3.14159265358979323846 / 180.0;
    s = static_cast<float>(std::sin(angle)), c = static_cast<float>(std::cos(angle));
  };
  float st, ct, sx, cx;
  sinCos(m_turnAngle, st, ct);
  sinCos(m_tiltAngle, sx, cx);
  // A turn of 90 degrees with no tilt gives x axis (0, 0, -1) and y axis (0, 1, 0).
  m_axisX[0] = ct, m_axisX[1] = 0, m_axisX[2] = -st;
  m_axisY[0] = st * sx, m_axisY[1] = cx, m_axisY[2] = ct * sx;
  m_run.clear();
  // Null makes the first entry bind its texture even if the previous Draw ended on the same one.
  m_runTexture = nullptr;
}

void gDrawDecal::DrawEntry(gDecalEntry& entry) {
  gTex* texture = gTexList::GetInstance().Get(entry.texture);
  if (!texture) return;
  // A run of one texture shares its state: a new texture ends the run first.
  if (texture != m_runTexture) {
    // The waiting quads must go out before Bind and SetBlend change the state they need. The new
    // run takes the blend mode of its first entry.
    FlushRun();
    m_runTexture = texture;
    if (texture->Bind()) SetBlend(*texture, entry.blendMode);
  }
  if (texture->flags & TEX_ROTATE) entry.angle += frameSeconds * texture->rotateSpeed * 100;
  SetupQuad(*texture, entry.halfWidth, entry.halfHeight, entry.angle);
  for (const QuadVertex& corner : m_quad) {
    QuadVertex& v = m_run.emplace_back();
    v.s = corner.s, v.t = corner.t;
    v.x = entry.position[0] + corner.x * m_axisX[0] + corner.y * m_axisY[0];
    v.y = entry.position[1] + corner.x * m_axisX[1] + corner.y * m_axisY[1];
    v.z = entry.position[2] + corner.x * m_axisX[2] + corner.y * m_axisY[2];
  }
}

void gDrawDecal::FlushRun() {
  if (m_run.empty()) return;
  // GL_T2F_V3F fixes the field order of QuadVertex. The arrays are read at glDrawArrays, so the
  // run is cleared only after it; 3 decals make 12 vertices.
  glInterleavedArrays(GL_T2F_V3F, sizeof(QuadVertex), m_run.data());
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_run.size()));
  m_run.clear();
}

void gDrawDecal::DrawRain() {
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 0.2f);
  glLineWidth(2);
  gGL::DepthMask(false);
  // The state is set first, because calls such as glLineWidth are errors between glBegin and
  // glEnd.
  glBegin(GL_LINES);
  for (int i = 0; i < m_count; ++i) {
    const float* p = m_entries[static_cast<std::size_t>(i)].position;
    glVertex3f(p[0], p[1], p[2]);
    glVertex3f(p[0], p[1] + kRainLength, p[2]);
  }
  glEnd();
  gGL::DepthMask(true);
  glColor4f(1, 1, 1, 1);
  glLineWidth(1);
  gGL::Disable(GL_BLEND);
}
