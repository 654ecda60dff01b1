/*
 * Builds a synthetic map in the game's singletons: tiled ground, a spiral of opaque and fading
 * boxes, and a player in the middle. The constructor fills the tile and object data, then has the
 * map work out what is visible from the player's place, and the destructor empties it again.
 * Triangles and TerrainQuads walk the same data and return plain world-space geometry, apart from
 * the map's own drawing code. The scene needs a current GL context, since it creates textures and
 * sets fog.
 */
#include "tests/support/map_bench_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/map_mesh.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/map_ctrl.h"

namespace testing_support {
namespace {

using Scene = MapBenchScene;

// A box of 12 triangles and 8 corners, each face on every layer, its faces
// on the first `textures` of the structures' textures in turn.
gMapMesh BoxMesh(int layers, std::uint32_t fade, int textures) {
  gMapMesh mesh;
  mesh.parts.resize(1);
  gMapMeshPart& part = mesh.parts[0];
  part.positions = {-100, 0,   -100, 100, 0,   -100, 100, 0,   100, -100, 0,   100,
                    -100, 200, -100, 100, 200, -100, 100, 200, 100, -100, 200, 100};
  part.vertexCount = 8;
  part.indices = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                  3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7, 0, 2, 1, 0, 3, 2};
  part.faceCount = 12;
  part.layerCount = layers;
  for (int l = 0; l < layers; ++l) {
    // Neighbouring faces and layers get different textures: with 4 textures, face 5 on layer 1
    // takes slot (5 + 1) % 4 = 2.
    for (int f = 0; f < part.faceCount; ++f) part.slots[l].push_back((f + l) % textures);
    // Two floats for each of the 36 face corners, not for the 8 shared ones. Corners 0 to 3 get
    // (0,0), (1,0), (0,1) and (1,1), then the pattern repeats.
    for (int c = 0; c < part.faceCount * 3; ++c) part.uv[l].insert(part.uv[l].end(), {float(c % 2), float(c / 2 % 2)});
  }
  mesh.partCount = 1;
  mesh.radius = 300;
  mesh.litSwitch = 1;
  mesh.fadeSwitch = fade;
  mesh.blendMode = fade ? 2 : 0;
  mesh.depthWrite = 1;
  mesh.fadeBoxScale = 1;
  mesh.boxMin = {-100, 0, -100};
  mesh.boxMax = {100, 200, 100};
  return mesh;
}

void BuildTerrain() {
  gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
  t.width = t.height = Scene::kSide;
  // Heights belong to tile corners, so there is one more than tiles each way: 4 x 4 tiles would
  // need 25.
  t.heights.resize((Scene::kSide + 1) * (Scene::kSide + 1));
  // The bytes climb from 120 to 136 and start over, so the ground is uneven yet the same in each
  // run.
  for (std::size_t i = 0; i < t.heights.size(); ++i) t.heights[i] = static_cast<std::uint8_t>(120 + i % 17);
  t.litColours.assign(t.heights.size() * 3, 180);
  t.tiles.resize(Scene::kSide * Scene::kSide);
  for (std::size_t i = 0; i < t.tiles.size(); ++i)
    t.tiles[i] = {static_cast<std::uint16_t>(TILE_TURN_0 << (i % 4)),
                  static_cast<std::uint8_t>(i % Scene::kTerrainTextures), 0};
  t.textures = std::vector<gTex>(Scene::kTerrainTextures);
  for (int i = 0; i < Scene::kTerrainTextures; ++i) t.textures[i].CreateBlank(16, 16, 60, 100 + 30 * i, 40, 255);
  // This points into the vector, so the textures must not be resized afterwards.
  t.defaultTexture = &t.textures[0];
}

// The map's own structures keep their meshes when the boxes' are added.
void AddMeshes(gMapObjectProp& props, int textures) {
  // Adding meshes can move the whole array and leave the objects' mesh pointers dangling. Their
  // indices are noted first, with the old size standing for an object without a mesh.
  std::vector<std::size_t> meshOf;
  for (const gMapObject& o : props.objects)
    meshOf.push_back(o.meshInst && o.meshInst->mesh ? static_cast<std::size_t>(o.meshInst->mesh - props.meshes.data())
                                                    : props.meshes.size());
  props.meshes.push_back(BoxMesh(Scene::kLayers, 0, textures));
  props.meshes.push_back(BoxMesh(1, 1, textures));
  for (std::size_t i = 0; i < meshOf.size(); ++i)
    if (meshOf[i] < props.meshes.size() - 2) props.objects[i].meshInst->mesh = &props.meshes[meshOf[i]];
}

}  // namespace

