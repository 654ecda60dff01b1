/*
 * Searches small grids for paths and checks the rules each path must obey, without fixing the
 * exact route round an obstacle. The helpers write straight into the tiles of the shared map, so a
 * test lays its grid first, then blocks tiles, then searches. A result is judged by its return
 * value and step count and by walking it node by node. Further tests cover what a finder holds
 * after a failed search and after handing its path to another.
 */
#include "client/world/path_finder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "client/world/map_ctrl.h"
#include "tests/client/world/path_walk.h"

namespace {

using path_testing::Point;
using path_testing::Tiles;
using path_testing::Walk;

// Replaces all tiles, which also clears what an earlier case blocked. Width, height and tile count
// are set together because tiles are found at z x width + x.
void OpenGrid(int width, int height) {
  Tiles().width = width;
  Tiles().height = height;
  Tiles().tiles.assign(std::size_t(width) * height, gMapTile{});
}

// The indices aren't checked, so the tile must lie on the grid laid by OpenGrid.
void Block(int x, int z) { Tiles().tiles[std::size_t(z) * Tiles().width + x].flags |= TILE_BLOCKED; }

bool Blocked(int x, int z) { return Tiles().tiles[std::size_t(z) * Tiles().width + x].flags & TILE_BLOCKED; }

// A node path: from the start tile's centre through adjacent walkable tile
// centres to the exact goal.
void ExpectNodePath(const std::vector<Point>& nodes, Point start, Point goal, const char* what) {
  // The nodes read below must exist; on failure this leaves only the helper, and the calling test
  // goes on.
  ASSERT_GE(nodes.size(), 2u) << what;
  // The path begins at the centre of the start tile and not at the start itself: (1530, 520) gives
  // (1550, 550).
  EXPECT_EQ(nodes.front(), (Point{start[0] / 100 * 100 + 50, start[1] / 100 * 100 + 50})) << what;
  EXPECT_EQ(nodes.back(), goal) << what;
  // Begins at the second node, so the start tile isn't required to be open.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const int x = nodes[i][0] / 100, z = nodes[i][1] / 100;
    EXPECT_LE(std::abs(x - nodes[i - 1][0] / 100), 1) << what << " node " << i;
    EXPECT_LE(std::abs(z - nodes[i - 1][1] / 100), 1) << what << " node " << i;
    EXPECT_FALSE(Blocked(x, z)) << what << " node " << i;
    // The last node is the exact goal, which may lie off the centre, as (270, 560) does.
    if (i + 1 < nodes.size()) {
      EXPECT_EQ(nodes[i][0] % 100, 50) << what << " node " << i;
    }
  }
}

bool Visits(const std::vector<Point>& nodes, Point tile) {
  for (const Point& p : nodes)
    if (p[0] / 100 == tile[0] && p[1] / 100 == tile[1]) return true;
  return false;
}

struct PathCase {
  // The defaults let a simple case stop after `found`: not straight, no tiles to visit, any number
  // of steps.
  PathCase(const char* what_, int width_, int height_, std::function<void()> lay_, Point start_, Point goal_,
           int found_, bool straight_ = false, std::vector<Point> through_ = {}, int steps_ = -1)
      : what(what_),
        width(width_),
        height(height_),
        lay(std::move(lay_)),
        start(start_),
        goal(goal_),
        found(found_),
        straight(straight_),
        through(std::move(through_)),
        steps(steps_) {}

  const char* what;
  int width, height;
  std::function<void()> lay;  // the blocked tiles
  Point start, goal;
  int found;
  bool straight;
  std::vector<Point> through;  // tiles the path must visit
  int steps;                   // -1: any
};

const auto kOpen = [] {};

