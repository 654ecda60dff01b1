/*
 * Sets up the camera and draws the terrain and the map's meshes through the fixed GL pipeline, and
 * queues flares as decals. SetupProjection makes the view that the draw calls take; DrawWorld
 * draws terrain and then visible objects, and DrawDeferred draws the late ones from far to near.
 * Terrain and unblended meshes are gathered as world-space vertices and grouped by texture, while
 * blended and late meshes go out in runs that keep their order. Gathering follows the texture in
 * m_trackedTexture, from TrackBoundTexture to RestoreTrackedBind. Both ways of drawing share m_run
 * and m_runTexture, so a run must be flushed before the other way starts.
 */
#include "client/scene/draw_map.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>

#include "client/core/gl_state_cache.h"
#include "client/core/map_mesh.h"
#include "client/core/reset_for_test.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/draw_decal.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "platform/process_reset.h"

// Two floats, four colour bytes and three floats make 8 + 4 + 12 = 24 bytes; padding would shift
// the records, which GL reads with stride 0.
static_assert(sizeof(gMapVertex) == 24, "the records are read as GL_T2F_C4UB_V3F");

namespace {

constexpr double kFieldOfView = 35.0, kNear = 150.0, kFar = 10000.0;
constexpr float kLayerDepthStep = 0.00007f;

// The offsets of a tile's corners 0..3 from its first vertex.
constexpr int kCornerDx[4] = {0, 0, 1, 1}, kCornerDz[4] = {0, 1, 1, 0};

// A tile's two triangles, split as GL splits a quad drawn alone: the
// colours across a tile follow the diagonal.
constexpr int kQuadSplit[6] = {0, 1, 2, 0, 2, 3};
// A corner's view code: this bit when it lies well inside the view, else a
// bit for each side of the view it lies well beyond.
constexpr std::uint8_t kWellInside = 0x80;

// Truncated toward zero and saturated to +-limit; not a number gives 0.
std::int64_t Truncate(float v, double limit) {
  const double d = static_cast<double>(v);
  if (!(d == d)) return 0;
  // The clamp comes before the cast, because converting a double outside the integer's range is
  // undefined.
  return static_cast<std::int64_t>(std::clamp(std::trunc(d), -limit, limit));
}

// Coordinates as the sort takes them: far beyond any map they saturate at
// 2^29, so that three squares of a difference stay inside 64 bits.
std::int64_t DistanceSq(const gVector3& a, const gVector3& b) {
  constexpr double kLimit = 536870912.0;
  const std::int64_t dx = Truncate(a.x, kLimit) - Truncate(b.x, kLimit);
  const std::int64_t dy = Truncate(a.y, kLimit) - Truncate(b.y, kLimit);
  const std::int64_t dz = Truncate(a.z, kLimit) - Truncate(b.z, kLimit);
  // A difference is at most 2^30 and its square 2^60, so the sum of three stays below 2^62.
  return dx * dx + dy * dy + dz * dz;
}

const gMapMesh* MeshOf(const gMapObject& object) { return object.DrawnMesh(); }

// The layers of part 0 whose slot and coordinate arrays cover every face, at most 4.
int UsableLayers(const gMapMeshPart& part) {
  const std::size_t faces = static_cast<std::size_t>(part.faceCount);
  int layers = std::clamp(part.layerCount, 0, kMaxMeshLayers);
  // A face needs one slot and six floats, two for each corner, so 200 faces need 1200 floats. The
  // first layer that falls short ends the count even if later ones are complete.
  for (int l = 0; l < layers; ++l)
    if (part.slots[l].size() < faces || part.uv[l].size() < faces * 6) return l;
  return layers;
}

// GL applies the last call first to a vertex, so the mesh turns by yaw degrees about its own y
// axis and then moves. PlaceFace does the same sum on the CPU.
void PlaceObject(const gMapObject& object) {
  glTranslatef(object.position.x, object.position.y, object.position.z);
  glRotatef(static_cast<float>(object.yaw), 0, 1, 0);
}

}  // namespace

