#pragma once
// The path finder of the characters: a best-first search over the map's
// tile grid around blocked tiles (flag 0x0002), eight neighbours a tile,
// within 3200 units of the start cell's corner. It searches backwards, from
// the goal towards the start, so that the parent links of the node at the
// start lead to the goal; on open ground the path is the straight line.
// The search's nodes live in storage that every search reuses; a finder
// keeps only the path it found.

#include <vector>

class gPathFinder {
 public:
  gPathFinder() = default;
  ~gPathFinder() = default;
  gPathFinder(const gPathFinder&) = delete;
  gPathFinder& operator=(const gPathFinder&) = delete;

  // Searches a path from the start to the goal (world units) on the current
  // map: 1 when found, else 0. A goal that is blocked, off the grid, outside
  // the window or in the start's tile, and a start off the grid, give 0 at
  // once and keep the previous path (found 0).
  int FindPath(int startX, int startZ, int goalX, int goalZ);
  // Nodes after the current one; 0 without a path.
  int GetStepCount() const;
  // The current node's position; 0 without one.
  int GetX() const { return HasCurrent() ? m_path[m_step].x : 0; }
  int GetZ() const { return HasCurrent() ? m_path[m_step].z : 0; }
  // The next node becomes the current one.
  void NextStep();
  // 1 without a found path, without a current node, or at the last node.
  int IsAtEnd() const { return !m_found || !HasCurrent() || m_step + 1 == m_path.size() ? 1 : 0; }
  // Releases this finder's path and takes the other's whole state; the
  // other is left empty.
  void TakeOver(gPathFinder& other);

 private:
  struct Point {
    int x, z;  // world position: the exact start or goal, or a tile centre
  };
  class Search;

  bool HasCurrent() const { return m_step < m_path.size(); }
  void Clear();

  std::vector<Point> m_path;  // from the start to the goal
  std::size_t m_step = 0;     // the current node
  int m_found = 0;
};
