#pragma once
// One record of the map renderer's vertex arrays.

#include <cstdint>

// GL_T2F_C4UB_V3F (24 bytes).
struct gMapVertex {
  float u = 0, v = 0;
  std::uint8_t rgba[4] = {255, 255, 255, 255};
  float x = 0, y = 0, z = 0;
};
