#include "client/world/light_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/notice.h"
#include "client/core/reset_for_test.h"
#include "client/core/script_base.h"
#include "client/core/util.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "platform/process_reset.h"

namespace {

constexpr float kByteScale = 0.00392156f;    // 1 / 255, as the baked colours were always scaled
constexpr float kYawToRadians = 0.0174532f;  // the baking's degrees to radians
constexpr float kMaxHotspot = 0.9999f;
constexpr float kActiveMargin = 1200.0f;  // dynamic lights this far beyond their range still take part
constexpr float kReachMargin = 100.0f;    // a structure is lit by lights this far beyond range + radius
constexpr int kProgressEvery = 30;        // lights between two progress texts

// A script number; one that is not finite reads as 0.
float ScriptNumber(const gScriptBase& script, int line, int arg) {
  const float v = script.GetFloat(line, arg);
  return std::isfinite(v) ? v : 0.0f;
}

// A channel clamped to 0..255 and truncated; NaN gives 0.
std::uint8_t ToByte(float v) {
  if (v >= 255.0f) return 255;
  if (v > 0.0f) return static_cast<std::uint8_t>(v);
  return 0;
}

bool IsSettled(const std::uint8_t rgb[3], gLightGen::Mode mode) {
  const int sum = rgb[0] + rgb[1] + rgb[2];
  return mode == gLightGen::Mode::kAdd ? sum == 765 : sum == 0;
}

// One static light's share on a colour, unless the colour is already as far as the mode goes.
void BakeInto(std::uint8_t rgb[3], const gVector3& p, const gVector3& n, const gLight& light, gLightGen::Mode mode) {
  if (IsSettled(rgb, mode)) return;
  float out[3] = {0, 0, 0};
  gLightGen::PointLight(p, n, light, out);
  const float sign = mode == gLightGen::Mode::kAdd ? 1.0f : -1.0f;
  for (int c = 0; c < 3; ++c) rgb[c] = ToByte(static_cast<float>(rgb[c]) + sign * out[c]);
}

// The first part of a structure's mesh, or null.
const gMapMeshPart* PartZero(const gMapObject& object) {
  if (object.kind != MAP_OBJECT_MESH || !object.meshInst || !object.meshInst->mesh) return nullptr;
  const gMapMesh& mesh = *object.meshInst->mesh;
  return mesh.parts.empty() ? nullptr : &mesh.parts[0];
}

// How many corners of part 0 can be reached through its index list.
std::size_t CornerCount(const gMapMeshPart& part) {
  const std::size_t faces = part.faceCount > 0 ? static_cast<std::size_t>(part.faceCount) : 0;
  return std::min(faces * 3, part.indices.size());
}

// Corner k's position in the mesh, when its vertex is there.
bool CornerPosition(const gMapMeshPart& part, std::size_t k, gVector3* out) {
  if (k >= CornerCount(part)) return false;
  const std::size_t v = std::size_t(part.indices[k]) * 3;
  if (v + 2 >= part.positions.size()) return false;
  out->Set(part.positions[v], part.positions[v + 1], part.positions[v + 2]);
  return true;
}

gVector3 CornerNormal(const gMapMeshPart& part, std::size_t k) {
  const std::size_t n = k * 3;
  if (n + 2 >= part.cornerNormals.size()) return {};
  return {part.cornerNormals[n], part.cornerNormals[n + 1], part.cornerNormals[n + 2]};
}

// Turns a mesh point or normal by the structure's yaw.
void Turn(const gMapObject& object, gVector3& v) {
  if (object.yaw != 0) v.RotateY(static_cast<float>(object.yaw) * kYawToRadians);
}

std::size_t VertexCount(const gMapTileProp& terrain) {
  if (terrain.width < 0 || terrain.height < 0) return 0;
  return (std::size_t(terrain.width) + 1) * (std::size_t(terrain.height) + 1);
}

bool TerrainIsLit(const gMapTileProp& terrain) {
  const std::size_t vertices = VertexCount(terrain);
  return vertices > 0 && terrain.heights.size() == vertices && terrain.litColours.size() == vertices * 3;
}

// A neighbour index along one axis; the map's edge takes the one on the other side.
int Neighbour(int i, int step, int last) {
  int n = i + step;
  if (n < 0 || n > last) n = i - step;
  return std::clamp(n, 0, last);
}

// The terrain normal of a "light_static" light at a vertex, from the raw height bytes.
gVector3 TerrainNormal(const gMapTileProp& terrain, int x, int z) {
  const auto h = [&](int vx, int vz) { return static_cast<float>(terrain.VertexByte(vx, vz)); };
  const float dx = h(Neighbour(x, -1, terrain.width), z) - h(Neighbour(x, 1, terrain.width), z);
  const float dz = h(x, Neighbour(z, -1, terrain.height)) - h(x, Neighbour(z, 1, terrain.height));
  return {dx, 20.0f, dz};
}

gVector3 VertexPosition(const gMapTileProp& terrain, int x, int z) {
  return {static_cast<float>(x) * 100.0f, gMapTileProp::HeightOf(terrain.VertexByte(x, z)),
          static_cast<float>(z) * 100.0f};
}

// A vertex bound of the rectangle: 0 for NaN and below, `last` above it.
int ClampVertex(double v, int last) {
  if (!(v > 0)) return 0;
  return v > last ? last : static_cast<int>(v);
}

void ShowMeshProgress(std::size_t i, std::size_t count, gLightGen::Mode mode) {
  const char* format = mode == gLightGen::Mode::kAdd ? "입체광원 설정 ( %.2f %% )" : "입체명암 설정 ( %.2f %% )";
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(i) / static_cast<double>(count) * 100.0);
  gNotice::LoadingText(text);
}

}  // namespace