gDrawMap::gDrawMap() {
  // The depth offsets of layered faces, summed in float as they step.
  float offset = 0;
  for (float& step : m_layerOffsets) {
    step = offset;
    offset += kLayerDepthStep;
  }
}

gDrawMap& gDrawMap::GetInstance() { return gProcessWide<gDrawMap>(); }

void gDrawMap::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kScene, "gDrawMap", &gDrawMap::ResetForTest);

// DrawObjects sets no view itself and relies on the one DrawFrame applied, and on the depth test
// DrawTerrain turned on.
void gDrawMap::DrawWorld(const gFrameView& view) {
  DrawFrame(view);
  DrawObjects();
}

void gDrawMap::DrawDeferred(const gFrameView& view) {
  view.Apply();
  DrawDeferredObjects(view);
}

void gDrawMap::DrawFrame(const gFrameView& view) {
  view.Apply();
  DrawTerrain(view);
}

std::optional<gFrameView> gDrawMap::SetupProjection() const {
  const gView& where = gView::GetInstance();
  // Without an own position there is nothing to aim at, and returning here leaves GL untouched.
  const gVector3* own = where.OwnPosition();
  if (!own) return std::nullopt;
  const gWinGL& app = gWinGL::GetInstance();
  const int width = app.GetWidth(), height = app.GetHeight();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glViewport(0, 0, width, height);
  gluPerspective(kFieldOfView, static_cast<double>(width) / static_cast<double>(std::max(height, 1)), kNear, kFar);

  const float pitch = where.GetPitchFactor();
  // A pitch factor of 0 aims 200 above the own position with a level direction; a factor of 1 aims
  // 100 below it and lifts the camera along (-1, 2, 1). The eye sits at the camera distance from
  // the target along that direction.
  const gVector3 target = *own + gVector3(0, 200.0f - 300.0f * pitch, 0);
  gVector3 direction(-1.0f, 2.0f * pitch, 1.0f);
  direction.Normalize();
  const gVector3 eye = target + direction * where.GetCameraDistance();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);

  gFrameView view;
  view.eye = eye;
  view.direction = target - eye;
  view.direction.Normalize();
  // Read back after gluLookAt so that the copies match what GL holds; ViewCode later multiplies
  // corners by these two matrices.
  glGetDoublev(GL_PROJECTION_MATRIX, view.matrices.projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, view.matrices.modelView);
  glGetIntegerv(GL_VIEWPORT, view.matrices.viewport);
  where.GetVisibleTileRect(view.visibleTiles);
  return view;
}

void gDrawMap::DrawTerrain(const gFrameView& view) {
  const gMapTileProp& terrain = gMapTileProp::GetInstance();
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_BLEND);
  gGL::Disable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  gGL::Enable(GL_DEPTH_TEST);
  gGL::SetDepthRange(0);
  gGL::Enable(GL_FOG);
  // The state above is set even without a whole grid, because DrawObjects starts from it.
  if (!terrain.HasWholeGrid()) return;

  ComputeTerrainCorners(terrain, view.visibleTiles, view.matrices);
  DrawTerrainTiles(terrain, view.visibleTiles);
  glColor4f(1, 1, 1, 1);
}

void gDrawMap::ComputeTerrainCorners(const gMapTileProp& terrain, const gUtil::RectI& window,
                                     const gViewMatrices& matrices) {
  const gLightGen& lights = gLightGen::GetInstance();
  // The window is inclusive at both ends and its last tile has a far edge: tiles 10 to 12 need
  // corners 10 to 13, and 12 - 10 + 2 = 4. DrawTerrainTiles relies on this width and on the row
  // order to find a tile's corners.
  m_cornerColumns = std::max(window.right - window.left + 2, 0);
  const int rows = std::max(window.bottom - window.top + 2, 0);
  const std::size_t count = static_cast<std::size_t>(m_cornerColumns) * static_cast<std::size_t>(rows);
  m_terrainCorners.resize(count);
  m_cornerCodes.resize(count);
  gMapVertex* corner = m_terrainCorners.data();
  std::uint8_t* code = m_cornerCodes.data();
  for (int vz = window.top; vz < window.top + rows; ++vz)
    for (int vx = window.left; vx < window.left + m_cornerColumns; ++vx, ++corner, ++code) {
      corner->x = 100.0f * static_cast<float>(vx);
      corner->y = gMapTileProp::HeightOf(terrain.VertexByte(vx, vz));
      corner->z = 100.0f * static_cast<float>(vz);
      lights.GetVertexColor(vx, vz, corner->rgba);
      *code = ViewCode(*corner, matrices);
    }
}

