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

// A static light and what its share needs, worked out once a light: how
// it bakes in the mode, and the sum of the channels of a colour that is
// already as far as the mode goes (white adding, black taking away). The
// light's numbers are copied so that the inner loop's colour writes do not
// make them read again.
struct LightTerms {
  LightTerms(const gLight& l, gLightGen::Mode mode)
      : position(l.position),
        colour{l.colour[0], l.colour[1], l.colour[2]},
        range(l.range),
        rangeSquared(l.range * l.range),
        hot(l.range * l.hotspot),
        hotSquared((hot - 1.0f) * (hot - 1.0f)),
        fadeLength(l.range - hot),
        facing(l.type == LIGHT_STATIC),
        sign(mode == gLightGen::Mode::kAdd ? 1.0f : -1.0f),
        settledSum(mode == gLightGen::Mode::kAdd ? 765 : 0) {}
  gVector3 position;
  float colour[3];
  float range, rangeSquared, hot, hotSquared, fadeLength;
  bool facing;  // faces turned away from the light stay unlit
  float sign;
  int settledSum;
};

// The light's share at p with normal n on a 0-255 scale; false when the
// light does not reach. Inline: it runs once a vertex and light.
inline bool Share(const gVector3& p, const gVector3& n, const LightTerms& t, float out[3]) {
  const gVector3 d = p - t.position;
  const float d2 = d.Dot(d);
  if (!(d2 <= t.rangeSquared)) return false;
  const float distance = std::sqrt(d2);  // also the length of the way to the light
  float lambert = 1.0f;
  if (t.facing) {
    const gVector3 toLight = (t.position - p) / (distance == 0.0f ? 1.0f : distance);
    gVector3 normal = n;
    lambert = toLight.Dot(normal.Normalize());
    if (lambert < 0) return false;
  }
  const float factor = d2 < t.hotSquared ? 1.0f : (t.range - distance) / t.fadeLength;
  for (int c = 0; c < 3; ++c) out[c] = t.colour[c] * kByteScale * factor * lambert * 255.0f;
  return true;
}

// One static light's share on a colour, unless the colour is already as far as the mode goes.
inline void BakeInto(std::uint8_t rgb[3], const gVector3& p, const gVector3& n, const LightTerms& light) {
  if (rgb[0] + rgb[1] + rgb[2] == light.settledSum) return;
  float out[3];
  if (!Share(p, n, light, out)) return;
  for (int c = 0; c < 3; ++c) rgb[c] = ToByte(static_cast<float>(rgb[c]) + light.sign * out[c]);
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

// The terrain's vertex heights as the bake reads them, held apart from the
// map so that the inner loop's colour writes do not make them read again.
class HeightGrid {
 public:
  explicit HeightGrid(const gMapTileProp& terrain)
      : m_bytes(terrain.heights.data()), m_width(terrain.width), m_height(terrain.height) {}

  // The terrain normal of a "light_static" light at a vertex, from the raw height bytes.
  gVector3 Normal(int x, int z) const {
    const float dx = Byte(Neighbour(x, -1, m_width), z) - Byte(Neighbour(x, 1, m_width), z);
    const float dz = Byte(x, Neighbour(z, -1, m_height)) - Byte(x, Neighbour(z, 1, m_height));
    return {dx, 20.0f, dz};
  }
  gVector3 Position(int x, int z) const {
    return {static_cast<float>(x) * 100.0f, gMapTileProp::HeightOf(m_bytes[Index(x, z)]),
            static_cast<float>(z) * 100.0f};
  }
  // The vertex's place in the grid, row by row.
  std::size_t Index(int x, int z) const { return std::size_t(z) * (std::size_t(m_width) + 1) + std::size_t(x); }

 private:
  float Byte(int x, int z) const { return static_cast<float>(m_bytes[Index(x, z)]); }

  const std::uint8_t* m_bytes;
  int m_width, m_height;
};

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

gLightGen& gLightGen::GetInstance() { return gProcessWide<gLightGen>(); }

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
  Share(p, n, LightTerms(light, Mode::kAdd), out);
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
  const HeightGrid grid(terrain);
  std::uint8_t* colours = terrain.litColours.data();
  for (const gLight& light : lights) {
    if (light.type == LIGHT_DYNAMIC) continue;
    const gLightRect rect = GetLightRect(light, terrain);
    const LightTerms terms(light, mode);
    for (int z = rect.z0; z < rect.z1; ++z) {
      for (int x = rect.x0; x < rect.x1; ++x) {
        const gVector3 normal = terms.facing ? grid.Normal(x, z) : gVector3();
        BakeInto(&colours[grid.Index(x, z) * 3], grid.Position(x, z), normal, terms);
      }
    }
  }
}

