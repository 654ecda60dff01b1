#include "client/world/draw_map.h"

#include <cmath>

gDrawMap::gDrawMap() {
  ResetCamera();
  m_visibleMeshes.reserve(64);
}

gDrawMap& gDrawMap::GetInstance() {
  static gDrawMap renderer;
  return renderer;
}

void gDrawMap::ResetCamera() {
  m_cameraDistance = 1684.0f;
  m_pitchFactor = std::sin(m_cameraDistance / 2800.0f * 1.570796f);
}
