// The exact paths the finder takes on a table of small maps: the nodes from
// the start to the goal, as the characters walk them. A change of the
// search that keeps its results keeps every one of these.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/world/map_ctrl.h"
#include "client/world/path_finder.h"
#include "tests/client/world/path_walk.h"

namespace {

using path_testing::Point;
using path_testing::Tiles;
using path_testing::Walk;

// Rows of a map, first row z = 0: '#' blocked, anything else open.
void Lay(const std::vector<std::string>& rows) {
  gMapTileProp& t = Tiles();
  // The width comes from the first row, so there must be at least one row and the others must be
  // as long, since they are indexed up to that width.
  t.width = static_cast<int>(rows[0].size());
  t.height = static_cast<int>(rows.size());
  // Every tile starts anew, so no blocked tile of the previous map remains in the shared grid.
  t.tiles.assign(std::size_t(t.width) * t.height, gMapTile{});
  for (int z = 0; z < t.height; ++z)
    for (int x = 0; x < t.width; ++x)
      if (rows[std::size_t(z)][std::size_t(x)] == '#') t.tiles[std::size_t(z) * t.width + x].flags |= TILE_BLOCKED;
}

// An open map of w x h tiles with rings of blocked tiles around (c, c),
// every third tile out, each with one gap on alternate sides.
std::vector<std::string> Rings(int side, int rings) {
  std::vector<std::string> rows(std::size_t(side), std::string(std::size_t(side), '.'));
  // For side 40 the centre is tile 20, whose middle is 2050, the start used in the table.
  const int c = side / 2;
  for (int ring = 1; ring <= rings; ++ring) {
    // The outermost ring must fit, as nothing checks the indices: five rings reach 15 tiles out,
    // from 5 to 35 on a side of 40.
    const int r = 3 * ring;
    for (int i = -r; i <= r; ++i) {
      // This line draws the ring's two rows and the next its two columns; the corners are simply
      // set twice.
      rows[std::size_t(c - r)][std::size_t(c + i)] = rows[std::size_t(c + r)][std::size_t(c + i)] = '#';
      rows[std::size_t(c + i)][std::size_t(c - r)] = rows[std::size_t(c + i)][std::size_t(c + r)] = '#';
    }
    // Opened after the ring is drawn, or the loop would close it again. Odd rings open at the low
    // z side and even ones at the high: ring 1 at tile (20, 17), ring 2 at (20, 26). The path
    // therefore has to go half round between one gap and the next.
    rows[std::size_t(ring % 2 ? c - r : c + r)][std::size_t(c)] = '.';
  }
  return rows;
}

// Writes the nodes in the brace form of the table, so a failed comparison shows both whole paths
// and they can be held against the entry.
std::string Text(const std::vector<Point>& nodes) {
  std::string text;
  for (const Point& p : nodes) text += "{" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + "}, ";
  return text;
}

// Start, goal and path are map positions at 100 units a tile, x first and then z, while the map is
// indexed by row and then column: position (250, 450) is character 2 of row 4.
struct Case {
  const char* what;
  std::vector<std::string> map;
  Point start, goal;
  std::vector<Point> path;  // empty: no path
};

const std::vector<Case>& Cases() {
  // Built on the first call and shared by both tests. A straight path holds just the exact start
  // and goal; one round obstacles runs through tile centres and ends on the exact goal. The window
  // reaches 3200 units from the corner of the start tile: from x = 150 the corner is 100, so 3300
  // is found and 3350 is not. The diagonal squeezes show that a step may pass between two blocked
  // tiles touching at a corner, as from (250, 50) to (350, 150). In the last map the start tile is
  // itself blocked, which doesn't prevent a path.
  static const std::vector<Case> cases = {
      {"open ground",
       {"..........", "..........", "..........", "..........", "..........", ".........."},
       {150, 120},
       {830, 470},
       {{150, 120}, {830, 470}}},
      {"a wall with one gap",
       {"....#.....", "....#.....", "..........", "....#.....", "....#.....", "....#....."},
       {150, 450},
       {850, 430},
       {{150, 450}, {250, 450}, {350, 350}, {450, 250}, {550, 350}, {650, 450}, {750, 450}, {850, 430}}},
      {"a one-tile corridor",
       {"##########", "#........#", "########.#", "#........#", "#.########", "#........#", "##########"},
       {150, 150},
       {850, 560},
       {{150, 150}, {250, 150}, {350, 150}, {450, 150}, {550, 150}, {650, 150}, {750, 150}, {850, 250},
        {750, 350}, {650, 350}, {550, 350}, {450, 350}, {350, 350}, {250, 350}, {150, 450}, {250, 550},
        {350, 550}, {450, 550}, {550, 550}, {650, 550}, {750, 550}, {850, 560}}},
      {"no way through", {"....#.....", "....#.....", "....#.....", "....#....."}, {150, 150}, {850, 250}, {}},
      {"a pocket open away from the start",
       {"..........", "..#####...", "..#...#...", "..#.....#.", "..#####...", ".........."},
       {50, 250},
       {450, 250},
       {{50, 250},
        {150, 150},
        {250, 50},
        {350, 50},
        {450, 50},
        {550, 50},
        {650, 50},
        {750, 150},
        {750, 250},
        {650, 350},
        {550, 250},
        {450, 250}}},
      {"diagonal squeezes",
       {"...#....", "..#.#...", ".#...#..", "..#.#...", "...#...."},
       {50, 50},
       {750, 450},
       {{50, 50}, {150, 50}, {250, 50}, {350, 150}, {450, 250}, {550, 350}, {650, 350}, {750, 450}}},
      {"rings around the start",
       Rings(40, 5),
       {2050, 2050},
       {3650, 2050},
       {{2050, 2050}, {2050, 1950}, {2050, 1850}, {2050, 1750}, {1950, 1650}, {1850, 1650}, {1750, 1650}, {1650, 1750},
        {1650, 1850}, {1650, 1950}, {1650, 2050}, {1650, 2150}, {1650, 2250}, {1650, 2350}, {1750, 2450}, {1850, 2450},
        {1950, 2450}, {2050, 2550}, {2050, 2650}, {1950, 2750}, {1850, 2750}, {1750, 2750}, {1650, 2750}, {1550, 2750},
        {1450, 2750}, {1350, 2650}, {1350, 2550}, {1350, 2450}, {1350, 2350}, {1350, 2250}, {1350, 2150}, {1350, 2050},
        {1350, 1950}, {1350, 1850}, {1350, 1750}, {1350, 1650}, {1350, 1550}, {1350, 1450}, {1450, 1350}, {1550, 1350},
        {1650, 1350}, {1750, 1350}, {1850, 1350}, {1950, 1250}, {2050, 1150}, {1950, 1050}, {1850, 1050}, {1750, 1050},
        {1650, 1050}, {1550, 1050}, {1450, 1050}, {1350, 1050}, {1250, 1050}, {1150, 1050}, {1050, 1150}, {1050, 1250},
        {1050, 1350}, {1050, 1450}, {1050, 1550}, {1050, 1650}, {1050, 1750}, {1050, 1850}, {1050, 1950}, {1050, 2050},
        {1050, 2150}, {1050, 2250}, {1050, 2350}, {1050, 2450}, {1050, 2550}, {1050, 2650}, {1050, 2750}, {1050, 2850},
        {1050, 2950}, {1150, 3050}, {1250, 3050}, {1350, 3050}, {1450, 3050}, {1550, 3050}, {1650, 3050}, {1750, 3050},
        {1850, 3050}, {1950, 3150}, {2050, 3250}, {1950, 3350}, {1850, 3350}, {1750, 3350}, {1650, 3350}, {1550, 3350},
        {1450, 3350}, {1350, 3350}, {1250, 3350}, {1150, 3350}, {1050, 3350}, {950, 3350},  {850, 3350},  {750, 3250},
        {750, 3150},  {750, 3050},  {750, 2950},  {750, 2850},  {750, 2750},  {750, 2650},  {750, 2550},  {750, 2450},
        {750, 2350},  {750, 2250},  {750, 2150},  {750, 2050},  {750, 1950},  {750, 1850},  {750, 1750},  {750, 1650},
        {750, 1550},  {750, 1450},  {750, 1350},  {750, 1250},  {750, 1150},  {750, 1050},  {750, 950},   {750, 850},
        {850, 750},   {950, 750},   {1050, 750},  {1150, 750},  {1250, 750},  {1350, 750},  {1450, 750},  {1550, 750},
        {1650, 750},  {1750, 750},  {1850, 750},  {1950, 650},  {2050, 550},  {2150, 450},  {2250, 450},  {2350, 450},
        {2450, 450},  {2550, 450},  {2650, 450},  {2750, 450},  {2850, 450},  {2950, 450},  {3050, 450},  {3150, 450},
        {3250, 450},  {3350, 450},  {3450, 450},  {3550, 450},  {3650, 550},  {3650, 650},  {3650, 750},  {3650, 850},
        {3650, 950},  {3650, 1050}, {3650, 1150}, {3650, 1250}, {3650, 1350}, {3650, 1450}, {3650, 1550}, {3650, 1650},
        {3650, 1750}, {3650, 1850}, {3650, 1950}, {3650, 2050}}},
      {"the window's far edge, 32 tiles out",
       {std::string(70, '.'), std::string(70, '.')},
       {150, 50},
       {3300, 60},
       {{150, 50}, {3300, 60}}},
      {"past the window's edge", {std::string(70, '.'), std::string(70, '.')}, {150, 50}, {3350, 60}, {}},
      {"a way round outside the window",
       {std::string(70, '.'), std::string(20, '.') + "#" + std::string(49, '.'),
        std::string(20, '#') + "#" + std::string(49, '.')},
       {150, 250},
       {2550, 250},
       {{150, 250},  {250, 150},  {350, 150},  {450, 150},  {550, 150},  {650, 150},  {750, 150},
        {850, 150},  {950, 150},  {1050, 150}, {1150, 150}, {1250, 150}, {1350, 150}, {1450, 150},
        {1550, 150}, {1650, 150}, {1750, 150}, {1850, 150}, {1950, 150}, {2050, 50},  {2150, 150},
        {2250, 250}, {2350, 250}, {2450, 250}, {2550, 250}}},
  };
  return cases;
}

// Compares whole paths and not just their length, so a search that breaks ties between equally
// long ways differently fails here.
TEST(PathFinderPaths, EachMapGivesItsPath) {
  for (const Case& c : Cases()) {
    Lay(c.map);
    // A new finder for each map, so nothing of an earlier search can influence the result.
    gPathFinder finder;
    const int found = finder.FindPath(c.start[0], c.start[1], c.goal[0], c.goal[1]);
    EXPECT_EQ(found, c.path.empty() ? 0 : 1) << c.what;
    // Without a path there are no nodes to compare, and the return value has already been checked.
    if (found) {
      EXPECT_EQ(Text(Walk(finder)), Text(c.path)) << c.what;
    }
  }
  // Lay writes into the one map controller that all tests share, so the test unloads it when done.
  gMapCtrl::GetInstance().Unload();
}

// One finder searching again and again finds the same paths as fresh ones.
TEST(PathFinderPaths, AFinderSearchingAgainFindsTheSamePaths) {
  // Lives through all maps and both rounds, so whatever it keeps between searches meets maps of
  // other sizes and searches that failed.
  gPathFinder reused;
  // The second round matters for the first maps: they are now searched by a finder that has been
  // through the whole table, including the long way through the rings.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : Cases()) {
      // Laid again before each search, as the finder reads the shared grid and that still holds
      // the previous map.
      Lay(c.map);
      const int found = reused.FindPath(c.start[0], c.start[1], c.goal[0], c.goal[1]);
      EXPECT_EQ(found, c.path.empty() ? 0 : 1) << c.what;
      if (found) {
        // Walk takes the finder to the end of its path, so the next search starts from a used-up
        // path and must set its position anew.
        EXPECT_EQ(Text(Walk(reused)), Text(c.path)) << c.what;
      }
    }
  gMapCtrl::GetInstance().Unload();
}

}  // namespace