namespace {

// A structure with a mesh to light and its corners as the bake lights them:
// positions in the world and turned normals, worked out the first time a
// light reaches it.
struct PlacedStructure {
  gMapObject* object;
  const gMapMeshPart* part;
  float radius, x, z;  // the mesh's radius, the structure's place
  bool placed = false;
  std::vector<gVector3> positions{}, normals{};
  std::vector<bool> present{};  // the corner's vertex is there
};

void PlaceCorners(PlacedStructure& s, std::size_t corners) {
  const gMapObject& object = *s.object;
  s.placed = true;
  s.positions.resize(corners);
  s.normals.resize(corners);
  s.present.assign(corners, false);
  for (std::size_t k = 0; k < corners; ++k) {
    gVector3 p;
    if (!CornerPosition(*s.part, k, &p)) continue;
    gVector3 n = CornerNormal(*s.part, k);
    Turn(object, p);
    Turn(object, n);
    s.positions[k] = p + object.position;
    s.normals[k] = n;
    s.present[k] = true;
  }
}

// Whether the light comes within range + radius + 100 of (x, z) on x and z.
bool ReachesAt(const gLight& light, float radius, float x, float z) {
  const float reach = radius + light.range + kReachMargin;
  return std::fabs(light.position.x - x) <= reach && std::fabs(light.position.z - z) <= reach;
}

void LightStructures(const std::vector<gLight>& lights, gLightGen::Mode mode,
                     std::vector<PlacedStructure>& structures) {
  for (std::size_t i = 0; i < lights.size(); ++i) {
    if (i % kProgressEvery == 0) ShowMeshProgress(i, lights.size(), mode);
    const LightTerms terms(lights[i], mode);
    for (PlacedStructure& s : structures) {
      if (!ReachesAt(lights[i], s.radius, s.x, s.z)) continue;
      if (!s.placed) PlaceCorners(s, std::min(CornerCount(*s.part), s.object->meshInst->litColours.size() / 3));
      std::uint8_t* colours = s.object->meshInst->litColours.data();
      const gVector3* positions = s.positions.data();
      const gVector3* normals = s.normals.data();
      for (std::size_t k = 0; k < s.present.size(); ++k)
        if (s.present[k]) BakeInto(&colours[k * 3], positions[k], normals[k], terms);
    }
  }
}

}  // namespace

void gLightGen::LightMeshes(const std::vector<gLight>& lights, Mode mode) {
  std::vector<PlacedStructure> structures;
  for (gMapObject& object : gMapCtrl::GetInstance().GetObjectProp().objects) {
    const gMapMeshPart* part = PartZero(object);
    if (!part) continue;
    if (mode == Mode::kAdd) object.meshInst->litColours.assign(std::size_t(std::max(part->faceCount, 0)) * 9, 0);
    structures.push_back({&object, part, object.meshInst->mesh->radius, object.position.x, object.position.z});
  }
  LightStructures(lights, mode, structures);
}

bool gLightGen::LightReachesObject(const gLight& light, const gMapObject& object) {
  return PartZero(object) && ReachesAt(light, object.meshInst->mesh->radius, object.position.x, object.position.z);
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
  const HeightGrid grid(terrain);
  const std::uint8_t* base = &terrain.litColours[grid.Index(x, z) * 3];
  float sum[3] = {float(base[0]), float(base[1]), float(base[2])};
  if (!m_activeLights.empty()) AddActiveLight(grid.Position(x, z), sum);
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
