// A near object's share of the frame before the map renderer draws it: a
// structure's key frames and fade, a flare's script read.

#include <algorithm>
#include <memory>

#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/ray_hit.h"
#include "client/core/script_base.h"
#include "client/core/tex_list.h"
#include "client/world/frame_view.h"
#include "client/world/map_object.h"
#include "client/world/view.h"

namespace {

constexpr float kLongFrameSeconds = 0.2f;
constexpr float kFadeSpeed = 500.0f;  // alpha a second
constexpr float kFadeMin = 64.0f, kFadeMax = 255.0f;

}  // namespace

bool gMapObject::DrawnLate() const {
  const gMapMesh* mesh = DrawnMesh();
  return mesh && (mesh->blendMode > 1 || mesh->fadeSwitch != 0);
}

bool gMapObject::KeyFramesMove() const {
  const gMapMesh* mesh = DrawnMesh();
  return mesh && mesh->parts.size() > 1 && (mesh->fadeSwitch != 0 || frameSeconds <= kLongFrameSeconds);
}

void gMapObject::StepKeyFrames() {
  if (KeyFramesMove()) AdvancePhase(frameSeconds);
}

int gMapObject::IsHidingPlayer(const gFrameView& view) const {
  const gMapMesh* mesh = DrawnMesh();
  if (!mesh) return 0;
  const float a = (mesh->boxMax.x - mesh->centre.x) * mesh->fadeBoxScale;
  const float b = (mesh->boxMax.z - mesh->centre.z) * mesh->fadeBoxScale;
  const float h = mesh->boxMax.y - mesh->boxMin.y;
  const gVector3* own = gView::GetInstance().OwnPosition();
  if (!own) return 0;
  const gVector3& p = *own;
  const float dx = p.x - position.x, dz = p.z - position.z;
  const float reach = std::max(a, b);
  if (dx * dx + dz * dz < reach * reach) return 1;

  // Two upright cross-sections through the position, turned as the mesh is drawn.
  const gVector3 quadA[4] = {{-a, 0, 0}, {a, 0, 0}, {a, h, 0}, {-a, h, 0}};
  const gVector3 quadB[4] = {{0, 0, -b}, {0, 0, b}, {0, h, b}, {0, h, -b}};
  gVector3 wa[4], wb[4];
  for (int i = 0; i < 4; ++i) {
    wa[i] = ToWorld(quadA[i]);
    wb[i] = ToWorld(quadB[i]);
  }
  gVector3 hit;
  return gMath::RayHitQuad(view.eye, view.direction, wa[0], wa[1], wa[2], wa[3], hit) ||
         gMath::RayHitQuad(view.eye, view.direction, wb[0], wb[1], wb[2], wb[3], hit);
}

void gMapObject::StepFade(const gFrameView& view) {
  if (!meshInst) return;
  const float step = kFadeSpeed * frameSeconds;
  float& alpha = meshInst->alpha;
  alpha = std::clamp(IsHidingPlayer(view) ? alpha - step : alpha + step, kFadeMin, kFadeMax);
  if (!(alpha == alpha)) alpha = kFadeMax;
}

void gMapObject::ReadFlare() {
  if (!script || flare) return;
  flare = std::make_unique<gMapFlare>();
  const gScriptBase& lines = *script;
  for (int i = 0; i < static_cast<int>(lines.lines.size()); ++i) {
    const gScriptLine& line = lines.lines[static_cast<std::size_t>(i)];
    if (line.keyword != "light_flare_prop" || line.args.size() != 4) continue;
    flare->notFound = 0.0f;
    flare->textureIndex = static_cast<float>(gTexList::GetInstance().IndexOf(lines.GetString(i, 0)));
    flare->halfWidth = lines.GetFloat(i, 1);
    flare->halfHeight = lines.GetFloat(i, 2);
    flare->angle = 0.0f;
    flare->blendMode = lines.GetFloat(i, 3);
  }
}
