#pragma once
// An item template. Home: only what the delayed item drop needs (that the
// template exists) and its size in inventory cells; no scripts, meshes or
// names yet.

#include <cstdint>

class gCharItem {
 public:
  virtual ~gCharItem() = default;

  std::int32_t m_itemIndex = -1;
  std::uint8_t m_width = 0;  // in inventory cells
  std::uint8_t m_height = 0;
};