// Takes the corner to clip space and reports where it lies. Zero means close to a border, and
// kWellInside comes without side bits, which lets DrawTerrainTiles combine four codes with a
// bitwise and.
std::uint8_t gDrawMap::ViewCode(const gMapVertex& corner, const gViewMatrices& view) {
  const double* m = view.modelView;
  const double* p = view.projection;
  double eye[4], clip[4];
  // GL matrices are stored column by column, so row r is read at r, 4 + r, 8 + r and 12 + r; the
  // corner's fourth coordinate is 1.
  for (int r = 0; r < 4; ++r) eye[r] = m[r] * corner.x + m[4 + r] * corner.y + m[8 + r] * corner.z + m[12 + r];
  for (int r = 0; r < 4; ++r) clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
  // Margins both ways, so that rounding never takes a corner GL clips for
  // one well inside or well outside.
  const double margin = 0.001 * std::abs(clip[3]);
  std::uint8_t code = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The axes use bits 1 and 2, 4 and 8, 16 and 32. With a clip w of 1000 the margin is 1: x =
    // -1002 sets bit 1, x = -1000.5 sets nothing, and x = -998 can count as inside.
    if (clip[axis] < -clip[3] - margin) code |= static_cast<std::uint8_t>(1 << (2 * axis));
    if (clip[axis] > clip[3] + margin) code |= static_cast<std::uint8_t>(2 << (2 * axis));
  }
  const double w = clip[3] - margin;
  const bool inside = w > 0 && std::abs(clip[0]) < w && std::abs(clip[1]) < w && std::abs(clip[2]) < w;
  return inside ? kWellInside : code;
}

void gDrawMap::DrawTerrainTiles(const gMapTileProp& terrain, const gUtil::RectI& window) {
  m_terrainBatches.Clear();
  m_borderBatches.Clear();
  TrackBoundTexture();
  const std::size_t columns = static_cast<std::size_t>(m_cornerColumns);
  for (int z = window.top; z <= window.bottom; ++z) {
    // The window indexes the grid as it comes, so it must lie within it.
    const gMapTile* row = &terrain.tiles[static_cast<std::size_t>(z) * static_cast<std::size_t>(terrain.width)];
    const std::size_t firstCorner = static_cast<std::size_t>(z - window.top) * columns;
    for (int x = window.left; x <= window.right; ++x) {
      const gMapTile& tile = row[x];
      if (tile.flags & TILE_HOLE) continue;
      const gTex* texture =
          tile.texture < terrain.textures.size() ? &terrain.textures[tile.texture] : terrain.defaultTexture;
      // Without a usable texture the tile goes into the group of the one tracked before it.
      if (texture) TrackBind(*texture);
      const std::size_t first = firstCorner + static_cast<std::size_t>(x - window.left);
      gMapVertex quad[4];
      // The and keeps the bits that the four corners share: kWellInside means the tile is whole in
      // view, a shared side bit means it lies beyond that side and is dropped, and 0 leaves the
      // clipping to GL.
      std::uint8_t allCodes = 0xFF;
      for (int k = 0; k < 4; ++k) {
        const std::size_t c = first + static_cast<std::size_t>(kCornerDz[k]) * columns + kCornerDx[k];
        quad[k] = m_terrainCorners[c];
        allCodes &= m_cornerCodes[c];
        GetTileUV(tile, k, quad[k].u, quad[k].v);
      }
      if (allCodes & kWellInside)
        AddTerrainTriangles(quad);
      else if (allCodes == 0)
        AddClippedTile(quad);
      // else beyond one side of the view: GL would draw none of it
    }
  }
  // Grouping changes the order of the tiles, which does not show with the depth test on and
  // blending off.
  m_terrainBatches.Draw(GL_TRIANGLES);
  m_borderBatches.Draw(GL_QUADS);
  RestoreTrackedBind();
}

