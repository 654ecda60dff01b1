/*
 * Keeps the pointer both in client pixels and in the 800 x 600 virtual screen, and draws the
 * cursor there. StorePointer goes from pixels to virtual units and SetCursorPos the other way,
 * both by the client size, so SetClientSize has to come first. LoadCursors fills the textures that
 * DrawCursor binds. DrawCursor saves both matrices because Set2DProjection overwrites them.
 */
#include "client/core/mouse.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/reset_for_test.h"
#include "platform/pointer.h"
#include "platform/process_reset.h"

namespace {

// In virtual units, so the cursor grows with the window: 64 pixels wide on a client 1600 wide.
constexpr int kCursorSize = 32;
enum { TEX_NORMAL = 0, TEX_SKILL = 1, TEX_ITEM = 2 };
// Indexed by the TEX_ values; the order must match them.
constexpr const char* kCursorFiles[3] = {"mp_normal.bmx", "mp_skill.bmx", "mp_item.bmx"};

int LoadCursorTexture(gTex& texture, const char* file) { return texture.Load(file); }

void BindCursorTexture(gTex& texture, int frame) {
  // A negative frame selects the plain bind, for a cursor without animation.
  if (frame < 0)
    texture.Bind();
  else
    texture.BindFrame(frame);
}

}  // namespace

gMouse::gMouse() = default;

gMouse& gMouse::GetInstance() { return gProcessWide<gMouse>(); }

void gMouse::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gMouse", &gMouse::ResetForTest);

void gMouse::SetClientSize(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
}

int gMouse::LoadCursors() {
  gUtil::PushFolder("ui/mouse");
  for (int i = 0; i < 3; ++i) LoadCursorTexture(m_cursors[i], kCursorFiles[i]);
  gUtil::PopFolder();
  return 1;
}

void gMouse::StorePointer(LPARAM lParam) {
  m_clientX = GET_X_LPARAM(lParam);
  m_clientY = GET_Y_LPARAM(lParam);
  const float px = static_cast<float>(m_clientX);
  const float py = static_cast<float>(m_clientY);
  // On a 1600 x 1200 client, pixel (400, 300) becomes (200, 150). The division is done in float,
  // and the casts drop the fraction. The client size must not be zero.
  m_x = static_cast<int>(px / m_clientWidth * 800.0f);
  m_y = static_cast<int>(py / m_clientHeight * 600.0f);
}

void gMouse::DrawCursor(bool overItem, bool overBlockedGround) {
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gGL::Enable(GL_ALPHA_TEST);
  gGL::AlphaFunc(GL_GREATER, 0.1f);
  if (m_cursorKind == CURSOR_SKILL) {
    // Each frame lasts 250 ms, counted from skillTimeB; from 2750 ms on, the animation holds frame
    // 11 instead of looping.
    const std::uint32_t frame = std::min<std::uint32_t>((frameClockMs - skillTimeB) / 250, 11);
    BindCursorTexture(m_cursors[TEX_SKILL], static_cast<int>(frame));
  } else if (overItem) {
    // Two frames alternate on the running clock: 700 ms gives frame 0, 800 ms gives frame 1.
    BindCursorTexture(m_cursors[TEX_ITEM], static_cast<int>((frameClockMs % 500) / 250));
  } else {
    BindCursorTexture(m_cursors[TEX_NORMAL], -1);
  }
  // The current colour persists in OpenGL, so white has to be set explicitly or an earlier tint
  // would carry over.
  if (overBlockedGround)
    glColor3f(1.0f, 0.5f, 0.5f);
  else
    glColor3f(1.0f, 1.0f, 1.0f);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  Set2DProjection();
  const float x0 = static_cast<float>(m_x), y0 = static_cast<float>(m_y);
  const float x1 = x0 + kCursorSize, y1 = y0 + kCursorSize;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Blending and the alpha test are switched off again, but texturing, the colour and the viewport
  // stay as set here.
  gGL::Disable(GL_BLEND);
  gGL::Disable(GL_ALPHA_TEST);
}

void gMouse::Set2DProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The y range is given as 600 to 0, which puts y = 0 at the top. The vertices of glVertex2f have
  // z = 0, which lies exactly on the near plane.
  glOrtho(0, 800, 600, 0, 0, 1000);
  glViewport(0, 0, m_clientWidth, m_clientHeight);
}

int gMouse::PtInRect(const gUtil::RectF& r) const {
  // Edges do not count: with left = 100, x = 100 is outside and 101 inside, so a border shared by
  // two rectangles belongs to neither.
  const float x = static_cast<float>(m_x), y = static_cast<float>(m_y);
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

void gMouse::SetCursorPos(int x, int y) {
  // The factors are 1/800 and 1/600: x = 400 on a client 1600 wide is pixel 800.
  m_clientX = static_cast<int>(x * 0.00125f * m_clientWidth);
  m_clientY = static_cast<int>(y * 0.0016666667f * m_clientHeight);
  // Stored as given, not recomputed from the pixel, which may have lost a fraction: on a client
  // 400 wide, 401 goes to pixel 200, which would come back as 400.
  m_x = x;
  m_y = y;
  plat::WarpPointer(m_clientX, m_clientY);
}
