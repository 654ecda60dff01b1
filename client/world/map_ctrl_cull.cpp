// The map control's culled objects: the placed objects near enough to the
// own character to play, stand on and draw.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"

namespace {

constexpr float kCullSeconds = 1.0f;
constexpr float kCullReach = 1600.0f;              // beyond a mesh's radius
constexpr std::int64_t kSpecialReachSq = 2560000;  // 1600^2

// Recheck intervals of an object out of range by more than e (squared units).
struct Recheck {
  std::int64_t beyond;
  std::uint32_t ms;
};
constexpr Recheck kRechecks[] = {
    {163840000, 24000},  // 12800^2
    {40960000, 10000},   // 6400^2
    {10240000, 4000},    // 3200^2
    {5760000, 1000},     // 2400^2
};

// A difference of two coordinates truncated toward zero and saturated, so
// that two squares of it add up inside 64 bits; not a number gives 0.
std::int64_t TruncateDifference(float v) {
  const double d = static_cast<double>(v);
  if (!(d == d)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::trunc(d), -2147483647.0, 2147483647.0));
}

// A float made an integer, saturated to what 64 bits hold.
std::int64_t TruncateWide(float v) {
  if (!(v == v) || v <= 0) return 0;
  if (static_cast<double>(v) >= 9.2e18) return INT64_MAX;
  return static_cast<std::int64_t>(v);
}

std::uint32_t RecheckAfter(std::int64_t outside) {
  for (const Recheck& r : kRechecks)
    if (outside > r.beyond) return r.ms;
  return 0;
}

}  // namespace

void gMapCtrl::CullObjects(int force) {
  if (!force && m_cullCountdown >= 0) {
    m_cullCountdown -= frameSeconds;
    return;
  }
  m_cullCountdown = kCullSeconds;
  m_visibleObjects.clear();
  m_visibleMeshes.clear();
  const gVector3* own = m_view.OwnPosition();
  if (!own) return;
  const gVector3 p = *own;
  for (gMapObject& object : m_objectProp.objects) {
    if (!force && frameClockMs - object.lastCheckMs < object.recheckMs) continue;
    const std::int64_t dx = TruncateDifference(p.x - object.position.x);
    const std::int64_t dz = TruncateDifference(p.z - object.position.z);
    const std::int64_t d2 = dx * dx + dz * dz;
    const gMapMesh* mesh = object.DrawnMesh();
    const float reach = (mesh ? mesh->radius : 0.0f) + kCullReach;
    const std::int64_t r2 = object.kind == MAP_OBJECT_MESH ? TruncateWide(reach * reach) : kSpecialReachSq;
    if (d2 < r2) {
      if (object.kind == MAP_OBJECT_MESH) m_visibleMeshes.push_back(&object);
      object.StartEmxProp();
      m_visibleObjects.push_back(&object);
      object.recheckMs = 0;
    } else {
      object.StopEmxProp();
      object.recheckMs = RecheckAfter(d2 - r2);
    }
    object.lastCheckMs = frameClockMs;
  }
}

void gMapCtrl::ClearVisibleObjects() {
  m_visibleObjects.clear();
  m_visibleMeshes.clear();
  m_lateObjects.clear();
}
