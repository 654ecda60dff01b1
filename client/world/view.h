#pragma once
// What the world is seen from: where the own character stands, the map's
// start point and its header's two words, the window of tiles drawn around
// the own tile, the camera's distance and pitch behind the own character,
// and the last frame's camera. Character points it at the own character and
// puts the camera back on a zone move; the map loader writes the start point
// and the header and puts the camera's eye on the start point; the input
// router and the game core zoom; the game core stores each frame's camera.
// The rest of the world only reads it.

#include <cstdint>

#include "client/core/util.h"
#include "client/core/vector3.h"
#include "client/world/frame_view.h"

class gView {
 public:
  gView() { ResetCamera(); }

  // The one of the map control.
  static gView& GetInstance();

  // The own character's position, read where it lives, so a reader sees
  // where the character stands now; null while there is no own character.
  const gVector3* OwnPosition() const { return m_ownPos; }
  void SetOwnPosition(const gVector3* position) { m_ownPos = position; }

  // Columns px - 14 .. px + 22 (left .. right) and rows pz - 22 .. pz + 14
  // (top .. bottom) around the own tile (0, 0 without an own character),
  // each clamped to the grid; empty (right below left) without a grid.
  void GetVisibleTileRect(gUtil::RectI& rect) const;

  // The camera of the last frame, which the game core stores once a frame
  // before it hands the same value to the draw passes.
  const gFrameView& GetCamera() const { return m_camera; }
  void SetCamera(const gFrameView& camera) { m_camera = camera; }
  // The camera's distance behind the own character and the pitch factor
  // that goes with it; ResetCamera: distance 1684 and its pitch factor.
  void ResetCamera();
  float GetCameraDistance() const { return m_cameraDistance; }
  float GetPitchFactor() const { return m_pitchFactor; }
  void SetCameraDistance(float distance) { m_cameraDistance = distance; }
  void SetPitchFactor(float factor) { m_pitchFactor = factor; }

  // A map's load: until the first frame the eye stands on the start point
  // (the lists that arrivals refresh sort from it).
  void PutEyeOnStart() { m_camera.eye = m_startPos; }

  gVector3 m_startPos;
  std::uint32_t m_mapHeaderWord1 = 0;
  std::uint32_t m_mapHeaderWord2 = 0;

 private:
  const gVector3* m_ownPos = nullptr;
  float m_cameraDistance = 0;
  float m_pitchFactor = 0;
  gFrameView m_camera;
};
