#pragma once
// The map renderer. Home: the camera distance and pitch factor that the
// mouse zoom changes; the list of visible structures that the height query
// reads; the passes the map control hands on, which draw nothing yet.

#include <vector>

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