void gDrawMap::AddTerrainTriangles(const gMapVertex quad[4]) {
  std::vector<gMapVertex>& group = m_terrainBatches.Group(m_trackedTexture);
  for (int k : kQuadSplit) group.push_back(quad[k]);
}

void gDrawMap::AddClippedTile(const gMapVertex quad[4]) {
  // GL clips a quad otherwise than its two triangles, and quads in one array
  // as each drawn alone: the lit colours across a tile at the border of the
  // view stay where they were.
  std::vector<gMapVertex>& group = m_borderBatches.Group(m_trackedTexture);
  group.insert(group.end(), quad, quad + 4);
}

void gDrawMap::TrackBind(const gTex& texture) {
  if (texture.frameCount <= 0) return;
  // The name is taken before UpdateAnimation is called, and that call comes when the tracked
  // texture changes, not for each tile or face using it.
  const std::uint32_t target = texture.FrameName(texture.CurrentFrame());
  if (target == m_trackedTexture) return;
  m_trackedTexture = target;
  if (texture.flags) texture.UpdateAnimation();
}

void gDrawMap::TrackBoundTexture() {
  m_trackedTexture = gGL::BoundTexture();
  if (m_trackedTexture != gVertexBatches::kAsBound) return;
  // The arrays are drawn after others have bound their textures: what was
  // bound must be known to bind it again.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  m_trackedTexture = static_cast<std::uint32_t>(bound);
  gGL::BindTexture(m_trackedTexture);
}

void gDrawMap::RestoreTrackedBind() {
  if (m_trackedTexture != gVertexBatches::kAsBound) gGL::BindTexture(m_trackedTexture);
}

void gDrawMap::GetTileUV(const gMapTile& tile, int corner, float& u, float& v) {
  const int c = corner & 3;
  const int dx = (tile.flags & TILE_MIRROR) ? 1 - kCornerDx[c] : kCornerDx[c];
  const int dz = kCornerDz[c];
  // The first turn flag set counts (0x0040, 0x0080, 0x0100, 0x0200); a tile
  // without one is unturned.
  int turn = 0;
  while (turn < 4 && !(tile.flags & (TILE_TURN_0 << turn))) ++turn;
  // The mirror above is applied before the turn. With turn 1, corner 0 (dx 0, dz 0) gives s = 1, t
  // = 0 and so u = 0.99, v = 0.01, while corner 1 (dx 0, dz 1) gives 0.01 for both.
  int s = dx, t = dz;
  switch (turn) {
    case 1: s = 1 - dz, t = dx; break;
    case 2: s = 1 - dx, t = 1 - dz; break;
    case 3: s = dz, t = 1 - dx; break;
    default: break;
  }
  u = s ? 0.99f : 0.01f;
  v = t ? 0.99f : 0.01f;
}

void gDrawMap::DrawObjects() {
  const gMapCtrl& map = gMapCtrl::GetInstance();
  bool gathered = false;
  for (const gMapObject* object : map.GetVisibleObjects()) {
    if (object->kind == MAP_OBJECT_MESH) {
      if (!MeshOf(*object) || object->DrawnLate()) continue;
      if (!gathered) TrackBoundTexture();
      gathered = true;
      GatherMesh(*object);
    } else if (object->kind == MAP_OBJECT_SPECIAL && object->subkind == MAP_LIGHT_FLARE) {
      // A flare is queued as a decal, so it can come between gathered meshes without ending their
      // batches.
      DrawFlare(*object);
    }
  }
  if (gathered) EndGathering();
}

void gDrawMap::EndGathering() {
  FlushLayers();
  RestoreTrackedBind();
  gGL::SetDepthRange(0);
  gGL::Enable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
}

