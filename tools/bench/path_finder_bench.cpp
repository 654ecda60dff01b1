// The path finder's search out of a maze of rings around the start, on a
// 256 x 256 map and on a 64 x 64 map that holds the same maze, against the
// floor of a textbook A* (a binary heap, eight neighbours of one step each,
// the Chebyshev distance, which never overestimates such steps) over the
// same grid and 65 x 65 window. A first ratio near 1 shows that the search
// costs what its window holds, not the map. The ratios are of the benchmark
// thread's CPU time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <vector>

#include "client/world/map_ctrl.h"
#include "client/world/path_finder.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr int kRings = 10;  // rings of radius 3, 6, .. 30 tiles around the start

gMapTileProp& Tiles() { return gMapCtrl::GetInstance().GetTileProp(); }

void Block(int x, int z) { Tiles().tiles[std::size_t(z) * Tiles().width + x].flags |= TILE_BLOCKED; }

// An open map of side x side tiles with the maze around its centre tile:
// square rings with one gap each, on alternate sides, so that the way out
// winds around every ring.
void LayMaze(int side) {
  gMapTileProp& t = Tiles();
  t.width = t.height = side;
  t.tiles.assign(std::size_t(side) * side, gMapTile{});
  const int c = side / 2;
  for (int ring = 1; ring <= kRings; ++ring) {
    const int r = 3 * ring;
    const int gapZ = ring % 2 ? c - r : c + r;
    for (int i = -r; i <= r; ++i) {
      Block(c + i, c - r);
      Block(c + i, c + r);
      Block(c - r, c + i);
      Block(c + r, c + i);
    }
    Tiles().tiles[std::size_t(gapZ) * side + c].flags = gMapTile{}.flags;
  }
}

struct Search {
  int sx, sz, gx, gz;
};

// From the centre tile to a tile outside the last ring, 31 tiles east.
Search MazeSearch(int side) {
  const int c = side / 2;
  return {c * 100 + 50, c * 100 + 50, (c + 31) * 100 + 50, c * 100 + 50};
}

void RunSearch(benchmark::State& state, int side) {
  LayMaze(side);
  const Search s = MazeSearch(side);
  gPathFinder probe;
  if (!probe.FindPath(s.sx, s.sz, s.gx, s.gz)) {
    state.SkipWithError("the maze has no way out");
    return;
  }
  state.counters["steps"] = probe.GetStepCount();
  for (auto _ : state) {
    gPathFinder finder;
    benchmark::DoNotOptimize(finder.FindPath(s.sx, s.sz, s.gx, s.gz));
  }
}

void BM_FindPath256(benchmark::State& state) { RunSearch(state, 256); }
void BM_FindPath64(benchmark::State& state) { RunSearch(state, 64); }

// A textbook A* from the start tile to the goal tile inside the window of
// 32 tiles around the start: unit steps, straight or diagonal, the
// Chebyshev distance as the estimate, a binary heap of open cells; the
// step count of a shortest path.
class TextbookAStar {
 public:
  int Find(const std::vector<gMapTile>& tiles, int side, int sx, int sz, int gx, int gz) {
    const int x0 = sx - kReach, z0 = sz - kReach;
    g_.assign(kCells, kUnseen);
    closed_.assign(kCells, 0);
    Heap open;
    const auto cell = [&](int x, int z) { return (z - z0) * kSideCells + (x - x0); };
    const auto estimate = [&](int x, int z) { return std::max(std::abs(x - gx), std::abs(z - gz)); };
    g_[cell(sx, sz)] = 0;
    open.push({estimate(sx, sz), sx, sz});
    while (!open.empty()) {
      const Entry e = open.top();
      open.pop();
      const int c = cell(e.x, e.z);
      if (closed_[c]) continue;
      closed_[c] = 1;
      if (e.x == gx && e.z == gz) return g_[c];
      for (const auto& d : kSteps) {
        const int x = e.x + d[0], z = e.z + d[1];
        if (x < x0 || z < z0 || x >= x0 + kSideCells || z >= z0 + kSideCells || x < 0 || z < 0 || x >= side ||
            z >= side)
          continue;
        if (tiles[std::size_t(z) * side + x].flags & TILE_BLOCKED) continue;
        const int n = cell(x, z), g = g_[c] + 1;
        if (closed_[n] || g >= g_[n]) continue;
        g_[n] = g;
        open.push({g + estimate(x, z), x, z});
      }
    }
    return -1;
  }

 private:
  struct Entry {
    int f, x, z;
    bool operator>(const Entry& o) const { return f > o.f; }
  };
  using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
  static constexpr int kReach = 32, kSideCells = 2 * kReach + 1, kCells = kSideCells * kSideCells;
  static constexpr int kUnseen = 1 << 30;
  static constexpr int kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  std::vector<int> g_;
  std::vector<std::uint8_t> closed_;
};

void BM_TextbookAStar(benchmark::State& state) {
  LayMaze(256);
  const Search s = MazeSearch(256);
  TextbookAStar search;
  const int steps = search.Find(Tiles().tiles, 256, s.sx / 100, s.sz / 100, s.gx / 100, s.gz / 100);
  if (steps < 0) {
    state.SkipWithError("the maze has no way out");
    return;
  }
  state.counters["steps"] = steps;
  for (auto _ : state)
    benchmark::DoNotOptimize(search.Find(Tiles().tiles, 256, s.sx / 100, s.sz / 100, s.gx / 100, s.gz / 100));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("FindPath256", BM_FindPath256)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindPath64", BM_FindPath64)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TextbookAStar", BM_TextbookAStar)->Unit(benchmark::kMicrosecond);
  bench::AddRatio({"path search, maze of " + std::to_string(kRings) + " rings (CPU): 256x256 / 64x64 map",
                   "FindPath256", "FindPath64", false, 0, true});
  bench::AddRatio({"path search on 256x256 (CPU) / textbook A* with a binary heap, same grid and window", "FindPath256",
                   "TextbookAStar", false, 1.5, true});
  const int result = bench::Main(argc, argv);
  gMapCtrl::GetInstance().Unload();
  return result;
}
