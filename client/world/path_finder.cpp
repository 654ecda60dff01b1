#include "client/world/path_finder.h"

#include <climits>
#include <cstdlib>

#include "client/world/map_ctrl.h"

namespace {

constexpr int kTile = 100;
constexpr int kWindow = 3200;                       // units from the start cell's corner
constexpr int kWindowTiles = kWindow / kTile;       // 32 columns or rows on each side
constexpr int kWindowSide = 2 * kWindowTiles + 1;   // columns or rows a search can touch

// The neighbours of a node, in the order they are looked at.
constexpr int kSteps[8][2] = {{-kTile, -kTile}, {0, -kTile}, {kTile, -kTile}, {kTile, 0},
                              {kTile, kTile},   {0, kTile},  {-kTile, kTile}, {-kTile, 0}};

int Squared(int d) { return d * d; }

}  // namespace

// One search: the grid and the start, the walkable test, and a table of the
// window's cells so that a cell's node is found without walking the lists.
class gPathFinder::Search {
 public:
  Search(gPathFinder& finder, const gMapTileProp& terrain, int startX, int startZ)
      : m_finder(finder), m_tiles(terrain.tiles), m_startX(startX), m_startZ(startZ) {
    const bool sized = terrain.width > 0 && terrain.height > 0 &&
                       std::size_t(terrain.width) * std::size_t(terrain.height) <= std::size_t(INT_MAX) &&
                       terrain.tiles.size() >= std::size_t(terrain.width) * std::size_t(terrain.height);
    m_columns = sized ? terrain.width : 0;
    m_rows = sized ? terrain.height : 0;
  }

  bool OnGrid(int x, int z) const { return x >= 0 && z >= 0 && x / kTile < m_columns && z / kTile < m_rows; }
  int CellOf(int x, int z) const { return x / kTile + z / kTile * m_columns; }
  int StartCell() const { return CellOf(m_startX, m_startZ); }

  // Inside the window, on the grid, and the start cell or not blocked.
  // Meeting a blocked tile ends the open ground.
  bool Walkable(int x, int z) {
    const int start = m_finder.m_startCell;
    const long long cx = static_cast<long long>(start % m_columns) * kTile;
    const long long cz = static_cast<long long>(start / m_columns) * kTile;
    if (std::llabs(x - cx) > kWindow || std::llabs(z - cz) > kWindow) return false;
    if (!OnGrid(x, z)) return false;
    const int cell = CellOf(x, z);
    if (cell == start) return true;
    if (m_tiles[static_cast<std::size_t>(cell)].flags & TILE_BLOCKED) {
      m_finder.m_openGround = 0;
      return false;
    }
    return true;
  }

  // From the goal until the start cell is closed: true with the current
  // node at the start, false when the open list runs dry.
  bool Run(int goalX, int goalZ) {
    m_byCell.assign(std::size_t(kWindowSide) * kWindowSide, nullptr);
    Node* first = m_finder.NewNode();
    first->x = goalX;
    first->z = goalZ;
    first->cell = CellOf(goalX, goalZ);
    first->h = first->f = Squared(goalX - m_startX) + Squared(goalZ - m_startZ);
    m_finder.m_open->link = first;
    Slot(goalX, goalZ) = first;
    for (;;) {
      Node* node = m_finder.m_open->link;
      if (!node) return false;
      m_finder.m_open->link = node->link;
      node->link = m_finder.m_closed->link;
      m_finder.m_closed->link = node;
      node->closed = true;
      if (node->cell == m_finder.m_startCell) {
        m_finder.m_current = node;
        return true;
      }
      Expand(node);
    }
  }

 private:
  // The table entry of a cell inside the window.
  Node*& Slot(int x, int z) {
    const int start = m_finder.m_startCell;
    const int column = x / kTile - (start % m_columns - kWindowTiles);
    const int row = z / kTile - (start / m_columns - kWindowTiles);
    return m_byCell[std::size_t(row) * kWindowSide + std::size_t(column)];
  }

  void Expand(Node* node) {
    for (const auto& step : kSteps) {
      const int x = node->x + step[0], z = node->z + step[1];
      if (Walkable(x, z)) AddNeighbour(node, x, z);
    }
  }

  static void AddChild(Node* parent, Node* child) {
    for (Node*& slot : parent->children) {
      if (!slot) {
        slot = child;
        return;
      }
    }
  }

