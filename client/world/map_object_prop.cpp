/*
 * Empties the map's object store, reached through the map control, dropping the borrowed visible
 * lists before their objects.
 */
#include "client/world/map_object_prop.h"

#include "client/world/map_ctrl.h"

gMapObjectProp::~gMapObjectProp() = default;

gMapObjectProp& gMapObjectProp::GetInstance() { return gMapCtrl::GetInstance().GetObjectProp(); }

void gMapObjectProp::Clear() {
  gMapCtrl::GetInstance().ClearVisibleObjects();
  meshes.clear();
  objects.clear();
  textures.clear();
}