gLightGen& gLightGen::GetInstance() {
  static gLightGen generator;
  return generator;
}

void gLightGen::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kWorld, "gLightGen", &gLightGen::ResetForTest);

void gLightGen::ParseLight(const gMapObject& object, gLight& light) {
  if (!object.script) return;
  light.position = object.position;
  const gScriptBase& script = *object.script;
  for (int i = 0; i < static_cast<int>(script.lines.size()); ++i) {
    const gScriptLine& line = script.lines[static_cast<std::size_t>(i)];
    const std::size_t count = line.args.size();
    if (line.keyword == "type" && count == 1) {
      const std::string word = script.GetString(i, 0);
      if (word == "light_static") light.type = LIGHT_STATIC;
      if (word == "light_static_dist") light.type = LIGHT_STATIC_DIST;
      if (word == "light_static_dark") light.type = LIGHT_STATIC_DARK;
    } else if (line.keyword == "type" && count == 4 && script.GetString(i, 0) == "light_dynamic") {
      light.type = LIGHT_DYNAMIC;
      light.flickerMode = ScriptNumber(script, i, 1);
      light.flickerSpeed = ScriptNumber(script, i, 2);
      light.falloff = ScriptNumber(script, i, 3);
    } else if (line.keyword == "light_color" && count == 3) {
      for (int c = 0; c < 3; ++c) light.colour[c] = ScriptNumber(script, i, c);
    } else if (line.keyword == "light_range" && count == 1) {
      light.range = std::fabs(ScriptNumber(script, i, 0));
    } else if (line.keyword == "light_hotspot" && count == 1) {
      light.hotspot = std::clamp(ScriptNumber(script, i, 0), 0.0f, kMaxHotspot);
    }
  }
}

