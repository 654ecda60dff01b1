#pragma once
// The effect pass's particles gathered into one array a texture, primitive
// and culling, each vertex placed by its particle's draw matrix on the CPU,
// and drawn with one bind and one draw a group. The pass blends additively
// without depth writes, so a fragment adds the same whatever was drawn
// before it and the sums (clamped or not) come out the same in any order:
// the groups may go in any order. A draw that writes depth or blends
// otherwise must Flush first and draw at once.
//
// Culling is kept as drawing element by element leaves it: a single-sided
// element draws with the culling it finds, a double-sided one (and a
// lighting strip) with culling off, and each of those turns culling on
// after it.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "client/core/matrix.h"

class CEffectBatch {
 public:
  // Where a particle's culling comes from.
  enum class Sides { kSingle, kDouble };

  // A particle's vertices: its positions (three floats each, taken in turn
  // or through `indices`), with two texture coordinates and four colour
  // values a vertex; without colours every vertex takes `colour`.
  struct Vertices {
    const float* positions;
    const float* texCoords;
    const float* colours;
    const float* colour = nullptr;
    const std::uint32_t* indices = nullptr;
  };

  // Vertices [first, first + count) turned by the particle's matrix into
  // the group of the texture (a GL name), primitive and culling.
  void Add(std::uint32_t texture, GLenum mode, Sides sides, const gMatrix& matrix, const Vertices& vertices, int first,
           int count);
  // An element drawn with culling off has turned culling on again: each
  // double-sided element ends with it, particles given or not.
  void CullingRestored();
  // Every group drawn and emptied; the culling afterwards is what drawing
  // element by element would have left.
  void Flush();

 private:
  // Culling of a group: as the pass found it, off, or on.
  enum class Cull : std::uint8_t { kAsFound, kOff, kOn };
  struct Vertex {
    float u, v;
    float r, g, b, a;
    float x, y, z;
  };
  struct Group {
    std::uint32_t texture;
    GLenum mode;
    Cull cull;
    std::vector<Vertex> vertices;
  };

  std::vector<Vertex>& GroupOf(std::uint32_t texture, GLenum mode, Sides sides);
  bool Holds(Cull cull) const;
  void DrawGroups(Cull cull);

  std::vector<Group> m_groups;  // keep their storage from frame to frame
  std::size_t m_lastHit = 0;
  bool m_culledAfter = false;  // single-sided elements now draw culled
};