// Adds a mesh to what is held, face by face and layer by layer within a face. Faces without
// blending wait in m_layerBatches across meshes; others wait in m_run, which is emptied before the
// method returns.
void gDrawMap::GatherMesh(const gMapObject& object) {
  const gMapMesh* mesh = MeshOf(object);
  if (!mesh) return;
  const int dynamic = gLightGen::GetInstance().IsNearDynamicLight(object);
  const float* vertices = MeshVertices(object);
  const gMapMeshPart& part = mesh->parts[0];
  const int layers = UsableLayers(part);
  const std::vector<gTex>& textures = gMapObjectProp::GetInstance().textures;
  // Blending may come on: what was gathered without it is drawn first.
  if (mesh->blendMode != 0) {
    FlushLayers();
    ApplyMeshBlendMode(mesh->blendMode);
  }
  const Placement place = PlacementOf(object);
  float placed[3][3];
  for (int face = 0; face < part.faceCount; ++face) {
    if (layers > 0) PlaceFace(part, place, vertices, face, placed);
    // Counts the layers drawn, not their numbers: if layer 0 has no valid slot, layer 1 takes step
    // 0.
    int depthStep = 0;
    for (int layer = 0; layer < layers; ++layer) {
      // A new depth step ends the run, and the next face binds again.
      if (layers > 1 && depthStep != m_runDepthStep) {
        FlushGatheredRun();
        m_runDepthStep = depthStep;
      }
      const std::int32_t slot = part.slots[layer][static_cast<std::size_t>(face)];
      if (slot < 0 || static_cast<std::size_t>(slot) >= textures.size()) continue;
      const gTex& texture = textures[static_cast<std::size_t>(slot)];
      if (&texture != m_runTexture) {
        // The run must go out before TrackBind, since FlushGatheredRun binds m_trackedTexture and
        // would otherwise draw the old faces with the new texture.
        FlushGatheredRun();
        m_runTexture = &texture;
        TrackBind(texture);
        if (mesh->blendMode == 0) {
          // A mesh of mode 0 leaves blending to its textures, so the layers held so far are drawn
          // before a blending texture changes the state.
          if (texture.blendMode != 0) FlushLayers();
          texture.ApplyBlendState();
        }
      }
      // FillFaceLayer writes untransformed positions into m_triangle, and GatherFaceLayer then
      // replaces them with the placed ones.
      FillFaceLayer(object, texture, vertices, face, layer, dynamic, texture.GetAlpha());
      GatherFaceLayer(placed, depthStep);
      ++depthStep;
    }
  }
  FlushGatheredRun();
  m_runDepthStep = -1;
}

gDrawMap::Placement gDrawMap::PlacementOf(const gMapObject& object) {
  // The turn as glRotatef makes it: the sine and cosine in double, kept as float.
  const double angle = static_cast<double>(static_cast<float>(object.yaw)) * 3.14159265358979323846 / 180.0;
  return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle)), object.position};
}

void gDrawMap::PlaceFace(const gMapMeshPart& part, const Placement& place, const float* vertices, int face,
                         float placed[3][3]) {
  const float s = place.sine, c = place.cosine;
  for (std::size_t k = 0; k < 3; ++k) {
    const float* p = vertices + std::size_t(part.indices[static_cast<std::size_t>(face) * 3 + k]) * 3;
    // At a yaw of 90 degrees the sine is 1 and the cosine about 0, so a point at (1, 0, 0) goes to
    // (0, 0, -1) before the object's position is added.
    placed[k][0] = c * p[0] + s * p[2] + place.at.x;
    placed[k][1] = p[1] + place.at.y;
    placed[k][2] = c * p[2] - s * p[0] + place.at.z;
  }
}

void gDrawMap::GatherFaceLayer(const float placed[3][3], int depthStep) {
  for (int k = 0; k < 3; ++k) {
    m_triangle[k].x = placed[k][0];
    m_triangle[k].y = placed[k][1];
    m_triangle[k].z = placed[k][2];
  }
  if (gGL::KnownOff(GL_BLEND)) {
    std::vector<gMapVertex>& group = m_layerBatches[depthStep].Group(m_trackedTexture);
    group.insert(group.end(), m_triangle, m_triangle + 3);
    return;
  }
  // Blended faces show what was drawn before them: they keep their place
  // (what was held went before blending came on).
  m_run.insert(m_run.end(), m_triangle, m_triangle + 3);
  m_runDrawStep = depthStep;
}