void gLightGen::Generate() {
  std::vector<gLight> additive, subtractive;
  for (const gMapObject& object : gMapCtrl::GetInstance().GetObjectProp().objects) {
    if (object.kind != MAP_OBJECT_SPECIAL) continue;
    gLight* light = nullptr;
    if (object.subkind == MAP_LIGHT_STATIC || object.subkind == MAP_LIGHT_STATIC_DIST) {
      light = &additive.emplace_back();
    } else if (object.subkind == MAP_LIGHT_DARK) {
      light = &subtractive.emplace_back();
    } else if (object.subkind == MAP_LIGHT_DYNAMIC) {
      light = m_dynamicLights.emplace_back(std::make_unique<gLight>()).get();
    }
    if (light) ParseLight(object, *light);
  }
  gNotice::LoadingText("지형광원 설정");
  LightTerrain(additive, Mode::kAdd);
  gNotice::LoadingText("지형명암 설정");
  LightTerrain(subtractive, Mode::kSubtract);
  LightMeshes(additive, Mode::kAdd);
  LightMeshes(subtractive, Mode::kSubtract);
}

void gLightGen::PointLight(const gVector3& p, const gVector3& n, const gLight& light, float out[3]) {
  const gVector3 d = p - light.position;
  const float d2 = d.Dot(d);
  if (!(d2 <= light.range * light.range)) return;
  float lambert = 1.0f;
  if (light.type == LIGHT_STATIC) {
    gVector3 toLight = light.position - p;
    gVector3 normal = n;
    lambert = toLight.Normalize().Dot(normal.Normalize());
    if (lambert < 0) return;
  }
  const float hot = light.range * light.hotspot;
  const float factor = d2 < (hot - 1.0f) * (hot - 1.0f) ? 1.0f : (light.range - std::sqrt(d2)) / (light.range - hot);
  for (int c = 0; c < 3; ++c) out[c] = light.colour[c] * kByteScale * factor * lambert * 255.0f;
}

gLightRect gLightGen::GetLightRect(const gLight& light, const gMapTileProp& terrain) {
  // Worked in double and clamped before any integer is formed, so that a
  // huge range or a far position gives the clamped rectangle without an overflow.
  const double r = std::trunc(double(light.range));
  const auto lower = [r](float v) { return std::trunc(std::trunc(double(v) - r) / 100.0) - 1.0; };
  const auto upper = [r](float v) { return std::trunc(std::trunc(double(v) + r) / 100.0) + 1.0; };
  gLightRect rect;
  rect.x0 = ClampVertex(lower(light.position.x), terrain.width + 1);
  rect.x1 = ClampVertex(upper(light.position.x), terrain.width + 1);
  rect.z0 = ClampVertex(lower(light.position.z), terrain.height + 1);
  rect.z1 = ClampVertex(upper(light.position.z), terrain.height + 1);
  return rect;
}

void gLightGen::LightTerrain(const std::vector<gLight>& lights, Mode mode) {
  gMapTileProp& terrain = gMapCtrl::GetInstance().GetTileProp();
  if (mode == Mode::kAdd) terrain.litColours.assign(VertexCount(terrain) * 3, 0);
  if (!TerrainIsLit(terrain)) return;
  for (const gLight& light : lights) {
    if (light.type == LIGHT_DYNAMIC) continue;
    const gLightRect rect = GetLightRect(light, terrain);
    for (int z = rect.z0; z < rect.z1; ++z) {
      for (int x = rect.x0; x < rect.x1; ++x) {
        const gVector3 normal = light.type == LIGHT_STATIC ? TerrainNormal(terrain, x, z) : gVector3();
        std::uint8_t* rgb =
            &terrain.litColours[(std::size_t(z) * (std::size_t(terrain.width) + 1) + std::size_t(x)) * 3];
        BakeInto(rgb, VertexPosition(terrain, x, z), normal, light, mode);
      }
    }
  }
}

bool gLightGen::LightReachesObject(const gLight& light, const gMapObject& object) {
  if (!PartZero(object)) return false;
  const float reach = object.meshInst->mesh->radius + light.range + kReachMargin;
  return std::fabs(light.position.x - object.position.x) <= reach &&
         std::fabs(light.position.z - object.position.z) <= reach;
}

