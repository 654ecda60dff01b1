#pragma once
// The weather particles of the map script's "weather" line. Home: only what
// the game core calls; no weather is read, spawned or drawn yet.

class gSfxParticleCtrl {
 public:
  virtual ~gSfxParticleCtrl() = default;
  static gSfxParticleCtrl& GetInstance();

  // Reads the weather of the loaded map.
  void LoadWeather() {}
  // Moves and draws the particles (and the decal queue) once per frame.
  void Update() {}
  // Deletes every particle (leaving a map).
  void Clear() {}
};
