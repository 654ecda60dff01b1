#include "client/world/path_finder.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "client/world/map_ctrl.h"

namespace {

constexpr int kTile = 100;
constexpr int kWindow = 3200;                      // units from the start cell's corner
constexpr int kWindowTiles = kWindow / kTile;      // 32 columns or rows on each side
constexpr int kWindowSide = 2 * kWindowTiles + 1;  // columns or rows a search can touch

// The neighbours of a node, in the order they are looked at: world steps
// and the column and row steps they make.
constexpr int kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

int Squared(int d) { return d * d; }

// One visited cell.
struct Node {
  int f = 0;  // h + g
  int h = 0;  // squared distance to the start in world units^2
  int g = 0;  // steps from the goal
  int x = 0;  // world position: the exact goal or a tile centre
  int z = 0;
  int column = 0;  // the cell's column and row on the grid
  int row = 0;
  Node* parent = nullptr;  // towards the goal: the next node of a path
  Node* link = nullptr;    // next node in the open list
  bool closed = false;
  std::uint8_t childCount = 0;
  Node* children[8];  // the neighbours this node reached, the first childCount of them
};

// The nodes of a search, kept from one search to the next: blocks of
// nodes that are handed out again, the window's table of nodes by cell,
// and the stack of the g propagation.
class NodeStore {
 public:
  static NodeStore& Get() {
    static NodeStore store;
    return store;
  }

  void Reset() {
    m_used = 0;
    m_byCell.assign(std::size_t(kWindowSide) * kWindowSide, nullptr);
  }
  Node* New() {
    const std::size_t block = m_used / kBlock;
    if (block == m_blocks.size()) m_blocks.push_back(std::make_unique<Node[]>(kBlock));
    Node* node = &m_blocks[block][m_used++ % kBlock];
    *node = Node();
    return node;
  }
  Node*& ByCell(int windowColumn, int windowRow) {
    return m_byCell[std::size_t(windowRow) * kWindowSide + std::size_t(windowColumn)];
  }
  std::vector<Node*>& Propagation() { return m_propagation; }

 private:
  static constexpr std::size_t kBlock = 512;
  std::vector<std::unique_ptr<Node[]>> m_blocks;
  std::size_t m_used = 0;
  std::vector<Node*> m_byCell;  // kWindowSide x kWindowSide, row by row
  std::vector<Node*> m_propagation;
};

}  // namespace

// One search: the grid, the start and its window, the walkable test, and
// the open list in ascending f.
class gPathFinder::Search {
 public:
  Search(const gMapTileProp& terrain, int startX, int startZ)
      : m_tiles(terrain.tiles), m_startX(startX), m_startZ(startZ), m_store(NodeStore::Get()) {
    const bool sized = terrain.width > 0 && terrain.height > 0 &&
                       std::size_t(terrain.width) * std::size_t(terrain.height) <= std::size_t(INT_MAX) &&
                       terrain.tiles.size() >= std::size_t(terrain.width) * std::size_t(terrain.height);
    m_columns = sized ? terrain.width : 0;
    m_rows = sized ? terrain.height : 0;
  }

  bool OnGrid(int x, int z) const { return x >= 0 && z >= 0 && x / kTile < m_columns && z / kTile < m_rows; }
  int CellOf(int x, int z) const { return x / kTile + z / kTile * m_columns; }

  // The start cell and its window, once a search: the start is on the grid.
  void PlaceWindow() {
    m_startColumn = m_startX / kTile;
    m_startRow = m_startZ / kTile;
    m_startCell = m_startColumn + m_startRow * m_columns;
    m_windowX = static_cast<long long>(m_startColumn) * kTile;
    m_windowZ = static_cast<long long>(m_startRow) * kTile;
  }
  int StartCell() const { return m_startCell; }
  bool OpenGround() const { return m_openGround; }

  // Inside the window, on the grid, and the start cell or not blocked.
  // Meeting a blocked tile ends the open ground. (column, row) is the cell
  // of (x, z).
  bool Walkable(int x, int z, int column, int row) {
    if (std::llabs(x - m_windowX) > kWindow || std::llabs(z - m_windowZ) > kWindow) return false;
    if (x < 0 || z < 0 || column >= m_columns || row >= m_rows) return false;
    const int cell = column + row * m_columns;
    if (cell == m_startCell) return true;
    if (m_tiles[static_cast<std::size_t>(cell)].flags & TILE_BLOCKED) {
      m_openGround = false;
      return false;
    }
    return true;
  }
  bool GoalWalkable(int x, int z) { return OnGrid(x, z) && Walkable(x, z, x / kTile, z / kTile); }