TEST(PathFinderTest, FindsPathsOnTheGrid) {
  // Distances count from the corner of the start tile: from 15050 that is 15000, so 18200 and
  // 11800 are just within 3200 units and 18201 and 11799 just outside. From 1099 the corner is
  // 1000, so 4201 is too far although only 3102 units away.
  const PathCase cases[] = {
      {"start and goal in one tile", 10, 10, kOpen, {150, 150}, {180, 120}, 0},
      {"3200 straight", 80, 10, kOpen, {1000, 500}, {4200, 500}, 1, true, {}, 1},
      {"3201", 80, 10, kOpen, {1000, 500}, {4201, 500}, 0},
      {"the window is measured from the start cell's corner", 80, 10, kOpen, {1099, 500}, {4201, 500}, 0},
      {"3200 back and down", 80, 80, kOpen, {4000, 4000}, {800, 800}, 1, true, {}, 1},
      {"blocked goal", 10, 10, [] { Block(5, 5); }, {150, 150}, {550, 550}, 0},
      {"one blocked tile", 20, 20, [] { Block(8, 6); }, {1530, 520}, {270, 560}, 1},
      {"wall with a gap",
       20,
       20,
       [] {
         for (int z = 0; z < 20; ++z)
           if (z != 15) Block(10, z);
       },
       {550, 550},
       {1550, 550},
       1,
       false,
       {{10, 15}}},
      {"diagonal steps between tiles touching at a corner",
       11,
       11,
       [] {
         // Blocks a line from edge to edge whose tiles touch only at corners, so the only way
         // across is a diagonal step between two of them.
         for (int x = 0; x <= 10; ++x) Block(x, 10 - x);
       },
       {250, 250},
       {850, 850},
       1},
      {"enclosed goal",
       10,
       10,
       [] {
         // Blocks all eight neighbours but leaves the goal tile open, so the search itself must
         // find that there is no way in.
         for (int z = 4; z <= 6; ++z)
           for (int x = 4; x <= 6; ++x)
             if (x != 5 || z != 5) Block(x, z);
       },
       {150, 150},
       {550, 550},
       0},
      {"one-tile corridor",
       20,
       5,
       [] {
         // Leaves only row 2 open. From tile 1 to tile 19 that makes 18 steps and 19 nodes.
         for (int z = 0; z < 5; ++z)
           for (int x = 0; x < 20; ++x)
             if (z != 2) Block(x, z);
       },
       {150, 250},
       {1950, 250},
       1,
       false,
       {},
       18},  // from its end: one open node at a time
      {"start off the grid", 10, 10, kOpen, {-50, 150}, {550, 550}, 0},
      {"goal off the grid", 10, 10, kOpen, {150, 150}, {-50, 150}, 0},
      {"goal past the last row", 10, 10, kOpen, {150, 150}, {150, 1000}, 0},
      {"cells off the grid leave open ground", 10, 10, kOpen, {50, 150}, {50, 850}, 1, true, {}, 1},
      {"wider than high: 3200 right", 200, 20, kOpen, {15050, 1050}, {18200, 1050}, 1, true},
      {"wider than high: 3201 right", 200, 20, kOpen, {15050, 1050}, {18201, 1050}, 0},
      {"wider than high: 3200 left", 200, 20, kOpen, {15050, 1050}, {11800, 1050}, 1, true},
      {"wider than high: 3201 left", 200, 20, kOpen, {15050, 1050}, {11799, 1050}, 0},
      {"wider than high: a node path", 200, 20, [] { Block(165, 11); }, {15050, 1050}, {18150, 1050}, 1},
  };
  for (const PathCase& c : cases) {
    OpenGrid(c.width, c.height);
    c.lay();
    gPathFinder finder;
    ASSERT_EQ(finder.FindPath(c.start[0], c.start[1], c.goal[0], c.goal[1]), c.found) << c.what;
    if (!c.found) {
      EXPECT_EQ(finder.IsAtEnd(), 1) << c.what;
      EXPECT_EQ(finder.GetStepCount(), 0) << c.what;
      continue;
    }
    // Read before Walk, which moves the finder to the end of its path.
    const int steps = finder.GetStepCount();
    const std::vector<Point> nodes = Walk(finder);
    EXPECT_EQ(steps + 1, static_cast<int>(nodes.size())) << c.what;
    if (c.steps >= 0) {
      EXPECT_EQ(steps, c.steps) << c.what;
    }
    if (c.straight) {
      // A straight path starts at the exact start, unlike a node path, which starts at a tile
      // centre.
      EXPECT_EQ(nodes, (std::vector<Point>{c.start, c.goal})) << c.what;
    } else {
      EXPECT_GT(nodes.size(), 2u) << c.what;
      ExpectNodePath(nodes, c.start, c.goal, c.what);
    }
    for (const Point& tile : c.through) EXPECT_TRUE(Visits(nodes, tile)) << c.what;
  }
}

TEST(PathFinderTest, AFailedSearchKeepsThePreviousPathButNotItsFound) {
  OpenGrid(20, 20);
  Block(8, 6);
  gPathFinder finder;
  ASSERT_EQ(finder.FindPath(1530, 520, 270, 560), 1);
  EXPECT_EQ(finder.GetX(), 1550);
  EXPECT_EQ(finder.FindPath(1530, 520, 850, 650), 0);  // blocked goal: 0 at once
  EXPECT_EQ(finder.IsAtEnd(), 1);
  // Still the first node of the earlier path, the centre of tile 15, although the finder now
  // reports that it is at the end.
  EXPECT_EQ(finder.GetX(), 1550);

  // Width and height still say 20 x 20, so the search must notice the empty tile list itself.
  Tiles().tiles.clear();  // no grid at all
  EXPECT_EQ(finder.FindPath(150, 150, 550, 550), 0);
}

TEST(PathFinderTest, TakeOverMovesThePathAndLeavesTheOtherEmpty) {
  OpenGrid(20, 20);
  Block(8, 6);
  gPathFinder walker;
  {
    gPathFinder search;
    ASSERT_EQ(search.FindPath(1530, 520, 270, 560), 1);
    const int steps = search.GetStepCount();
    walker.TakeOver(search);
    EXPECT_EQ(walker.GetStepCount(), steps);
    EXPECT_EQ(search.IsAtEnd(), 1);
    EXPECT_EQ(search.GetStepCount(), 0);
    EXPECT_EQ(search.GetX(), 0);
    // A step on a finder without a path must do no harm.
    search.NextStep();
    // The emptied finder still searches.
    ASSERT_EQ(search.FindPath(150, 150, 1850, 1850), 1);
  }  // the temporary finder goes; the path it handed over stays
  // Taking over from itself must not lose the path: the walk below still ends at the goal of the
  // first search.
  walker.TakeOver(walker);
  walker.NextStep();
  const std::vector<Point> rest = Walk(walker);
  EXPECT_EQ(rest.back(), (Point{270, 560}));
}

}  // namespace
