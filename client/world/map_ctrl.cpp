#include "client/world/map_ctrl.h"

#include "client/core/ray_hit.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "platform/process_reset.h"

namespace {

constexpr float kTerrainRayTop = 10000.0f;
constexpr float kObjectRayTop = 5000.0f;
constexpr float kTileMargin = 2.0f;
constexpr float kObjectReach = 100.0f;  // beyond the mesh radius

// Tile index of a coordinate: its integer part divided by 100 in integers.
bool TileIndex(float v, int* out) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return false;
  *out = static_cast<int>(v) / 100;
  return true;
}

}  // namespace

gMapCtrl::gMapCtrl() = default;

gMapCtrl& gMapCtrl::GetInstance() { return gProcessWide<gMapCtrl>(); }

void gMapCtrl::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kWorld, "gMapCtrl", &gMapCtrl::ResetForTest);

const std::string& gMapCtrl::GetDataRoot() const { return gUtil::DataRoot(); }

void gMapCtrl::SetDataRoot(const std::string& root) { gUtil::SetDataRoot(root); }

int gMapCtrl::GetTerrainHeight(float x, float z, float* out) const {
  const gMapTileProp& t = m_tileProp;
  int ix = 0, iz = 0;
  if (!t.HasGrid() || !TileIndex(x, &ix) || !TileIndex(z, &iz)) return 0;
  if (ix < 0 || ix >= t.width || iz < 0 || iz >= t.height) return 0;

  const float h00 = gMapTileProp::HeightOf(t.VertexByte(ix, iz));
  const float h01 = gMapTileProp::HeightOf(t.VertexByte(ix, iz + 1));
  const float h11 = gMapTileProp::HeightOf(t.VertexByte(ix + 1, iz + 1));
  const float h10 = gMapTileProp::HeightOf(t.VertexByte(ix + 1, iz));
  // The corners reach 2 units past the tile, so a point on a border hits.
  const float left = 100.0f * static_cast<float>(ix) - kTileMargin;
  const float right = 100.0f * static_cast<float>(ix) + 100.0f + kTileMargin;
  const float front = 100.0f * static_cast<float>(iz) - kTileMargin;
  const float back = 100.0f * static_cast<float>(iz) + 100.0f + kTileMargin;
  const gVector3 p0(left, h00, front), p1(left, h01, back), p2(right, h11, back), p3(right, h10, front);

  const gVector3 origin(x, kTerrainRayTop, z), down(0, -1, 0);
  gVector3 hit;
  if (!gMath::RayHitTriangle(origin, down, p0, p1, p2, hit) && !gMath::RayHitTriangle(origin, down, p0, p2, p3, hit))
    return 0;
  *out = hit.y;
  return 1;
}

int gMapCtrl::GetObjectHeight(float x, float z, float* out) const {
  for (const gMapObject* object : m_visibleMeshes)
    if (HitObjectTop(*object, x, z, out)) return 1;
  return 0;
}

int gMapCtrl::HitObjectTop(const gMapObject& object, float x, float z, float* out) const {
  if (!object.meshInst || !object.meshInst->mesh) return 0;
  const gMapMesh& mesh = *object.meshInst->mesh;
  if (!mesh.groundSwitch2 || !mesh.groundSwitch1 || mesh.parts.empty()) return 0;
  // The faces and the centre are turned by the yaw as they are drawn.
  const gVector3 c = object.ToWorld(mesh.centre);
  const float r = mesh.radius + kObjectReach;
  if ((c.x - x) * (c.x - x) + (c.z - z) * (c.z - z) > r * r) return 0;

  const gMapMeshPart& part = mesh.parts[0];
  auto corner = [&](std::size_t face, std::size_t k) {
    const std::size_t v = part.indices[face * 3 + k] * 3;
    return object.ToWorld(gVector3(part.positions[v], part.positions[v + 1], part.positions[v + 2]));
  };
  const gVector3 origin(x, kObjectRayTop, z), down(0, -1, 0);
  for (std::size_t face = 0; face < part.indices.size() / 3; ++face) {
    gVector3 hit;
    if (gMath::RayHitTriangle(origin, down, corner(face, 0), corner(face, 1), corner(face, 2), hit)) {
      *out = hit.y;
      return 1;
    }
  }
  return 0;
}

void gMapCtrl::Unload() {
  m_objectProp.Clear();
  m_tileProp.Clear();
  m_mapFolder.clear();
  m_secondMapName.clear();
  m_npcScriptName.clear();
}
