#include "client/world/frame_view.h"

#include <GL/gl.h>

void gFrameView::Apply() const {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(matrices.projection);
  glViewport(matrices.viewport[0], matrices.viewport[1], matrices.viewport[2], matrices.viewport[3]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(matrices.modelView);
}
