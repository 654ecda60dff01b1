#include "client/world/light_gen.h"

#include "client/world/map_ctrl.h"

gLightGen& gLightGen::GetInstance() {
  static gLightGen generator;
  return generator;
}

void gLightGen::Generate() {
  gMapTileProp& terrain = gMapTileProp::GetInstance();
  terrain.litColours.assign(terrain.heights.size() * 3, 0);
  for (gMapObject& object : gMapObjectProp::GetInstance().objects) {
    if (object.kind != MAP_OBJECT_MESH || !object.meshInst || !object.meshInst->mesh) continue;
    const gMapMesh& mesh = *object.meshInst->mesh;
    const std::size_t faces = mesh.parts.empty() ? 0 : static_cast<std::size_t>(mesh.parts[0].faceCount);
    object.meshInst->litColours.assign(faces * 9, 0);
  }
}