namespace {

// A structure's corners as the bake lights them: positions in the world and
// turned normals, worked out the first time a light reaches the structure.
struct PlacedCorners {
  bool placed = false;
  std::vector<gVector3> positions, normals;
  std::vector<bool> present;  // the corner's vertex is there
};

void PlaceCorners(const gMapObject& object, const gMapMeshPart& part, std::size_t corners, PlacedCorners& out) {
  out.placed = true;
  out.positions.resize(corners);
  out.normals.resize(corners);
  out.present.assign(corners, false);
  for (std::size_t k = 0; k < corners; ++k) {
    gVector3 p;
    if (!CornerPosition(part, k, &p)) continue;
    gVector3 n = CornerNormal(part, k);
    Turn(object, p);
    Turn(object, n);
    out.positions[k] = p + object.position;
    out.normals[k] = n;
    out.present[k] = true;
  }
}

}  // namespace

void gLightGen::LightMeshes(const std::vector<gLight>& lights, Mode mode) {
  std::vector<gMapObject>& objects = gMapCtrl::GetInstance().GetObjectProp().objects;
  if (mode == Mode::kAdd) {
    for (gMapObject& object : objects)
      if (const gMapMeshPart* part = PartZero(object))
        object.meshInst->litColours.assign(std::size_t(std::max(part->faceCount, 0)) * 9, 0);
  }
  std::vector<PlacedCorners> placed(objects.size());
  for (std::size_t i = 0; i < lights.size(); ++i) {
    if (i % kProgressEvery == 0) ShowMeshProgress(i, lights.size(), mode);
    for (std::size_t o = 0; o < objects.size(); ++o) {
      gMapObject& object = objects[o];
      if (!LightReachesObject(lights[i], object)) continue;
      const gMapMeshPart& part = *PartZero(object);
      std::vector<std::uint8_t>& colours = object.meshInst->litColours;
      const std::size_t corners = std::min(CornerCount(part), colours.size() / 3);
      PlacedCorners& corner = placed[o];
      if (!corner.placed) PlaceCorners(object, part, corners, corner);
      for (std::size_t k = 0; k < corners; ++k)
        if (corner.present[k]) BakeInto(&colours[k * 3], corner.positions[k], corner.normals[k], lights[i], mode);
    }
  }
}

void gLightGen::UpdateDynamic() {
  m_activeLights.clear();
  const gVector3* me = gView::GetInstance().OwnPosition();
  if (!me) return;
  for (const std::unique_ptr<gLight>& owned : m_dynamicLights) {
    gLight& light = *owned;
    const gVector3 d = light.position - *me;
    const float reach = light.range + kActiveMargin;
    if (!(d.Dot(d) <= reach * reach)) continue;
    float t = gameClockSeconds * light.flickerSpeed;
    if (!std::isfinite(t)) t = 0;
    if (light.flickerMode == LIGHT_BLINK) light.intensity = std::fabs(gMath::StepWave(std::fmod(t, 3.0f)));
    if (light.flickerMode == LIGHT_PULSE) light.intensity = std::fabs(std::sin(t));
    if (light.flickerMode == LIGHT_STEADY) light.intensity = 1.0f;
    m_activeLights.push_back(&light);
  }
}

void gLightGen::DynamicPointLight(const gVector3& p, const gLight& light, float out[3]) {
  out[0] = out[1] = out[2] = 0;
  const gVector3 d = p - light.position;
  const float d2 = d.Dot(d);
  if (!(d2 <= light.range * light.range)) return;
  const float hot = light.range * light.hotspot;
  const float factor = light.falloff > 0 && d2 > (hot + 1.0f) * (hot + 1.0f)
                           ? (light.range - std::sqrt(d2)) / (light.range - hot)
                           : 1.0f;
  for (int c = 0; c < 3; ++c) out[c] = light.colour[c] * kByteScale * factor * 255.0f;
}

