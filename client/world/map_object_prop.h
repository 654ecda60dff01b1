#pragma once
// The map's structures and special objects: the structure meshes in file
// order, the textures they name (each name once; a face's texture slot
// indexes them) and the placed objects in file order.

#include <vector>

#include "client/core/map_mesh.h"
#include "client/core/tex.h"
#include "client/world/map_object.h"

class gMapObjectProp {
 public:
  gMapObjectProp() = default;
  virtual ~gMapObjectProp();
  gMapObjectProp(const gMapObjectProp&) = delete;
  gMapObjectProp& operator=(const gMapObjectProp&) = delete;

  // The one of the map control.
  static gMapObjectProp& GetInstance();

  // Deletes the meshes, then the objects, then the textures. The renderer's
  // lists of visible objects, which borrow the objects, are emptied first.
  void Clear();

  std::vector<gTex> textures;
  std::vector<gMapMesh> meshes;
  std::vector<gMapObject> objects;
};
