#include "client/core/win_gl.h"

std::uint32_t gFeatureFlags = FEATURE_SOUND | FEATURE_EXCLUSIVE;

gWinGL::gWinGL() = default;
gWinGL::~gWinGL() = default;

gWinGL& gWinGL::GetInstance() {
  static gWinGL app;
  return app;
}

void gWinGL::SwapBuffers() {}
void gWinGL::MakeCurrent() {}
void gWinGL::Resize(int width, int height) {
  m_width = width < 10 ? 10 : width;
  m_height = height < 10 ? 10 : height;
}
void gWinGL::KillGLWindow() { m_running = 0; }

int gWinGL::Run(HINSTANCE, HINSTANCE, const char*, int) { return 0; }