void gLightGen::AddActiveLight(const gVector3& p, float sum[3]) const {
  for (const gLight* light : m_activeLights) {
    float out[3];
    DynamicPointLight(p, *light, out);
    for (int c = 0; c < 3; ++c) sum[c] += out[c] * light->intensity;
  }
}

void gLightGen::GetVertexColor(int x, int z, std::uint8_t out[4]) const {
  const gMapTileProp& terrain = gMapCtrl::GetInstance().GetTileProp();
  out[0] = out[1] = out[2] = 0;
  out[3] = 255;
  if (!TerrainIsLit(terrain) || x < 0 || z < 0 || x > terrain.width || z > terrain.height) return;
  const std::uint8_t* base =
      &terrain.litColours[(std::size_t(z) * (std::size_t(terrain.width) + 1) + std::size_t(x)) * 3];
  float sum[3] = {float(base[0]), float(base[1]), float(base[2])};
  if (!m_activeLights.empty()) AddActiveLight(VertexPosition(terrain, x, z), sum);
  for (int c = 0; c < 3; ++c) out[c] = ToByte(sum[c]);
}

void gLightGen::LightMeshCorner(const gMapObject& object, int corner, std::uint8_t rgb[3]) const {
  if (m_activeLights.empty() || corner < 0) return;
  const gMapMeshPart* part = PartZero(object);
  gVector3 p;
  if (!part || !CornerPosition(*part, std::size_t(corner), &p)) return;
  Turn(object, p);
  float sum[3] = {float(rgb[0]), float(rgb[1]), float(rgb[2])};
  AddActiveLight(p + object.position, sum);
  for (int c = 0; c < 3; ++c) rgb[c] = ToByte(sum[c]);
}

int gLightGen::IsNearDynamicLight(const gMapObject& object) const {
  if (!PartZero(object)) return 0;
  const float radius = object.meshInst->mesh->radius;
  for (const gLight* light : m_activeLights) {
    const gVector3 d = light->position - object.position;
    const float near = 2.0f * (light->range + radius);
    if (d.Dot(d) < near * near) return 1;
  }
  return 0;
}

gLight* gLightGen::AddDynamicLight(const std::uint8_t colour[3], float range, const float position[3]) {
  gLight* light = m_dynamicLights.emplace_back(std::make_unique<gLight>()).get();
  SetLightColor(light, colour);
  SetLightRange(light, range);
  SetLightPosition(light, position);
  light->type = LIGHT_DYNAMIC;
  light->flickerMode = LIGHT_STEADY;
  light->flickerSpeed = 0;
  light->falloff = 1.0f;
  light->hotspot = 0.2f;
  light->handedOut = true;
  return light;
}

namespace {

// Erases the light from the owners; true when it was there.
bool EraseOwned(std::vector<std::unique_ptr<gLight>>& owners, const gLight* light) {
  const auto found =
      std::find_if(owners.begin(), owners.end(), [&](const auto& owned) { return owned.get() == light; });
  if (found == owners.end()) return false;
  owners.erase(found);
  return true;
}

}  // namespace

void gLightGen::RemoveLight(gLight*& light) {
  if (!light) return;
  std::erase(m_activeLights, light);
  if (EraseOwned(m_dynamicLights, light) || EraseOwned(m_clearedLights, light)) light = nullptr;
}

void gLightGen::SetLightPosition(gLight* light, const float position[3]) {
  if (light) light->position.Set(position[0], position[1], position[2]);
}

void gLightGen::SetLightRange(gLight* light, float range) {
  if (light) light->range = range;
}

void gLightGen::SetLightColor(gLight* light, const std::uint8_t colour[3]) {
  if (!light) return;
  for (int c = 0; c < 3; ++c) light->colour[c] = static_cast<float>(colour[c]);
}

void gLightGen::Clear() {
  m_activeLights.clear();
  for (std::unique_ptr<gLight>& light : m_dynamicLights)
    if (light->handedOut) m_clearedLights.push_back(std::move(light));
  m_dynamicLights.clear();
}