void gDrawMap::FlushGatheredRun() {
  if (!m_run.empty()) {
    gGL::SetDepthRange(-m_layerOffsets[static_cast<std::size_t>(m_runDrawStep)]);
    gGL::BindTexture(m_trackedTexture);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, m_run.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_run.size()));
    m_run.clear();
  }
  // Clearing the texture makes the next face track it and apply its state again, even if the
  // texture is the same.
  m_runTexture = nullptr;
}

void gDrawMap::FlushLayers() {
  for (int step = 0; step < kMaxMeshLayers; ++step) {
    gVertexBatches& batches = m_layerBatches[step];
    if (batches.Empty()) continue;
    gGL::SetDepthRange(-m_layerOffsets[static_cast<std::size_t>(step)]);
    batches.Draw(GL_TRIANGLES);
    batches.Clear();
  }
}

void gDrawMap::DrawDeferredObjects(const gFrameView& view) {
  const std::span<const gMapObject* const> late = std::as_const(gMapCtrl::GetInstance()).GetLateObjects();
  if (late.empty()) return;
  // Indices are sorted instead of the list, which CompareDepth fetches again; objects past the cap
  // are not drawn.
  std::vector<std::size_t> order(std::min(late.size(), gMapCtrl::kMaxLateObjects));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&view](std::size_t a, std::size_t b) { return CompareDepth(a, b, view.eye) < 0; });
  view.Apply();
  gGL::Enable(GL_TEXTURE_2D);
  for (std::size_t i : order) {
    const gMapObject& object = *late[i];
    const gMapMesh* mesh = MeshOf(object);
    if (!mesh) continue;
    glPushMatrix();
    PlaceObject(object);
    if (mesh->fadeSwitch)
      DrawFadingMesh(object);
    else
      DrawMesh(object);
    glPopMatrix();
  }
}

std::int64_t gDrawMap::CompareDepth(std::size_t a, std::size_t b, const gVector3& eye) {
  const std::span<const gMapObject* const> late = std::as_const(gMapCtrl::GetInstance()).GetLateObjects();
  // Negative when a is farther: distances 300 and 100 give 10000 - 90000 = -80000, so a is drawn
  // first and nearer objects blend over it.
  return DistanceSq(late[b]->position, eye) - DistanceSq(late[a]->position, eye);
}

const float* gDrawMap::MeshVertices(const gMapObject& object) {
  // For a mesh with moving key frames the result points into m_blendBuffer, which the next such
  // call overwrites, so finish one object before asking for another.
  const std::vector<float>& first = object.meshInst->mesh->parts[0].positions;
  if (!object.KeyFramesMove()) return first.data();
  m_blendBuffer.resize(first.size());
  object.InterpolateFrames(m_blendBuffer, -1.0f);
  return m_blendBuffer.data();
}

// Draws in the object's own coordinates, so PlaceObject's matrix must be in force. Faces keep
// their order, and a run ends at a change of texture or depth step.
void gDrawMap::DrawMesh(const gMapObject& object) {
  const gMapMesh* mesh = MeshOf(object);
  if (!mesh) return;
  const int dynamic = gLightGen::GetInstance().IsNearDynamicLight(object);
  const float* vertices = MeshVertices(object);
  const gMapMeshPart& part = mesh->parts[0];
  const int layers = UsableLayers(part);
  if (mesh->blendMode != 0) ApplyMeshBlendMode(mesh->blendMode);
  for (int face = 0; face < part.faceCount; ++face) {
    int depthStep = 0;
    for (int layer = 0; layer < layers; ++layer) {
      if (layers > 1) SetRunDepthStep(depthStep);
      if (!DrawFaceLayer(object, vertices, face, layer, dynamic, -1)) continue;
      ++depthStep;
    }
  }
  FlushRun();
  if (layers > 1) gGL::SetDepthRange(0);
  m_runDepthStep = -1;
  gGL::Enable(GL_TEXTURE_2D);
  // The current colour is undefined in GL after drawing with a colour array, so white is set for
  // what follows.
  glColor4f(1, 1, 1, 1);
}

