// Baking 200 static lights (ranges 400 to 1,500 units, every kind) and 100
// box structures into a hilly 256 x 256 map, against the floor of a plain
// bake: the lights parsed beforehand, each light's vertex rectangle and
// each structure's corners lit in plain loops with the same arithmetic, its
// bytes checked equal to the bake's before the rounds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  const float p[8][3] = {{-100, 0, -100},   {100, 0, -100},   {100, 0, 100},   {-100, 0, 100},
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
    for (int corner = 0; corner < 3; ++corner)
      part.cornerNormals.insert(part.cornerNormals.end(), normals[f], normals[f] + 3);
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
  std::snprintf(script, sizeof script, "type %s\nlight_color %d %d %d\nlight_range %d\nlight_hotspot 0.3\n",
                kinds[kind], 120 + i % 100, 90 + i % 60, 60 + i % 40, 400 + (i * 37) % 1100);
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

// The plain bake's input and output: the lights parsed once, its own
// colours for the terrain and for each structure.
struct PlainBake {
  std::vector<gLight> lights[2];  // additive, then subtractive
  std::vector<std::uint8_t> terrain;
  std::vector<std::vector<std::uint8_t>> structures;
};

PlainBake& Plain() {
  static PlainBake bake;
  return bake;
}

void ParsePlainLights() {
  for (const gMapObject& o : Map().GetObjectProp().objects) {
    if (o.kind != MAP_OBJECT_SPECIAL || o.subkind < MAP_LIGHT_STATIC || o.subkind > MAP_LIGHT_DARK) continue;
    gLightGen::ParseLight(o, Plain().lights[o.subkind == MAP_LIGHT_DARK ? 1 : 0].emplace_back());
  }
}

// One light's share on a colour, as the bake adds (sign 1) or takes it away.
void Share(std::uint8_t* rgb, const gVector3& p, const gVector3& n, const gLight& light, float sign) {
  const int sum = rgb[0] + rgb[1] + rgb[2];
  if (sum == (sign > 0 ? 765 : 0)) return;
  float out[3] = {0, 0, 0};
  gLightGen::PointLight(p, n, light, out);
  for (int c = 0; c < 3; ++c) {
    const float v = static_cast<float>(rgb[c]) + sign * out[c];
    rgb[c] = v >= 255.0f ? 255 : v > 0.0f ? static_cast<std::uint8_t>(v) : 0;
  }
}

void PlainTerrain() {
  const gMapTileProp& t = Map().GetTileProp();
  std::vector<std::uint8_t>& colours = Plain().terrain;
  colours.assign(std::size_t(kSide + 1) * (kSide + 1) * 3, 0);
  const auto h = [&](int x, int z) { return static_cast<float>(t.VertexByte(x, z)); };
  const auto side = [](int i, int step) { return i + step < 0 || i + step > kSide ? i - step : i + step; };
  for (int mode = 0; mode < 2; ++mode)
    for (const gLight& light : Plain().lights[mode]) {
      const gLightRect r = gLightGen::GetLightRect(light, t);
      for (int z = r.z0; z < r.z1; ++z)
        for (int x = r.x0; x < r.x1; ++x) {
          gVector3 n;
          if (light.type == LIGHT_STATIC)
            n = {h(side(x, -1), z) - h(side(x, 1), z), 20.0f, h(x, side(z, -1)) - h(x, side(z, 1))};
          const gVector3 p(x * 100.0f, gMapTileProp::HeightOf(t.VertexByte(x, z)), z * 100.0f);
          Share(&colours[(std::size_t(z) * (kSide + 1) + x) * 3], p, n, light, mode == 0 ? 1.0f : -1.0f);
        }
    }
}

void PlainStructures() {
  const std::vector<gMapObject>& objects = Map().GetObjectProp().objects;
  Plain().structures.resize(objects.size());
  std::vector<gVector3> positions, normals;
  for (std::size_t o = 0; o < objects.size(); ++o) {
    const gMapObject& object = objects[o];
    if (object.kind != MAP_OBJECT_MESH) continue;
    const gMapMeshPart& part = object.meshInst->mesh->parts[0];
    const std::size_t corners = std::size_t(part.faceCount) * 3;
    std::vector<std::uint8_t>& colours = Plain().structures[o];
    colours.assign(corners * 3, 0);
    positions.resize(corners);
    normals.resize(corners);
    const float yaw = static_cast<float>(object.yaw) * 0.0174532f;
    for (std::size_t k = 0; k < corners; ++k) {
      const float* p = &part.positions[std::size_t(part.indices[k]) * 3];
      positions[k].Set(p[0], p[1], p[2]);
      normals[k].Set(part.cornerNormals[k * 3], part.cornerNormals[k * 3 + 1], part.cornerNormals[k * 3 + 2]);
      if (object.yaw != 0) positions[k].RotateY(yaw), normals[k].RotateY(yaw);
      positions[k] = positions[k] + object.position;
    }
    const float reachBeyond = object.meshInst->mesh->radius + 100.0f;
    for (int mode = 0; mode < 2; ++mode)
      for (const gLight& light : Plain().lights[mode]) {
        const float reach = reachBeyond + light.range;
        if (std::fabs(light.position.x - object.position.x) > reach ||
            std::fabs(light.position.z - object.position.z) > reach)
          continue;
        for (std::size_t k = 0; k < corners; ++k)
          Share(&colours[k * 3], positions[k], normals[k], light, mode == 0 ? 1.0f : -1.0f);
      }
  }
}

void BM_PlainBake(benchmark::State& state) {
  for (auto _ : state) {
    PlainTerrain();
    PlainStructures();
    benchmark::DoNotOptimize(Plain().terrain.data());
    benchmark::ClobberMemory();
  }
}

// The floor's bytes against the bake's: a floor that lights otherwise is no floor.
bool PlainBakeMatches() {
  gLightGen::GetInstance().Generate();
  PlainTerrain();
  PlainStructures();
  if (Plain().terrain != Map().GetTileProp().litColours) return false;
  const std::vector<gMapObject>& objects = Map().GetObjectProp().objects;
  for (std::size_t o = 0; o < objects.size(); ++o)
    if (objects[o].kind == MAP_OBJECT_MESH && Plain().structures[o] != objects[o].meshInst->litColours) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Generate", BM_Generate)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainBake", BM_PlainBake)->Unit(benchmark::kMillisecond);
  SetUpMap();
  ParsePlainLights();
  if (!PlainBakeMatches()) {
    std::fprintf(stderr, "the plain bake's colours differ from the bake's\n");
    return EXIT_FAILURE;
  }
  bench::AddRatio({"bake " + std::to_string(kLights) + " lights and " + std::to_string(kStructures) +
                       " structures into " + std::to_string(kSide) + "x" + std::to_string(kSide) +
                       " tiles / a plain bake of the same bytes",
                   "Generate", "PlainBake", false, 1.2});
  const int result = bench::Main(argc, argv);
  Map().Unload();
  return result;
}
