/*
 * Keeps the map camera: distance and pitch factor belong to each gDrawMap, while eye and view
 * direction are file-level variables shared by every instance.
 */
#include "client/world/draw_map.h"

#include <cmath>

namespace {

gVector3 g_cameraEye;
gVector3 g_viewDirection;

}  // namespace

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
  // sin(1684 / 2800 of a quarter turn), about 0.81.
  m_pitchFactor = std::sin(m_cameraDistance / 2800.0f * 1.570796f);
}

void gDrawMap::GetCamera(gVector3& eye, gVector3& direction) const {
  eye = g_cameraEye;
  direction = g_viewDirection;
}

void gDrawMap::SetCamera(const gVector3& eye, const gVector3& direction) {
  g_cameraEye = eye;
  g_viewDirection = direction;
}
