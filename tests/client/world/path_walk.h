#pragma once
// What the path finder tests share: a tile as (x, z), the map's tiles, and
// a found path walked as the characters walk it.

#include <array>
#include <vector>

#include "client/world/map_ctrl.h"
#include "client/world/path_finder.h"

namespace path_testing {

using Point = std::array<int, 2>;

inline gMapTileProp& Tiles() { return gMapCtrl::GetInstance().GetTileProp(); }

// Every node from the current one to the end.
inline std::vector<Point> Walk(gPathFinder& finder) {
  std::vector<Point> nodes{{finder.GetX(), finder.GetZ()}};
  while (!finder.IsAtEnd()) {
    finder.NextStep();
    nodes.push_back({finder.GetX(), finder.GetZ()});
  }
  return nodes;
}

}  // namespace path_testing
