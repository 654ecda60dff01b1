#pragma once
// The map renderer. Home: the camera distance and pitch factor that the
// mouse zoom changes; the list of visible structures that the height query
// reads; the camera eye and view direction that the decal queue reads; the
// passes the map control hands on, which draw nothing yet.

#include <vector>

#include "client/core/vector3.h"

class gMapObject;

class gDrawMap {
 public:
  gDrawMap();
  virtual ~gDrawMap() = default;
  static gDrawMap& GetInstance();

  // Distance 1684 and its pitch factor.
  void ResetCamera();

  float GetCameraDistance() const { return m_cameraDistance; }
  float GetPitchFactor() const { return m_pitchFactor; }
  void SetCameraDistance(float distance) { m_cameraDistance = distance; }
  void SetPitchFactor(float factor) { m_pitchFactor = factor; }

  // The eye and unit view direction of the last projection set-up, zero
  // before the first; process-wide.
  void GetCamera(gVector3& eye, gVector3& direction) const;
  // Stores them, as the projection set-up does.
  void SetCamera(const gVector3& eye, const gVector3& direction);

  void DrawFrame() {}
  void DrawObjects() {}
  void SetupProjection() {}
  void DrawDeferredObjects() {}
  // The kind-0 objects inside the culling range, in the object array's order.
  std::vector<gMapObject*>& GetVisibleMeshes() { return m_visibleMeshes; }
  void ClearVisibleObjects() { m_visibleMeshes.clear(); }

 private:
  float m_cameraDistance = 0;
  float m_pitchFactor = 0;
  std::vector<gMapObject*> m_visibleMeshes;
};
