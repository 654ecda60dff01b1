#pragma once
// Vertex records gathered into one array a texture and drawn with one bind
// and one draw a texture, in the order the textures were first used;
// records keep the order they came in. The arrays keep their storage from
// frame to frame.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "client/world/map_vertex.h"

class gVertexBatches {
 public:
  // A group of this name draws with the texture bound before it.
  static constexpr std::uint32_t kAsBound = 0xFFFFFFFF;

  // Empties every group.
  void Clear();
  // True when no group holds a record.
  bool Empty() const;
  // The array of GL texture name `texture`.
  std::vector<gMapVertex>& Group(std::uint32_t texture);
  // Every group as `mode` primitives. The bound texture afterwards is the
  // last group's.
  void Draw(GLenum mode) const;

 private:
  struct Batch {
    std::uint32_t texture;
    std::vector<gMapVertex> vertices;
  };
  std::vector<Batch> m_batches;
  std::size_t m_lastHit = 0;
};
