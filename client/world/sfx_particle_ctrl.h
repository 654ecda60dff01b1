#pragma once
// The weather of the map script's "weather" line: falling or rising leaves,
// wind from one side, or rain. Every 200 ms of the frame clock, while fewer
// particles live than the line's limit, each spawner of the kind makes the
// line's number of particles around the player; every frame each particle
// moves and goes to the decal queue, and the queue is drawn (rain as
// streaks). A weather texture that is not in the texture list makes
// particles that move but are not queued.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/world/frame_view.h"
#include "client/world/sfx_particle.h"

class gSfxParticleCtrl {
 public:
  // Weather kinds; the map-script words are "SFXC_WIND_DOWN" ... "SFXC_RAIN".
  enum WeatherKind : int {
    kNone = 0,
    kWindDown = 1,
    kWindSide = 2,  // sides 0 to 3: kinds 2 to 5
    kWindCenter = 6,
    kWindUp = 7,
    kRain = 8,
  };
  static constexpr int kMaxLimit = 4096;
  static constexpr int kMaxPerTick = 128;
  static constexpr std::uint32_t kTickMs = 200;

  virtual ~gSfxParticleCtrl() = default;
  static gSfxParticleCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Reads the weather line of the current map's script.
  void LoadWeather();
  // The same on a script's text. The kind starts at none; each "weather"
  // line of exactly five arguments (kind word, limit, per tick, speed,
  // texture) sets them, a later one over an earlier one; an unknown word
  // leaves the kind. Limit and per tick are capped; the texture falls back
  // to "wind_leaf.bmx". Without such a line the rest keeps its old values.
  void ParseWeather(std::string_view script);
  // Spawn tick, the decal queue drawn, particles moved and queued, and the
  // queue drawn again (wind) or as rain streaks (rain).
  void Update(const gFrameView& view);
  // Deletes every particle; the weather settings stay.
  void Clear() { m_particles.clear(); }

  // The spawners: one particle each, appended, around the player and below
  // the view's eye.
  void SpawnDown(const gFrameView& view);
  void SpawnUp(const gFrameView& view);
  void SpawnRain(const gFrameView& view);
  // Side 0 blows towards -x, 1 towards +x, 2 towards -z, 3 towards +z.
  void SpawnSide(const gFrameView& view, int side);

  int Kind() const { return m_kind; }
  int Limit() const { return m_limit; }
  int PerTick() const { return m_perTick; }
  int Texture() const { return m_texture; }
  float Speed() const { return m_speed; }
  const std::vector<std::unique_ptr<gSfxParticle>>& Particles() const { return m_particles; }
  int Count() const { return static_cast<int>(m_particles.size()); }

 private:
  void SpawnTick(const gFrameView& view);
  // A particle of the weather's texture with wobble x on, appended.
  gSfxParticle& NewParticle();
  // The base speed plus a random part below it (none for base 0).
  float SpeedDraw() const;
  static float DecalAngle();
  // Moves and queues every particle; the ones whose life ran out before
  // this frame are deleted instead, in place and in order.
  void MoveAndQueue();

  std::vector<std::unique_ptr<gSfxParticle>> m_particles;
  int m_kind = kNone;
  int m_limit = 0;
  int m_perTick = 0;
  int m_texture = 0;
  float m_speed = 0;
};
