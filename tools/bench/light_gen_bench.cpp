// Baking 200 static lights (ranges 400 to 1,500 units, every kind) and 100
// box structures into a hilly 256 x 256 map, against the floor of a plain
// bake written here: its lights taken from the numbers the scripts are
// made of, each light's vertex rectangle and each structure's corners lit
// in plain loops of float arithmetic, its bytes checked equal to the bake's
// before the rounds. The ratio is of the benchmark thread's CPU time.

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

// One light as the benchmark makes it: the numbers its script gives.
struct LightParams {
  int kind;  // 0 light_static, 1 light_static_dist, 2 light_static_dark
  float position[3];
  int colour[3];
  int range;
};

std::vector<LightParams>& AllParams() {
  static std::vector<LightParams> allParams;
  return allParams;
}

constexpr float kHotspot = 0.3f;

LightParams MakeParams(int i) {
  LightParams params{i % 3, {}, {120 + i % 100, 90 + i % 60, 60 + i % 40}, 400 + (i * 37) % 1100};
  params.position[0] = Spot();
  params.position[1] = 300;
  params.position[2] = Spot();
  return params;
}

gMapObject Light(const LightParams& params) {
  static const char* const kinds[] = {"light_static", "light_static_dist", "light_static_dark"};
  gMapObject light;
  light.kind = MAP_OBJECT_SPECIAL;
  light.subkind = static_cast<std::uint8_t>(params.kind + 1);
  light.position.Set(params.position[0], params.position[1], params.position[2]);
  char script[160];
  std::snprintf(script, sizeof script, "type %s\nlight_color %d %d %d\nlight_range %d\nlight_hotspot 0.3\n",
                kinds[params.kind], params.colour[0], params.colour[1], params.colour[2], params.range);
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
  for (int i = 0; i < kLights; ++i) props.objects.push_back(Light(AllParams().emplace_back(MakeParams(i))));
}

void BM_Generate(benchmark::State& state) {
  for (auto _ : state) {
    gLightGen::GetInstance().Generate();
    benchmark::DoNotOptimize(Map().GetTileProp().litColours.data());
  }
}

// The plain bake: its own lights, taken from the numbers of the scripts,
// and its own colours for the terrain and for each structure. It reads the
// map's heights and meshes and calls nothing of the project.
struct PlainLight {
  float position[3];
  bool facing;  // light_static: faces turned away stay unlit
  float colour[3];
  float range, hotspot;
};

struct PlainBake {
  std::vector<PlainLight> lights[2];  // additive, then subtractive
  std::vector<std::uint8_t> terrain;
  std::vector<std::vector<std::uint8_t>> structures;
  std::vector<float> positions, normals;  // a structure's corners, 3 floats each
};

PlainBake& Plain() {
  static PlainBake bake;
  return bake;
}

void PlainLights() {
  for (const LightParams& params : AllParams()) {
    PlainLight light{{params.position[0], params.position[1], params.position[2]},
                     params.kind == 0,
                     {float(params.colour[0]), float(params.colour[1]), float(params.colour[2])},
                     float(params.range),
                     kHotspot};
    Plain().lights[params.kind == 2 ? 1 : 0].push_back(light);
  }
}

// One light's share on a colour at p with normal n, added (sign 1) or taken
// away: full inside the hotspot, fading to the range, times the cosine to
// the light for a facing light; a colour already white (adding) or black
// (taking away) stays.
inline void Share(std::uint8_t* rgb, const float p[3], const float n[3], const PlainLight& light, float sign) {
  if (rgb[0] + rgb[1] + rgb[2] == (sign > 0 ? 765 : 0)) return;
  const float dx = p[0] - light.position[0], dy = p[1] - light.position[1], dz = p[2] - light.position[2];
  const float d2 = dx * dx + dy * dy + dz * dz;
  if (!(d2 <= light.range * light.range)) return;
  float cosine = 1.0f;
  if (light.facing) {
    float toLength = std::sqrt(d2);
    if (toLength == 0.0f) toLength = 1.0f;
    float nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (nLength == 0.0f) nLength = 1.0f;
    cosine =
        (-dx / toLength) * (n[0] / nLength) + (-dy / toLength) * (n[1] / nLength) + (-dz / toLength) * (n[2] / nLength);
    if (cosine < 0) return;
  }
  const float hot = light.range * light.hotspot;
  const float fade = d2 < (hot - 1.0f) * (hot - 1.0f) ? 1.0f : (light.range - std::sqrt(d2)) / (light.range - hot);
  for (int c = 0; c < 3; ++c) {
    const float v = static_cast<float>(rgb[c]) + sign * (light.colour[c] * 0.00392156f * fade * cosine * 255.0f);
    rgb[c] = v >= 255.0f ? 255 : v > 0.0f ? static_cast<std::uint8_t>(v) : 0;
  }
}

