// Loading a synthetic map (256 x 256 tiles, 100 structure meshes, 2,000
// objects, 8 terrain textures) against its floor: reading the same files
// and loading the same textures (read, decode, upload). The ratio is the
// map reader's own cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/archive_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/rpgmap_writer.h"

namespace {

namespace dw = data_writers;

constexpr std::uint32_t kSide = 256;
constexpr int kMeshes = 100;
constexpr int kObjects = 2000;
constexpr int kTerrainTextures = 8;
constexpr int kStructTextures = 4;

// The members go in reverse order, so the GL context is destroyed before the folder that holds the
// files.
struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::string mapPath;
  std::vector<std::string> meshPaths, texturePaths;
  // Sum of every file that Save wrote: the map, the meshes and the textures. Both benchmarks
  // report it as the bytes of one iteration, so their throughputs compare directly.
  std::size_t bytes = 0;

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gFeatureFlags &= ~FEATURE_SOUND;
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    dw::RpgMap map;
    map.folder = "bench";
    map.script = "title bench\n";
    for (int i = 0; i < kTerrainTextures; ++i) {
      const std::string name = i == 0 ? "default.bmx" : "t" + std::to_string(i) + ".bmx";
      map.textures.push_back(name);
      texturePaths.push_back(Save("Terrain/bench/" + name, dw::SolidBmx(64, 64, 3, 40, 30 * i, 90)));
    }
    dw::FlatGrid(map, kSide, kSide);
    dw::AddHill(map, 80, 80, 60, 90);
    // Textures repeat every 8 tiles: tile 7 takes texture 7 and tile 8 takes texture 0 again. The
    // 8 must not exceed kTerrainTextures, or tiles would name textures that the list lacks.
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) map.tiles[i].texture = static_cast<std::uint8_t>(i % 8);
    // Ten separate squares along the diagonal, from 0..15 up to 180..195, so all lie within the
    // 256 tiles of a side.
    for (int a = 0; a < 10; ++a)
      map.areas.push_back({a * 20, a * 20, a * 20 + 15, a * 20 + 15, {}, "fog 2500 4000 0.5 10 20 30\nmapjump 1\n"});
    for (int m = 0; m < kMeshes; ++m) {
      // Each box is one unit wider and higher than the one before, so no two meshes are the same:
      // mesh 99 starts at x = -199 and is 249 high.
      const float lo[3] = {-100.0f - m, 0, -80}, hi[3] = {100, 150.0f + m, 80};
      const std::string wall = "w" + std::to_string(m % kStructTextures) + ".bmx";
      const std::string roof = "w" + std::to_string((m + 1) % kStructTextures) + ".bmx";
      const std::string name = "m" + std::to_string(m) + ".blk";
      map.meshes.push_back(name);
      meshPaths.push_back(Save("Struct/bench/" + name, dw::WriteBlk(dw::BoxMesh(lo, hi, wall, roof))));
    }
    for (int t = 0; t < kStructTextures; ++t)
      texturePaths.push_back(
          Save("Struct/bench/w" + std::to_string(t) + ".bmx", dw::SolidBmx(64, 64, 3, 200, 50 * t, 10)));
    // A grid of 50 columns and 40 rows; the integer division o / 50 gives the row. Object 1999
    // lands at x = 49 * 500 + 50 = 24550, z = 39 * 600 + 50 = 23450.
    for (int o = 0; o < kObjects; ++o) {
      const float x = float(o % 50) * 500 + 50, z = float(o / 50) * 600 + 50;
      // Every tenth object is a light, which gives 200 lights and 1,800 structures. As kMeshes is
      // a multiple of 10, meshes 9, 19 and so on to 99 are listed in the map but no structure uses
      // them.
      if (o % 10 == 9)
        map.objects.push_back({1, 1, x, 100, z, 0, 0, "type light_static\nlight_color 255 255 255\nlight_range 400\n"});
      else
        map.objects.push_back({0, 0, x, 0, z, (o * 37) % 360, static_cast<std::uint32_t>(o % kMeshes), ""});
    }
    mapPath = Save("map/bench.map", dw::WriteRpgMap(map));
  }

  // Takes a name relative to Data/ and gives back the path that the floor later reads.
  std::string Save(const std::string& name, const dw::Bytes& data) {
    bytes += data.size();
    return dir.Write("Data/" + name, std::string(data.begin(), data.end()));
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadMap(benchmark::State& state) {
  for (auto _ : state) {
    gArchiveMap reader(gMapCtrl::GetInstance());
    benchmark::DoNotOptimize(reader.LoadMap(Data().mapPath));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().bytes));
}

// The caller owns the buffer; it starts as null so that the delete[] is harmless if nothing was
// allocated.
void ReadWhole(const std::string& path) {
  unsigned char* bytes = nullptr;
  std::size_t length = 0;
  gUtil::ReadFile(path, &bytes, &length);
  benchmark::DoNotOptimize(bytes);
  delete[] bytes;
}

// The same files read, and the same textures loaded, without the map.
void BM_ReadFilesAndLoadTextures(benchmark::State& state) {
  for (auto _ : state) {
    ReadWhole(Data().mapPath);
    for (const std::string& path : Data().meshPaths) ReadWhole(path);
    // Made anew in each iteration, so no texture object is reused and their destruction is timed
    // too.
    std::vector<gTex> textures(Data().texturePaths.size());
    for (std::size_t i = 0; i < textures.size(); ++i) textures[i].Load(Data().texturePaths[i]);
    benchmark::DoNotOptimize(textures.back().frames[0].glName);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("LoadMap", BM_LoadMap)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadFilesAndLoadTextures", BM_ReadFilesAndLoadTextures)->Unit(benchmark::kMillisecond);
  bench::AddRatio({"map load " + std::to_string(kSide) + "x" + std::to_string(kSide) + " tiles, " +
                       std::to_string(kMeshes) + " meshes, " + std::to_string(kObjects) +
                       " objects / read files + load textures",
                   "LoadMap", "ReadFilesAndLoadTextures", false, 0});
  // Builds the fixture before any timing starts; otherwise the first benchmark to call Data()
  // would pay for writing the files.
  Data();
  const int result = bench::Main(argc, argv);
  // The map is released here, while the GL context still exists: the static fixture that owns it
  // is destroyed only after main returns.
  gMapCtrl::GetInstance().Unload();
  return result;
}