  void AddNeighbour(Node* parent, int x, int z) {
    const int g = parent->g + 1;
    Node*& slot = Slot(x, z);
    if (Node* known = slot) {
      AddChild(parent, known);
      if (g >= known->g) return;
      known->g = g;
      known->parent = parent;
      known->f = known->h + g;
      if (known->closed) Propagate(known);
      return;
    }
    Node* node = m_finder.NewNode();
    node->h = Squared(x - m_startX) + Squared(z - m_startZ);
    node->g = g;
    node->f = node->h + g;
    node->x = x / kTile * kTile + kTile / 2;
    node->z = z / kTile * kTile + kTile / 2;
    node->cell = CellOf(x, z);
    node->parent = parent;
    InsertOpen(node);
    AddChild(parent, node);
    slot = node;
  }

  // Before the first open node whose f is not below the node's own.
  void InsertOpen(Node* node) {
    Node* before = m_finder.m_open;
    while (before->link && before->link->f < node->f) before = before->link;
    node->link = before->link;
    before->link = node;
  }

  // Hands a lowered g on to the children, and theirs, as far as it improves them.
  void Propagate(Node* from) {
    std::vector<Node*>& stack = m_finder.m_propagation;
    stack.clear();
    RelaxChildren(from);
    while (!stack.empty()) {
      Node* next = stack.back();
      stack.pop_back();
      RelaxChildren(next);
    }
  }

  void RelaxChildren(Node* node) {
    for (Node* child : node->children) {
      if (!child) break;
      if (node->g + 1 >= child->g) continue;
      child->g = node->g + 1;
      child->f = child->h + child->g;
      child->parent = node;
      m_finder.m_propagation.push_back(child);
    }
  }

  gPathFinder& m_finder;
  const std::vector<gMapTile>& m_tiles;
  int m_startX, m_startZ;
  int m_columns = 0, m_rows = 0;
  std::vector<Node*> m_byCell;  // kWindowSide x kWindowSide, row by row
};

int gPathFinder::FindPath(int startX, int startZ, int goalX, int goalZ) {
  const gMapTileProp& terrain = gMapCtrl::GetInstance().GetTileProp();
  m_columns = terrain.width;
  m_rows = terrain.height;
  Search search(*this, terrain, startX, startZ);
  m_found = 0;
  if (!search.OnGrid(startX, startZ)) return 0;
  m_startCell = search.StartCell();
  if (!search.Walkable(goalX, goalZ) || search.CellOf(goalX, goalZ) == m_startCell) return 0;
  FreeLists();
  m_openGround = 1;
  StartLists();
  if (!search.Run(goalX, goalZ)) {
    FreeLists();
    return 0;
  }
  if (m_openGround) {
    FreeLists();
    StartLists();
    Node* start = NewNode();
    Node* goal = NewNode();
    start->x = startX, start->z = startZ, start->cell = m_startCell;
    goal->x = goalX, goal->z = goalZ, goal->cell = search.CellOf(goalX, goalZ);
    start->parent = goal;
    m_open->link = start;
    start->link = goal;
    m_current = start;
  }
  m_found = 1;
  return 1;
}

int gPathFinder::GetStepCount() const {
  int steps = 0;
  for (const Node* node = m_current; node && node->parent; node = node->parent) ++steps;
  return steps;
}

void gPathFinder::NextStep() {
  if (m_current) m_current = m_current->parent;
}

void gPathFinder::TakeOver(gPathFinder& other) {
  if (&other == this) return;
  FreeLists();
  m_nodes.swap(other.m_nodes);  // a swap keeps the nodes where they are
  m_propagation.swap(other.m_propagation);
  m_open = other.m_open;
  m_closed = other.m_closed;
  m_current = other.m_current;
  m_found = other.m_found;
  m_rows = other.m_rows;
  m_columns = other.m_columns;
  m_startCell = other.m_startCell;
  m_openGround = other.m_openGround;
  other.FreeLists();
  other.m_propagation.clear();
  other.m_found = 0;
}

void gPathFinder::FreeLists() {
  m_nodes.clear();
  m_open = m_closed = m_current = nullptr;
}

gPathFinder::Node* gPathFinder::NewNode() { return &m_nodes.emplace_back(); }

void gPathFinder::StartLists() {
  m_open = NewNode();
  m_closed = NewNode();
}