void MapBenchScene::PlaceStructuresAround(const gVector3& centre) {
  gMapObjectProp& props = gMapCtrl::GetInstance().GetObjectProp();
  gMapCtrl::GetInstance().ClearVisibleObjects();  // the lists borrow the objects
  // A loaded map keeps its own textures, and blank ones are made only where there are none.
  if (props.textures.empty()) {
    props.textures = std::vector<gTex>(kStructTextures);
    for (int i = 0; i < kStructTextures; ++i) props.textures[i].CreateBlank(16, 16, 200, 20 * i, 90, 255);
  }
  // The cap keeps the boxes' slots inside the texture list when the map has fewer than
  // kStructTextures.
  AddMeshes(props, std::min<int>(kStructTextures, static_cast<int>(props.textures.size())));
  const std::size_t opaqueMesh = props.meshes.size() - 2;
  props.objects.reserve(props.objects.size() + kOpaque + kFading);
  for (int i = 0; i < kOpaque + kFading; ++i) {
    gMapObject& o = props.objects.emplace_back();
    // Within 1,300 units of the centre, on a spiral; each a little higher
    // than the last, so that no two tops lie in one plane.
    const float a = 0.37f * static_cast<float>(i), r = 150.0f + 4.5f * static_cast<float>(i);
    // For i = 100 the box stands 150 + 450 = 600 units out and 25 up.
    o.position = {centre.x + r * std::cos(a), centre.y + 0.25f * static_cast<float>(i), centre.z + r * std::sin(a)};
    o.yaw = (i * 37) % 360;
    o.meshInst = std::make_unique<gMapMeshInst>();
    o.meshInst->mesh = &props.meshes[opaqueMesh + (i < kOpaque ? 0 : 1)];
    // Three colour bytes for each of the 12 * 3 face corners, 108 in all. The 12 must follow
    // BoxMesh's face count.
    o.meshInst->litColours.assign(12 * 3 * 3, 200);
  }
}

MapBenchScene::MapBenchScene() {
  gFeatureFlags &= ~FEATURE_SOUND;
  BuildTerrain();
  // Tiles are 100 units wide, so kSide * 50 is the middle of the map, where the player stands too.
  PlaceStructuresAround({kSide * 50.0f, 0, kSide * 50.0f});
  player_.m_pos = {kSide * 50.0f, 0, kSide * 50.0f};
  // The singleton borrows player_, so the destructor has to take it back before the member goes.
  gCharMainPlayer::GetInstance().SetCharInst(&player_);
  frameSeconds = 1.0f / 60;
  // This comes after the structures and the player are in place, because it works from both.
  gMapCtrl::GetInstance().UpdateVisibleObjects(1);
  // The terrain pass turns fog on: a linear fog as the areas set it, not GL's dense default.
  const float fogColour[4] = {0.5f, 0.6f, 0.7f, 1};
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 1500);
  glFogf(GL_FOG_END, 4000);
  glFogfv(GL_FOG_COLOR, fogColour);
}

MapBenchScene::~MapBenchScene() {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  // The visible lists point at the map's objects and are emptied before Unload.
  gMapCtrl::GetInstance().ClearVisibleObjects();
  gMapCtrl::GetInstance().Unload();
}