void gDrawMap::DrawFadingMesh(const gMapObject& object) {
  const gMapMesh* mesh = MeshOf(object);
  if (!mesh) return;
  const int dynamic = gLightGen::GetInstance().IsNearDynamicLight(object);
  const float* vertices = MeshVertices(object);
  const gMapMeshPart& part = mesh->parts[0];
  gGL::DepthMask(mesh->depthWrite != 0);
  ApplyMeshBlendMode(mesh->blendMode);
  // This alpha replaces the texture's, and just layer 0 is drawn. Depth writes come back on after
  // FlushRun, not before it, or the held faces would be drawn with them.
  const int alpha = static_cast<int>(object.meshInst->alpha);
  if (UsableLayers(part) > 0)
    for (int face = 0; face < part.faceCount; ++face) DrawFaceLayer(object, vertices, face, 0, dynamic, alpha);
  FlushRun();
  gGL::DepthMask(true);
  gGL::Enable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
}

bool gDrawMap::DrawFaceLayer(const gMapObject& object, const float* vertices, int face, int layer, int dynamic,
                             int fadeAlpha) {
  const gMapMesh& mesh = *object.meshInst->mesh;
  const std::vector<gTex>& textures = gMapObjectProp::GetInstance().textures;
  const std::int32_t slot = mesh.parts[0].slots[layer][static_cast<std::size_t>(face)];
  if (slot < 0 || static_cast<std::size_t>(slot) >= textures.size()) return false;
  const gTex& texture = textures[static_cast<std::size_t>(slot)];
  // A run ends where the texture changes: its state goes with it.
  if (&texture != m_runTexture) {
    // The held faces are drawn with whatever texture is bound, so they must go before Bind.
    FlushRun();
    m_runTexture = &texture;
    texture.Bind();
    if (mesh.blendMode == 0) texture.ApplyBlendState();
  }
  FillFaceLayer(object, texture, vertices, face, layer, dynamic, fadeAlpha >= 0 ? fadeAlpha : texture.GetAlpha());
  m_run.insert(m_run.end(), m_triangle, m_triangle + 3);
  return true;
}

void gDrawMap::FillFaceLayer(const gMapObject& object, const gTex& texture, const float* vertices, int face, int layer,
                             int dynamic, int alpha) {
  const gMapMeshPart& part = object.meshInst->mesh->parts[0];
  const std::size_t f = static_cast<std::size_t>(face);
  for (std::size_t k = 0; k < 3; ++k) {
    gMapVertex& corner = m_triangle[k];
    const float* p = vertices + std::size_t(part.indices[f * 3 + k]) * 3;
    corner.x = p[0], corner.y = p[1], corner.z = p[2];
    // Positions are shared through the indices, but texture coordinates are stored per face
    // corner: corner 1 of face 2 is number 7 and reads floats 14 and 15.
    corner.u = part.uv[layer][(f * 3 + k) * 2];
    corner.v = part.uv[layer][(f * 3 + k) * 2 + 1];
    if (texture.flags) texture.AnimateTexCoord(corner.u, corner.v);
    GetCornerColor(object, texture, static_cast<int>(f * 3 + k), dynamic, corner.rgba);
    // Set last, so it replaces whatever alpha GetCornerColor wrote; the value is cut to a byte.
    corner.rgba[3] = static_cast<std::uint8_t>(alpha);
  }
}

void gDrawMap::SetRunDepthStep(int depthStep) {
  if (depthStep == m_runDepthStep) return;
  // Held faces belong to the old depth range and must be drawn before it changes.
  FlushRun();
  m_runDepthStep = depthStep;
  gGL::SetDepthRange(-m_layerOffsets[static_cast<std::size_t>(depthStep)]);
}

