#pragma once
// The map renderer. Home: the camera distance and pitch factor that the
// mouse zoom changes.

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

 private:
  float m_cameraDistance = 0;
  float m_pitchFactor = 0;
};
