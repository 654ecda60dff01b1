#include "client/world/map_object_prop.h"

#include "client/world/draw_map.h"
#include "client/world/map_ctrl.h"

gMapObjectProp::~gMapObjectProp() = default;

gMapObjectProp& gMapObjectProp::GetInstance() { return gMapCtrl::GetInstance().GetObjectProp(); }

void gMapObjectProp::Clear() {
  gDrawMap::GetInstance().ClearVisibleObjects();
  meshes.clear();
  objects.clear();
  textures.clear();
}