  // From the goal until the start cell is closed: the node at the start,
  // or null when the open list runs dry.
  const Node* Run(int goalX, int goalZ) {
    m_store.Reset();
    Node* first = m_store.New();
    first->x = goalX;
    first->z = goalZ;
    first->column = goalX / kTile;
    first->row = goalZ / kTile;
    first->h = first->f = Squared(goalX - m_startX) + Squared(goalZ - m_startZ);
    m_open = first;
    Slot(first->column, first->row) = first;
    while (Node* node = m_open) {
      m_open = node->link;
      node->closed = true;
      if (node->column + node->row * m_columns == m_startCell) return node;
      Expand(node);
    }
    return nullptr;
  }

 private:
  // The table entry of a cell inside the window.
  Node*& Slot(int column, int row) {
    return m_store.ByCell(column - (m_startColumn - kWindowTiles), row - (m_startRow - kWindowTiles));
  }

  void Expand(Node* node) {
    for (const auto& step : kSteps) {
      const int x = node->x + step[0] * kTile, z = node->z + step[1] * kTile;
      const int column = node->column + step[0], row = node->row + step[1];
      if (Walkable(x, z, column, row)) AddNeighbour(node, x, z, column, row);
    }
  }

  static void AddChild(Node* parent, Node* child) {
    if (parent->childCount < std::size(parent->children)) parent->children[parent->childCount++] = child;
  }

  void AddNeighbour(Node* parent, int x, int z, int column, int row) {
    const int g = parent->g + 1;
    Node*& slot = Slot(column, row);
    if (Node* known = slot) {
      AddChild(parent, known);
      if (g >= known->g) return;
      known->g = g;
      known->parent = parent;
      known->f = known->h + g;
      if (known->closed) Propagate(known);
      return;
    }
    Node* node = m_store.New();
    node->h = Squared(x - m_startX) + Squared(z - m_startZ);
    node->g = g;
    node->f = node->h + g;
    node->x = column * kTile + kTile / 2;
    node->z = row * kTile + kTile / 2;
    node->column = column;
    node->row = row;
    node->parent = parent;
    InsertOpen(node);
    AddChild(parent, node);
    slot = node;
  }

  // Before the first open node whose f is not below the node's own.
  void InsertOpen(Node* node) {
    Node** before = &m_open;
    while (*before && (*before)->f < node->f) before = &(*before)->link;
    node->link = *before;
    *before = node;
  }

  // Hands a lowered g on to the children, and theirs, as far as it improves them.
  void Propagate(Node* from) {
    std::vector<Node*>& stack = m_store.Propagation();
    stack.clear();
    RelaxChildren(from);
    while (!stack.empty()) {
      Node* next = stack.back();
      stack.pop_back();
      RelaxChildren(next);
    }
  }

  void RelaxChildren(Node* node) {
    for (std::uint8_t i = 0; i < node->childCount; ++i) {
      Node* child = node->children[i];
      if (node->g + 1 >= child->g) continue;
      child->g = node->g + 1;
      child->f = child->h + child->g;
      child->parent = node;
      m_store.Propagation().push_back(child);
    }
  }

  const std::vector<gMapTile>& m_tiles;
  int m_startX, m_startZ;
  NodeStore& m_store;
  int m_columns = 0, m_rows = 0;
  int m_startColumn = 0, m_startRow = 0, m_startCell = 0;
  long long m_windowX = 0, m_windowZ = 0;  // the start cell's corner
  bool m_openGround = true;
  Node* m_open = nullptr;  // the open nodes, ascending f
};

int gPathFinder::FindPath(int startX, int startZ, int goalX, int goalZ) {
  Search search(gMapCtrl::GetInstance().GetTileProp(), startX, startZ);
  m_found = 0;
  if (!search.OnGrid(startX, startZ)) return 0;
  search.PlaceWindow();
  if (!search.GoalWalkable(goalX, goalZ) || search.CellOf(goalX, goalZ) == search.StartCell()) return 0;
  const Node* start = search.Run(goalX, goalZ);
  m_path.clear();
  m_step = 0;
  if (!start) return 0;
  if (search.OpenGround()) {
    m_path = {{startX, startZ}, {goalX, goalZ}};
  } else {
    for (const Node* node = start; node; node = node->parent) m_path.push_back({node->x, node->z});
  }
  m_found = 1;
  return 1;
}

int gPathFinder::GetStepCount() const { return HasCurrent() ? static_cast<int>(m_path.size() - 1 - m_step) : 0; }

void gPathFinder::NextStep() {
  if (HasCurrent()) ++m_step;
}

void gPathFinder::TakeOver(gPathFinder& other) {
  if (&other == this) return;
  m_path.swap(other.m_path);
  m_step = other.m_step;
  m_found = other.m_found;
  other.Clear();
}

void gPathFinder::Clear() {
  m_path.clear();
  m_step = 0;
  m_found = 0;
}
