/*
 * Turns one frame's stored camera into GL state, a single-precision matrix product and a
 * world-space rectangle, without changing the stored values.
 */
#include "client/world/frame_view.h"

#include <GL/gl.h>

gMatrix gViewMatrices::ViewProjection() const {
  gMatrix p, m, out;
  for (int i = 0; i < 16; ++i) {
    p.m[i] = static_cast<float>(projection[i]);
    m.m[i] = static_cast<float>(modelView[i]);
  }
  p.Multiply(out, m);
  return out;
}

void gFrameView::Apply() const {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(matrices.projection);
  glViewport(matrices.viewport[0], matrices.viewport[1], matrices.viewport[2], matrices.viewport[3]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(matrices.modelView);
}

gUtil::RectI gFrameView::VisibleArea() const {
  // The default tiles 0, 0, -1, -1 stay an inverted rectangle: 0, 0, -100, -100.
  const gUtil::RectI& t = visibleTiles;
  return {t.left * 100, t.top * 100, t.right * 100, t.bottom * 100};
}
