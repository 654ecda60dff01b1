/*
 * Answers position queries on the terrain by turning world x and z into grid indices through
 * GridIndex, then reading row-major arrays. Heights and colours belong to vertices, one more per
 * row than tiles, so their bounds and row stride differ from those of the tile lookups. Tile
 * pointers handed out point into the vector and end with Clear.
 */
#include "client/world/map_tile_prop.h"

#include <algorithm>
#include <cmath>

#include "client/core/vector3.h"
#include "client/world/map_ctrl.h"

gMapTileProp::~gMapTileProp() = default;

gMapTileProp& gMapTileProp::GetInstance() { return gMapCtrl::GetInstance().GetTileProp(); }

// Truncation goes towards zero, so 250 gives 2, while -50 gives 0 and still counts as the first
// column.
bool gMapTileProp::GridIndex(float v, int* out) {
  // The product is taken in double precision, as the x87 took it: just
  // under 1 for 100.
  const double scaled = std::trunc(static_cast<double>(v) * static_cast<double>(0.01f));
  // The negated form also refuses NaN, which fails both comparisons, before a cast that would be
  // undefined for it.
  if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return false;
  *out = static_cast<int>(scaled);
  return true;
}

float gMapTileProp::GetHeight(float x, float z) const {
  int ix = 0, iz = 0;
  if (!HasGrid() || !GridIndex(x, &ix) || !GridIndex(z, &iz)) return 0;
  // Vertices run up to width and height inclusive: 4 tiles in a row have vertices 0 to 4.
  if (ix < 0 || ix > width || iz < 0 || iz > height) return 0;
  return HeightOf(VertexByte(ix, iz));
}

void gMapTileProp::GetColor(const gVector3& position, float out[3]) const {
  out[0] = out[1] = out[2] = 0;
  if (!HasGrid() || litColours.size() < heights.size() * 3) return;
  int ix = 0, iz = 0;
  // Beyond what an int holds the nearest vertex is the far edge.
  if (!GridIndex(position.x, &ix)) ix = position.x < 0 ? 0 : width;
  if (!GridIndex(position.z, &iz)) iz = position.z < 0 ? 0 : height;
  ix = std::clamp(ix, 0, width);
  iz = std::clamp(iz, 0, height);
  // With width 4, vertex (2, 1) is 1 x 5 + 2 = 7, its colour bytes 21 to 23.
  const std::size_t v =
      static_cast<std::size_t>(iz) * static_cast<std::size_t>(width + 1) + static_cast<std::size_t>(ix);
  for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(litColours[v * 3 + static_cast<std::size_t>(c)]) / 256.0f;
}

std::optional<std::size_t> gMapTileProp::TileIndex(float x, float z) const {
  int ix = 0, iz = 0;
  if (tiles.empty() || !GridIndex(x, &ix) || !GridIndex(z, &iz)) return std::nullopt;
  if (ix < 0 || ix >= width || iz < 0 || iz >= height) return std::nullopt;
  return static_cast<std::size_t>(iz) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ix);
}

gMapTile* gMapTileProp::GetTile(float x, float z) {
  const std::optional<std::size_t> i = TileIndex(x, z);
  return i ? &tiles[*i] : nullptr;
}

const gMapTile* gMapTileProp::GetTile(float x, float z) const {
  const std::optional<std::size_t> i = TileIndex(x, z);
  return i ? &tiles[*i] : nullptr;
}

gTex* gMapTileProp::GetTileTexture(float x, float z) {
  const gMapTile* tile = GetTile(x, z);
  if (!tile || tile->texture >= textures.size()) return defaultTexture;
  return &textures[tile->texture];
}

void gMapTileProp::Clear() {
  tiles.clear();
  heights.clear();
  litColours.clear();
  textures.clear();
  areas.clear();
  width = 0;
  height = 0;
  defaultTexture = nullptr;
}
