#pragma once
// The decal queue: camera-facing textured quads at world positions (the
// map's light flares, the weather particles, the decal effects) added while
// a frame is drawn, drawn by the weather in the order they came, and
// emptied at the start of the update pass, which also fixes the facing
// angles and the two pulse factors for the next frame.
//
// A fixed table of 1024 entries: further adds of a frame are dropped. The
// quad is shared and rebuilt only when the extents change, and a decal's
// blend mode is applied only when binding its texture changed the binding.

#include <array>
#include <cstdint>
#include <vector>

class gTex;
struct gFrameView;

struct gDecalEntry {
  float position[3];
  float halfWidth;
  float halfHeight;
  float angle;  // radians; turns the texture coordinates of a rotating texture
  std::uint8_t blendMode;
  int texture;  // index into the texture list; one that names no texture draws nothing
};

class gDrawDecal {
 public:
  static constexpr int kCapacity = 1024;

  virtual ~gDrawDecal() = default;
  static gDrawDecal& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Queues a decal when fewer than kCapacity are queued; nothing is kept of
  // the caller's data.
  static void AddDecal(const float position[3], int texture, float halfWidth, float halfHeight, float angle,
                       std::uint8_t blendMode);
  // Empties the queue, takes the facing angles from the view's direction
  // and sets the pulses from the game clock.
  void BeginFrame(const gFrameView& view);
  // Every queued decal as a quad turned towards the camera; depth writes
  // stay off meanwhile and blending stays on afterwards.
  void Draw();
  // Every queued decal as a faint line from its position 100 units up.
  void DrawRain();
  // Forgets the queued decals (leaving a map).
  void Clear() { m_count = 0; }

  // The shared quad for a texture and extents; kept as it is (with its
  // texture rotation) when the extents equal the last ones. The quads are
  // placed and turned towards the camera on the CPU, one draw a run of
  // decals of one texture.
  void SetupQuad(const gTex& texture, float halfWidth, float halfHeight, float angle);
  // Colour and blend function of a blend mode; 0 is the texture's own
  // state, 7 and above change nothing.
  void SetBlend(const gTex& texture, int mode) const;

  int Count() const { return m_count; }
  const gDecalEntry& Entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
  float FastPulse() const { return m_fastPulse; }
  float SlowPulse() const { return m_slowPulse; }
  float TurnAngle() const { return m_turnAngle; }
  float TiltAngle() const { return m_tiltAngle; }

 private:
  struct QuadVertex {
    float s, t;
    float x, y, z;
  };
  static_assert(sizeof(QuadVertex) == 20, "the interleaved layout of two and three floats");

  // The camera-facing axes of this frame's quads; an empty run.
  void PlaceTurn();
  // Adds the entry's quad to the run, ending the run first at a new texture.
  void DrawEntry(gDecalEntry& entry);
  void FlushRun();

  std::array<gDecalEntry, kCapacity> m_entries{};
  int m_count = 0;
  float m_fastPulse = 0;
  float m_slowPulse = 0;
  float m_tiltAngle = 0;  // about the x axis
  float m_turnAngle = 0;  // about the vertical axis
  float m_lastHalfWidth = -1;
  float m_lastHalfHeight = -1;
  std::array<QuadVertex, 4> m_quad{};
  float m_axisX[3] = {1, 0, 0}, m_axisY[3] = {0, 1, 0};
  std::vector<QuadVertex> m_run;  // placed quads of one texture waiting to be drawn
  const gTex* m_runTexture = nullptr;
};
