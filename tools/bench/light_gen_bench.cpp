// Baking 200 static lights (ranges 400 to 1,500 units, every kind) and 100
// box structures into a hilly 256 x 256 map, against the floor of one pass
// that writes every vertex colour of the map once.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"
#include "client/core/script_base.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "platform/random.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr int kSide = 256;
constexpr int kLights = 200;
constexpr int kStructures = 100;

gMapCtrl& Map() { return gMapCtrl::GetInstance(); }

float Spot() { return static_cast<float>(plat::Rand() % (kSide * 100)); }

// A box of ten faces (four walls of two triangles and a two-triangle roof)
// with flat corner normals, as a structure mesh of part 0.
void MakeBox(gMapMesh& mesh) {
  const float p[8][3] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100},   {-100, 0, 100},
                         {-100, 200, -100}, {100, 200, -100}, {100, 200, 100}, {-100, 200, 100}};
  const std::uint32_t faces[10][3] = {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7},
                                      {2, 7, 6}, {3, 0, 4}, {3, 4, 7}, {4, 5, 6}, {4, 6, 7}};
  const float normals[10][3] = {{0, 0, -1}, {0, 0, -1}, {1, 0, 0},  {1, 0, 0}, {0, 0, 1},
                                {0, 0, 1},  {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}};
  gMapMeshPart& part = mesh.parts.emplace_back();
  part.vertexCount = 8;
  part.faceCount = 10;
  for (const auto& v : p) part.positions.insert(part.positions.end(), v, v + 3);
  for (int f = 0; f < 10; ++f) {
    part.indices.insert(part.indices.end(), faces[f], faces[f] + 3);
    for (int corner = 0; corner < 3; ++corner) part.cornerNormals.insert(part.cornerNormals.end(), normals[f], normals[f] + 3);
  }
  mesh.partCount = 1;
  mesh.radius = 173;
}

gMapObject Light(int i) {
  static const char* const kinds[] = {"light_static", "light_static_dist", "light_static_dark"};
  const int kind = i % 3;
  gMapObject light;
  light.kind = MAP_OBJECT_SPECIAL;
  light.subkind = static_cast<std::uint8_t>(kind + 1);
  light.position.Set(Spot(), 300, Spot());
  char script[160];
  std::snprintf(script, sizeof script, "type %s\nlight_color %d %d %d\nlight_range %d\nlight_hotspot 0.3\n", kinds[kind],
                120 + i % 100, 90 + i % 60, 60 + i % 40, 400 + (i * 37) % 1100);
  light.script = std::make_unique<gScriptBase>();
  light.script->Parse(script);
  return light;
}

void SetUpMap() {
  plat::SRand(7);
  gMapTileProp& t = Map().GetTileProp();
  t.width = t.height = kSide;
  t.tiles.assign(std::size_t(kSide) * kSide, gMapTile{});
  t.heights.resize(std::size_t(kSide + 1) * (kSide + 1));
  for (int z = 0; z <= kSide; ++z)
    for (int x = 0; x <= kSide; ++x)
      t.heights[std::size_t(z) * (kSide + 1) + x] = static_cast<std::uint8_t>(128 + (x * 7 + z * 3) % 40 - 20);
  gMapObjectProp& props = Map().GetObjectProp();
  MakeBox(props.meshes.emplace_back());
  for (int s = 0; s < kStructures; ++s) {
    gMapObject& box = props.objects.emplace_back();
    box.position.Set(Spot(), 0, Spot());
    box.yaw = (s * 53) % 360;
    box.meshInst = std::make_unique<gMapMeshInst>();
    box.meshInst->mesh = &props.meshes[0];
  }
  for (int i = 0; i < kLights; ++i) props.objects.push_back(Light(i));
}

void BM_Generate(benchmark::State& state) {
  for (auto _ : state) {
    gLightGen::GetInstance().Generate();
    benchmark::DoNotOptimize(Map().GetTileProp().litColours.data());
  }
}

// Every vertex colour of the map written once.
void BM_WriteVertexColours(benchmark::State& state) {
  std::vector<std::uint8_t>& colours = Map().GetTileProp().litColours;
  for (auto _ : state) {
    std::uint8_t* c = colours.data();
    for (int z = 0; z <= kSide; ++z) {
      for (int x = 0; x <= kSide; ++x, c += 3) {
        c[0] = static_cast<std::uint8_t>(x);
        c[1] = static_cast<std::uint8_t>(z);
        c[2] = static_cast<std::uint8_t>(x + z);
      }
    }
    benchmark::DoNotOptimize(colours.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Generate", BM_Generate)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WriteVertexColours", BM_WriteVertexColours)->Unit(benchmark::kMillisecond);
  SetUpMap();
  gLightGen::GetInstance().Generate();  // the colours the floor writes into
  bench::AddRatio({"bake " + std::to_string(kLights) + " lights into " + std::to_string(kSide) + "x" +
                       std::to_string(kSide) + " tiles / one pass writing every vertex colour",
                   "Generate", "WriteVertexColours", false, 0});
  const int result = bench::Main(argc, argv);
  Map().Unload();
  return result;
}
