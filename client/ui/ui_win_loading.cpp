/*
 * Shows a picture with one line of text while the main loop is not drawing. Load fills the mesh
 * and its textures, and each Draw then presents a complete frame by itself, so Load has to come
 * first for the picture to appear. A file-level pointer gives other code the screen constructed
 * last.
 */
#include "client/ui/ui_win_loading.h"

#include <GL/gl.h>

#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_skin.h"

namespace {
gUIWinLoading* g_current = nullptr;
}

gUIWinLoading::gUIWinLoading() { g_current = this; }

// Clears the pointer only if it still names this screen, so destroying an older one leaves a newer
// one registered.
gUIWinLoading::~gUIWinLoading() {
  if (g_current == this) g_current = nullptr;
}

gUIWinLoading* gUIWinLoading::GetInstance() { return g_current; }

int gUIWinLoading::Load(const std::string& file, const std::string& folder) {
  gUtil::PushFolder(folder);
  std::vector<std::string> names;
  m_picture = gMapMesh();
  m_picture.Load(file, names);
  m_textures.clear();
  // Textures are stored in name order because Draw looks them up by the mesh's slot number.
  for (const std::string& name : names) {
    m_textures.push_back(std::make_unique<gTex>());
    m_textures.back()->Load(name);
  }
  gUISkin::PrepareFlat(m_picture, true);
  gUtil::PopFolder();
  return 1;
}

void gUIWinLoading::Draw(const std::string& text) {
  gTex::ResetBoundCache();
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_DEPTH_TEST);
  gMouse::GetInstance().Set2DProjection();

  gUISkin::DrawFlat(m_picture, m_x, m_y, [this](int slot) {
    // A negative slot becomes a huge unsigned value, so this one test rejects both ends of the
    // range.
    if (static_cast<std::size_t>(slot) >= m_textures.size()) return false;
    m_textures[static_cast<std::size_t>(slot)]->Bind();
    return true;
  });
  // The black frame colour draws no frame, by the text renderer's rule.
  const std::uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  float box[4] = {200, 540, 600, 560};
  gDrawText& renderer = gDrawText::GetInstance();
  renderer.AddText(text, box, white, black, 1, gDrawText::FONT_NORMAL, 0);
  renderer.Flush();

  // Undoes both pushes, so the caller's matrices survive the 2D projection.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  gWinGL::GetInstance().SwapBuffers();
}