void gDrawMap::FlushRun() {
  if (!m_run.empty()) {
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, m_run.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_run.size()));
    m_run.clear();
  }
  m_runTexture = nullptr;
}

void gDrawMap::GetCornerColor(const gMapObject& object, const gTex& texture, int corner, int dynamic,
                              std::uint8_t out[4]) const {
  const std::vector<std::uint8_t>& lit = object.meshInst->litColours;
  const std::size_t c = static_cast<std::size_t>(corner) * 3;
  // Corner 7 needs bytes 21 to 23; if the list does not reach that far the corner is white and its
  // alpha is left to the caller.
  if (lit.empty() || corner < 0 || c + 2 >= lit.size()) {
    out[0] = out[1] = out[2] = 255;
    return;
  }
  const gMapMesh& mesh = *object.meshInst->mesh;
  const bool oneLayer = mesh.parts[0].layerCount == 1;
  // A mesh of one layer decides by its own switch, otherwise the texture's flag decides for its
  // layer.
  const bool lights = oneLayer ? mesh.litSwitch != 0 : (texture.flags & TEX_LIT) != 0;
  if (lights) {
    out[0] = lit[c], out[1] = lit[c + 1], out[2] = lit[c + 2], out[3] = 255;
    if (dynamic) gLightGen::GetInstance().LightMeshCorner(object, corner, out);
  } else if (!(texture.flags & TEX_ALPHA_WAVE)) {
    out[0] = out[1] = out[2] = out[3] = 255;
  }
}

void gDrawMap::ApplyMeshBlend(const gMapMesh& mesh) {
  gGL::ForgetBlend();  // the mode is applied whole, whatever was set before
  ApplyMeshBlendMode(mesh.blendMode);
}

// Mode 0 turns blending off and leaves the alpha test as it is; an unknown mode changes nothing.
void gDrawMap::ApplyMeshBlendMode(std::uint32_t mode) {
  switch (mode) {
    case 0: gGL::Disable(GL_BLEND); break;
    case 1:
      gGL::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL::Enable(GL_ALPHA_TEST);
      // Of the byte alphas, 25 (0.098) is dropped and 26 (0.102) drawn; mode 6, at 0.99, drops 252
      // and draws 253.
      gGL::AlphaFunc(GL_GREATER, 0.1f);
      break;
    case 2:
      gGL::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL::Disable(GL_ALPHA_TEST);
      break;
    case 3:
      gGL::Blend(GL_SRC_ALPHA, GL_ONE);
      gGL::Disable(GL_ALPHA_TEST);
      break;
    case 4:
      gGL::Blend(GL_ONE, GL_ONE);
      gGL::Disable(GL_ALPHA_TEST);
      break;
    case 5:
      // Darkens: what is there is multiplied by one minus the source colour, so a black source
      // leaves it as it was.
      gGL::Blend(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      gGL::Disable(GL_ALPHA_TEST);
      break;
    case 6:
      gGL::Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL::Enable(GL_ALPHA_TEST);
      gGL::AlphaFunc(GL_GREATER, 0.99f);
      break;
    default: break;
  }
}

void gDrawMap::DrawFlare(const gMapObject& object) {
  if (!object.flare) return;
  const gMapFlare& flare = *object.flare;
  // A texture the list does not hold (index -1) draws no flare; the queue
  // keeps a blend mode of one byte.
  if (flare.notFound != 0.0f || !(flare.textureIndex >= 0)) return;
  const float position[3] = {object.position.x, object.position.y, object.position.z};
  // A mode that is not a number becomes 0 before the clamp, since the cast to a byte needs a value
  // in range: 300 gives 255 and 2.7 gives 2.
  const float mode = std::clamp(flare.blendMode == flare.blendMode ? flare.blendMode : 0.0f, 0.0f, 255.0f);
  gDrawDecal::AddDecal(position, static_cast<int>(flare.textureIndex), flare.halfWidth, flare.halfHeight, flare.angle,
                       static_cast<std::uint8_t>(mode));
}
