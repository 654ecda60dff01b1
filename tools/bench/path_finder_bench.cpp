// The path finder's search out of a maze of rings around the start, on a
// 256 x 256 map and on a 64 x 64 map that holds the same maze, against the
// floor of one pass over the tiles of the 65 x 65 window. A first ratio
// near 1 shows that the search costs what its window holds, not the map.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

// Every tile of the window around the start read once.
void BM_WindowPass(benchmark::State& state) {
  LayMaze(256);
  const int c = 128;
  const std::vector<gMapTile>& tiles = Tiles().tiles;
  for (auto _ : state) {
    int blocked = 0;
    for (int z = c - 32; z <= c + 32; ++z)
      for (int x = c - 32; x <= c + 32; ++x) blocked += tiles[std::size_t(z) * 256 + x].flags & TILE_BLOCKED;
    benchmark::DoNotOptimize(blocked);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("FindPath256", BM_FindPath256)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindPath64", BM_FindPath64)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("WindowPass", BM_WindowPass)->Unit(benchmark::kMicrosecond);
  bench::AddRatio({"path search, maze of " + std::to_string(kRings) + " rings: 256x256 / 64x64 map", "FindPath256",
                   "FindPath64", false, 0});
  bench::AddRatio({"path search on 256x256 / one pass over the 65x65 window", "FindPath256", "WindowPass", false, 0});
  const int result = bench::Main(argc, argv);
  gMapCtrl::GetInstance().Unload();
  return result;
}