std::vector<MapBenchScene::Triangle> MapBenchScene::Triangles(bool fading) const {
  std::vector<const gMapObject*> objects;
  for (const gMapObject& o : gMapCtrl::GetInstance().GetObjectProp().objects) objects.push_back(&o);
  return TrianglesOf(objects, fading);
}

std::vector<MapBenchScene::Triangle> MapBenchScene::TrianglesOf(const std::vector<const gMapObject*>& objects,
                                                                bool fading) {
  const std::size_t textures = gMapCtrl::GetInstance().GetObjectProp().textures.size();
  std::vector<Triangle> triangles;
  // Triangle::object is a distance from this address, so the pointers passed in must be to
  // elements of this array, not to copies.
  const gMapObject* first = gMapCtrl::GetInstance().GetObjectProp().objects.data();
  for (const gMapObject* o : objects) {
    if (!o->meshInst || !o->meshInst->mesh || o->meshInst->mesh->parts.empty()) continue;
    const gMapMeshPart& part = o->meshInst->mesh->parts[0];
    if ((o->meshInst->mesh->fadeSwitch != 0) != fading) continue;
    const int layers = fading ? std::min(part.layerCount, 1) : part.layerCount;  // a fading one shows its first
    // The layers of one face come out together, lowest first: with two layers, face 0 gives
    // triangles 0 and 1, face 1 gives 2 and 3.
    for (int f = 0; f < part.faceCount; ++f)
      for (int l = 0; l < layers; ++l) {
        const int slot = part.slots[l][static_cast<std::size_t>(f)];
        if (slot < 0 || static_cast<std::size_t>(slot) >= textures) continue;
        Triangle& t = triangles.emplace_back();
        t.texture = slot;
        t.layer = l;
        t.object = static_cast<int>(o - first);
        for (std::size_t k = 0; k < 3; ++k) {
          const std::size_t corner = static_cast<std::size_t>(f) * 3 + k;
          // Positions are shared and looked up by index, three floats each: index 5 starts at
          // float 15. The texture coordinates below are stored by face corner instead.
          const float* p = &part.positions[part.indices[corner] * 3];
          const gVector3 w = o->ToWorld(gVector3(p[0], p[1], p[2]));
          gMapVertex& v = t.corners[k];
          v.x = w.x, v.y = w.y, v.z = w.z;
          v.u = part.uv[l][corner * 2];
          v.v = part.uv[l][corner * 2 + 1];
        }
      }
  }
  return triangles;
}

std::vector<MapBenchScene::Quad> MapBenchScene::TerrainQuads() {
  const gMapTileProp& t = gMapCtrl::GetInstance().GetTileProp();
  gUtil::RectI w;
  gCharMainPlayer::GetInstance().GetVisibleTileRect(w);
  // The corners go round the tile: (0,0), (0,1), (1,1), (1,0). The same k is passed to GetTileUV,
  // so changing this order would turn the texture against the ground.
  static constexpr int kX[4] = {0, 0, 1, 1}, kZ[4] = {0, 1, 1, 0};
  std::vector<Quad> quads;
  // Both ends of the rectangle are included: left 10 and right 12 give three tiles.
  for (int z = w.top; z <= w.bottom; ++z)
    for (int x = w.left; x <= w.right; ++x) {
      const gMapTile& tile = t.tiles[std::size_t(z) * std::size_t(t.width) + std::size_t(x)];
      if (tile.flags & TILE_HOLE) continue;  // not drawn
      Quad& q = quads.emplace_back();
      q.texture = tile.texture;
      for (int k = 0; k < 4; ++k) {
        gMapVertex& v = q.corners[k];
        // For tile x = 3, corners 0 and 1 lie at 300 and corners 2 and 3 at 400, the next tile's
        // left edge, so neighbours share their corner heights.
        v.x = 100.0f * float(x + kX[k]), v.z = 100.0f * float(z + kZ[k]);
        v.y = gMapTileProp::HeightOf(t.VertexByte(x + kX[k], z + kZ[k]));
        gDrawMap::GetTileUV(tile, k, v.u, v.v);
      }
    }
  return quads;
}

}  // namespace testing_support
