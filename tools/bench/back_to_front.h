#pragma once
// The map floors' fading structures, whose blending shows their order:
// sorted back to front from the eye every frame, their faces in order, one
// draw a run of one texture.

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "client/core/vector3.h"
#include "tests/support/map_bench_scene.h"

namespace bench {

struct BackToFront {
  std::vector<std::size_t> starts;  // each box's first triangle
  std::vector<std::size_t> order;
  std::vector<gMapVertex> vertices;
  std::vector<int> textures;  // a texture a triangle

  // `fading` box by box, `positions` the map's objects' and `names` the
  // structure textures' GL names.
  void Draw(const std::vector<testing_support::MapBenchScene::Triangle>& fading, const std::vector<gVector3>& positions,
            const std::vector<GLuint>& names, const gVector3& eye) {
    if (starts.empty())
      for (std::size_t i = 0; i < fading.size(); ++i)
        if (i == 0 || fading[i].object != fading[i - 1].object) starts.push_back(i);
    auto distance = [&](std::size_t box) {
      const gVector3 d = positions[std::size_t(fading[starts[box]].object)] - eye;
      return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    order.resize(starts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance(a) > distance(b); });
    vertices.clear();
    textures.clear();
    for (std::size_t box : order) {
      const std::size_t end = box + 1 < starts.size() ? starts[box + 1] : fading.size();
      for (std::size_t i = starts[box]; i < end; ++i) {
        vertices.insert(vertices.end(), fading[i].corners, fading[i].corners + 3);
        textures.push_back(fading[i].texture);
      }
    }
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.data());
    for (std::size_t first = 0; first < textures.size();) {
      std::size_t end = first + 1;
      while (end < textures.size() && textures[end] == textures[first]) ++end;
      glBindTexture(GL_TEXTURE_2D, names[static_cast<std::size_t>(textures[first])]);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 3), static_cast<GLsizei>((end - first) * 3));
      first = end;
    }
  }
};

}  // namespace bench
