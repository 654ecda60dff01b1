#pragma once
// The map benchmark's scene: a 64 x 64 tile map with the player in its
// middle, the whole 37 x 37 tile window lit, 200 visible boxes of 4 texture
// layers and 50 fading boxes of one, on a spiral around the player. The
// frame pictures draw it too, and the world frame benchmark places the same
// boxes into the sample map.

#include <vector>

#include "client/character/char_inst.h"
#include "client/scene/draw_map.h"

namespace testing_support {

class MapBenchScene {
 public:
  static constexpr int kSide = 64;  // tiles
  static constexpr int kTerrainTextures = 4;
  static constexpr int kStructTextures = 8;
  static constexpr int kLayers = 4;
  static constexpr int kOpaque = 200, kFading = 50;

  // Fills the map controller's tiles and objects (the textures need a GL
  // context), makes its player the main player, culls at once and sets a
  // linear fog.
  MapBenchScene();
  // Lets the player go and unloads the map.
  ~MapBenchScene();
  // Adds the 200 + 50 boxes on their spiral around `centre` to the current
  // map's structures, keeping its own; the boxes' faces take the first
  // eight structure textures in turn (eight blank ones are made for a map
  // without any). The visible lists are emptied: the objects move.
  static void PlaceStructuresAround(const gVector3& centre);

  MapBenchScene(const MapBenchScene&) = delete;
  MapBenchScene& operator=(const MapBenchScene&) = delete;

  // The opaque or the fading boxes' faces and layers as triangles in world
  // space, each layer's texture coordinates, white and unlit, box by box in
  // the objects' order.
  struct Triangle {
    int texture;
    int layer;
    int object;  // the box's index among the map's objects
    gMapVertex corners[3];
  };
  std::vector<Triangle> Triangles(bool fading) const;
  // The same of the given objects: part 0's faces on every layer (a fading
  // one's on its first), faces whose slot names no texture left out.
  static std::vector<Triangle> TrianglesOf(const std::vector<const gMapObject*>& objects, bool fading);
  // The tile window's quads, four records a tile, with each tile's texture
  // (holes left out).
  struct Quad {
    int texture;
    gMapVertex corners[4];
  };
  static std::vector<Quad> TerrainQuads();

 private:
  gCharInst player_;
};

}  // namespace testing_support
