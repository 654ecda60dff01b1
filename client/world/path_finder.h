#pragma once
// The path finder of the characters: a best-first search over the map's
// tile grid around blocked tiles (flag 0x0002), eight neighbours a tile,
// within 3200 units of the start cell's corner. It searches backwards, from
// the goal towards the start, so that the parent links of the node at the
// start lead to the goal; on open ground the path is the straight line.

#include <deque>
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
  int GetX() const { return m_current ? m_current->x : 0; }
  int GetZ() const { return m_current ? m_current->z : 0; }
  // The current node becomes its parent.
  void NextStep();
  // 1 without a found path, without a current node, or at the last node.
  int IsAtEnd() const { return !m_found || !m_current || !m_current->parent ? 1 : 0; }
  // Releases this finder's path and takes the other's whole state; the
  // other is left empty.
  void TakeOver(gPathFinder& other);

 private:
  // One visited cell.
  struct Node {
    int f = 0;     // h + g
    int h = 0;     // squared distance to the start in world units^2
    int g = 0;     // steps from the goal
    int x = 0;     // world position: the exact goal or a tile centre
    int z = 0;
    int cell = 0;  // column + row x columns
    Node* parent = nullptr;  // towards the goal: the next node of a path
    Node* children[8] = {};  // the neighbours this node reached, first slots first
    Node* link = nullptr;    // next node in the open or closed list
    bool closed = false;
  };

  class Search;

  // Frees both lists and the current node.
  void FreeLists();
  Node* NewNode();
  // The open list's head and the closed list's head.
  void StartLists();

  std::deque<Node> m_nodes;  // owns every node of both lists (stable addresses)
  Node* m_open = nullptr;    // head whose link starts the open nodes, ascending f
  Node* m_closed = nullptr;  // head whose link starts the closed nodes, newest first
  Node* m_current = nullptr;
  std::vector<Node*> m_propagation;  // nodes whose lowered g still goes to their children
  int m_found = 0;
  int m_rows = 0;
  int m_columns = 0;
  int m_startCell = 0;
  int m_openGround = 0;
};
