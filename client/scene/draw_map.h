#pragma once
// The map renderer: the frame's camera behind the player's character (from
// the view's distance and pitch), the terrain tiles around the player, the
// opaque structures of the first pass among the map's objects near the
// player, the blended and fading ones of the map's late list in the second
// pass, drawn back to front, and the light flares, which go to the decal
// queue. It reads the map only: the map's frame step culls, moves the key
// frames and the fades and reads the flares before the passes.

#include <cstdint>
#include <optional>
#include <vector>

#include "client/core/map_mesh.h"
#include "client/core/util.h"
#include "client/core/vector3.h"
#include "client/scene/vertex_batches.h"
#include "client/world/frame_view.h"
#include "client/world/map_vertex.h"

class gMapObject;
class gMapTileProp;
class gTex;
struct gMapTile;

class gDrawMap {
 public:
  gDrawMap();
  virtual ~gDrawMap() = default;
  static gDrawMap& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // The first pass of the world frame: terrain, opaque structures, flares.
  void DrawWorld(const gFrameView& view);
  // The pass after characters, effects and weather: blended and fading
  // structures, the view's camera set up in GL again first.
  void DrawDeferred(const gFrameView& view);

  // The start of the world frame: the frame's camera set up in GL, the terrain.
  void DrawFrame(const gFrameView& view);
  // The frame's camera: perspective and look-at behind the player's
  // character, set up in GL and read back, with the tiles around the own
  // tile. None without the own character.
  std::optional<gFrameView> SetupProjection() const;

  // The tiles of the view's tile rectangle, holes left out, each corner's
  // position and colour computed once a frame and sorted against the view's
  // matrices; drawn under the matrices GL holds.
  void DrawTerrain(const gFrameView& view);
  // Texture coordinates of a tile corner (0..3: (x, z), (x, z + 1),
  // (x + 1, z + 1), (x + 1, z)) by the tile's turn and mirror flags, inset by
  // 0.01; a tile without a turn flag is drawn unturned.
  static void GetTileUV(const gMapTile& tile, int corner, float& u, float& v);

  // The first object pass over the map's near objects: opaque structures
  // and flares; the late ones wait for the second. The structures' faces
  // are placed in the world on the CPU; faces drawn without blending are
  // gathered into one array a layer step and texture, drawn when a blended
  // face or the pass ends.
  void DrawObjects();
  // The second pass: the first gMapCtrl::kMaxLateObjects of the map's late
  // list back to front from the view's eye, under its camera.
  void DrawDeferredObjects(const gFrameView& view);
  // The object's mesh under the current model-view matrix, one draw a run
  // of faces of one texture and depth range.
  void DrawMesh(const gMapObject& object);
  // The same for a fading structure: only its first layer, with the
  // structure's own alpha.
  void DrawFadingMesh(const gMapObject& object);
  // Colour of face corner `corner` into out (red, green, blue, alpha).
  void GetCornerColor(const gMapObject& object, const gTex& texture, int corner, int dynamic,
                      std::uint8_t out[4]) const;
  static void ApplyMeshBlend(const gMapMesh& mesh);
  static void ApplyMeshBlendMode(std::uint32_t mode);
  // Back to front: |b - eye|^2 - |a - eye|^2 of the late entries a and b.
  static std::int64_t CompareDepth(std::size_t a, std::size_t b, const gVector3& eye);
  // Queues the flare of a kind-1 subkind-5 object, read before, as a decal.
  void DrawFlare(const gMapObject& object);

 private:
  // Part 0's positions, or the key frames blended into the blend buffer.
  const float* MeshVertices(const gMapObject& object);
  // One layer of one face into the run; false when its slot names no
  // texture. A fade alpha of 0 or more replaces the texture's.
  bool DrawFaceLayer(const gMapObject& object, const float* vertices, int face, int layer, int dynamic, int fadeAlpha);
  // The three corners of one face layer into m_triangle (whose colours a
  // corner without light keeps from the face before).
  void FillFaceLayer(const gMapObject& object, const gTex& texture, const float* vertices, int face, int layer,
                     int dynamic, int alpha);
  // Draws the run so far and starts a new one.
  void FlushRun();
  // One opaque-pass structure's faces into the layer arrays, or into the
  // run where blending is on, in the order DrawMesh draws them.
  void GatherMesh(const gMapObject& object);
  // An object's turn about the upright axis and its position.
  struct Placement {
    float sine, cosine;
    gVector3 at;
  };
  static Placement PlacementOf(const gMapObject& object);
  // Face corners turned and moved as the object's model-view matrix would
  // place them.
  static void PlaceFace(const gMapMeshPart& part, const Placement& place, const float* vertices, int face,
                        float placed[3][3]);
  // Where one gathered face layer goes: its layer array, or the run (drawn
  // in order at its depth step) when blending is on.
  void GatherFaceLayer(const float placed[3][3], int depthStep);
  // Draws the layer arrays, a layer step at a time, and empties them.
  void FlushLayers();
  // Draws the gathered run at its depth step with the followed texture.
  void FlushGatheredRun();
  // The opaque pass's end: every array drawn and the state left as drawing
  // mesh by mesh leaves it.
  void EndGathering();
  // The depth range of a layer step; the run ends when it changes.
  void SetRunDepthStep(int depthStep);
  // The position, light colour and view code of every tile corner of the window.
  void ComputeTerrainCorners(const gMapTileProp& terrain, const gUtil::RectI& window, const gViewMatrices& matrices);
  // The window's tiles: those inside the view as one array of triangles a
  // texture, those that GL clips as one array of quads a texture; those beyond one side of
  // the view are left out.
  void DrawTerrainTiles(const gMapTileProp& terrain, const gUtil::RectI& window);
  // Where the corner lies against the frustum of these matrices.
  static std::uint8_t ViewCode(const gMapVertex& corner, const gViewMatrices& view);
  // A tile's two triangles into its texture's array.
  void AddTerrainTriangles(const gMapVertex quad[4]);
  // A tile at the border of the view into its texture's array of quads.
  void AddClippedTile(const gMapVertex quad[4]);
  // What texture.Bind() would leave bound, followed without reaching GL:
  // the arrays are drawn later, but an animated texture's coordinates and
  // alpha follow its binds in drawing order.
  void TrackBind(const gTex& texture);
  // Starts following from the texture bound now, asking GL when the cache
  // does not know it.
  void TrackBoundTexture();
  // Binds what the followed binds left bound, as drawing one by one would.
  void RestoreTrackedBind();

  std::vector<gMapVertex> m_terrainCorners;  // the window's corners, row by row
  std::vector<std::uint8_t> m_cornerCodes;   // each corner's view code
  int m_cornerColumns = 0;
  gVertexBatches m_terrainBatches;
  gVertexBatches m_borderBatches;
  gMapVertex m_triangle[3];
  std::vector<float> m_blendBuffer;  // sized to the key-framed mesh being drawn
  float m_layerOffsets[kMaxMeshLayers] = {};

  std::vector<gMapVertex> m_run;  // faces of one texture waiting to be drawn
  const gTex* m_runTexture = nullptr;
  int m_runDepthStep = -1;

  std::uint32_t m_trackedTexture = gVertexBatches::kAsBound;
  gVertexBatches m_layerBatches[kMaxMeshLayers];  // the opaque pass's faces a layer step
  int m_runDrawStep = -1;                         // the depth step the gathered run draws at
};
