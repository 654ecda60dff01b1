#pragma once
// The decal queue: ground marks and rain quads added during a frame and
// drawn with the weather. Home: only the frame start and the clearing that
// the game core calls, and the queue that AddDecal fills (up to 1,024 a
// frame: the map's flares); nothing is drawn yet.

#include <array>
#include <cstdint>

class gDrawDecal {
 public:
  // One queued camera-facing quad.
  struct Decal {
    float position[3] = {0, 0, 0};
    float halfWidth = 0;
    float halfHeight = 0;
    float angle = 0;  // radians, turns a rotating texture
    std::uint8_t blendMode = 0;
    std::uint8_t textureIndex = 0;  // in the process-wide texture list
  };
  static constexpr int kMaxDecals = 1024;

  virtual ~gDrawDecal() = default;
  static gDrawDecal& GetInstance();

  // Empties the queue for this frame's decals.
  void BeginFrame() { m_count = 0; }
  // Forgets every decal (leaving a map).
  void Clear() { m_count = 0; }

  // Queues a decal at the end; dropped when the queue is full.
  static void AddDecal(const float position[3], std::uint8_t textureIndex, float halfWidth, float halfHeight,
                       float angle, std::uint8_t blendMode);
  int Count() const { return m_count; }
  const Decal& At(int i) const { return m_decals[static_cast<std::size_t>(i)]; }

 private:
  std::array<Decal, kMaxDecals> m_decals;
  int m_count = 0;
};
