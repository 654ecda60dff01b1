// The map's frame step before its draw passes: what a frame changes in the
// near objects that the map renderer shows, in the order drawing them met it.

#include <algorithm>

#include "client/core/map_mesh.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"

void gMapCtrl::StepFrame(const gFrameView& view) {
  gLightGen::GetInstance().UpdateDynamic();
  CullObjects(0);
  m_lateObjects.clear();
  for (gMapObject* object : m_visibleObjects) {
    object->UpdateSound();
    if (object->kind == MAP_OBJECT_MESH) {
      if (object->DrawnLate())
        m_lateObjects.push_back(object);
      else
        object->StepKeyFrames();
    } else if (object->kind == MAP_OBJECT_SPECIAL && object->subkind == MAP_LIGHT_FLARE) {
      object->ReadFlare();
    }
  }
  StepLateObjects(view);
}

void gMapCtrl::StepLateObjects(const gFrameView& view) {
  const std::size_t count = std::min(m_lateObjects.size(), kMaxLateObjects);
  for (std::size_t i = 0; i < count; ++i) {
    gMapObject& object = *m_lateObjects[i];
    const gMapMesh* mesh = object.DrawnMesh();
    if (!mesh) continue;
    object.StepKeyFrames();
    if (mesh->fadeSwitch) object.StepFade(view);
  }
}