// A light's vertex bound on one axis: the vertices within its range, one
// more on each side, clamped to 0..last.
int PlainBound(float centre, float range, int side, int last) {
  const double r = std::trunc(double(range));
  const double v = std::trunc(std::trunc(double(centre) + side * r) / 100.0) + side;
  if (!(v > 0)) return 0;
  return v > last ? last : static_cast<int>(v);
}

void PlainTerrain() {
  const gMapTileProp& t = Map().GetTileProp();
  const std::uint8_t* heights = t.heights.data();
  const int last = t.width, row = t.width + 1, rows = t.height + 1;
  std::vector<std::uint8_t>& colours = Plain().terrain;
  colours.assign(std::size_t(row) * rows * 3, 0);
  const auto h = [&](int x, int z) { return static_cast<float>(heights[z * row + x]); };
  const auto side = [](int i, int step, int end) { return i + step < 0 || i + step > end ? i - step : i + step; };
  for (int mode = 0; mode < 2; ++mode)
    for (const PlainLight& light : Plain().lights[mode]) {
      const int x0 = PlainBound(light.position[0], light.range, -1, row);
      const int x1 = PlainBound(light.position[0], light.range, 1, row);
      const int z0 = PlainBound(light.position[2], light.range, -1, rows);
      const int z1 = PlainBound(light.position[2], light.range, 1, rows);
      for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
          float n[3] = {0, 0, 0};
          if (light.facing) {
            n[0] = h(side(x, -1, last), z) - h(side(x, 1, last), z);
            n[1] = 20.0f;
            n[2] = h(x, side(z, -1, t.height)) - h(x, side(z, 1, t.height));
          }
          const float p[3] = {x * 100.0f, static_cast<float>((heights[z * row + x] - 128) * 10), z * 100.0f};
          Share(&colours[(std::size_t(z) * row + x) * 3], p, n, light, mode == 0 ? 1.0f : -1.0f);
        }
    }
}

// Turns (x, z) about the y axis by the angle in radians.
void TurnY(float* v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = v[0] * c + v[2] * s;
  v[2] = v[2] * c - v[0] * s;
  v[0] = x;
}

void PlainStructures() {
  const std::vector<gMapObject>& objects = Map().GetObjectProp().objects;
  Plain().structures.resize(objects.size());
  std::vector<float>& positions = Plain().positions;
  std::vector<float>& normals = Plain().normals;
  for (std::size_t o = 0; o < objects.size(); ++o) {
    const gMapObject& object = objects[o];
    if (object.kind != MAP_OBJECT_MESH) continue;
    const gMapMeshPart& part = object.meshInst->mesh->parts[0];
    const std::size_t corners = std::size_t(part.faceCount) * 3;
    std::vector<std::uint8_t>& colours = Plain().structures[o];
    colours.assign(corners * 3, 0);
    positions.resize(corners * 3);
    normals.resize(corners * 3);
    const float yaw = static_cast<float>(object.yaw) * 0.0174532f;
    const float at[3] = {object.position.x, object.position.y, object.position.z};
    for (std::size_t k = 0; k < corners; ++k) {
      float* p = &positions[k * 3];
      float* n = &normals[k * 3];
      for (int a = 0; a < 3; ++a) {
        p[a] = part.positions[std::size_t(part.indices[k]) * 3 + a];
        n[a] = part.cornerNormals[k * 3 + a];
      }
      if (object.yaw != 0) TurnY(p, yaw), TurnY(n, yaw);
      for (int a = 0; a < 3; ++a) p[a] += at[a];
    }
    const float radius = object.meshInst->mesh->radius;
    for (int mode = 0; mode < 2; ++mode)
      for (const PlainLight& light : Plain().lights[mode]) {
        const float reach = radius + light.range + 100.0f;
        if (std::fabs(light.position[0] - at[0]) > reach || std::fabs(light.position[2] - at[2]) > reach) continue;
        for (std::size_t k = 0; k < corners; ++k)
          Share(&colours[k * 3], &positions[k * 3], &normals[k * 3], light, mode == 0 ? 1.0f : -1.0f);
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
  PlainLights();
  if (!PlainBakeMatches()) {
    std::fprintf(stderr, "the plain bake's colours differ from the bake's\n");
    return EXIT_FAILURE;
  }
  bench::AddRatio({"bake " + std::to_string(kLights) + " lights and " + std::to_string(kStructures) +
                       " structures into " + std::to_string(kSide) + "x" + std::to_string(kSide) +
                       " tiles (CPU) / a plain bake of the same bytes",
                   "Generate", "PlainBake", false, 1.2, true});
  const int result = bench::Main(argc, argv);
  Map().Unload();
  return result;
}
