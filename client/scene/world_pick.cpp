/*
 * Turns the pointer's position into a world ray and tests it against terrain, then ground items,
 * then characters. PickRay stores the ray in members that the three later steps read, so it has to
 * run before them. A terrain hit is required before items or characters are tried, and an item hit
 * ends the search. Picks are held as handles and looked up again on reading, so a pick can outlive
 * the object without dangling.
 */
#include "client/scene/world_pick.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <span>

#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/core/mouse.h"
#include "client/core/ray_hit.h"
#include "client/core/reset_for_test.h"
#include "client/world/frame_view.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "platform/process_reset.h"

gWorldPick& gWorldPick::GetInstance() { return gProcessWide<gWorldPick>(); }

void gWorldPick::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kScene, "gWorldPick", &gWorldPick::ResetForTest);

namespace {

bool IsHeld(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

// The ground pick's window narrows where it lies this far inside the map.
constexpr int kInnerMargin = 16;
// Sizes both candidate arrays in PickChar and caps its loop, so neither array can overflow even if
// each character tested lands in the same one.
constexpr std::size_t kMaxPickedChars = 64;
constexpr float kItemHalfSize = 80.0f;
constexpr float kTallCharacter = 300.0f;

// Grid corners lie 100 units apart, so corner (3, 2) stands at x 300, z 200, with its height
// decoded from the tile map's byte.
gVector3 TerrainVertex(const gMapTileProp& terrain, int vx, int vz) {
  return {100.0f * static_cast<float>(vx), gMapTileProp::HeightOf(terrain.VertexByte(vx, vz)),
          100.0f * static_cast<float>(vz)};
}

// A terrain triangle met from above: its normal (b - a) x (b - c) points up,
// and a ray that does not go against it (parallel ones included) misses.
bool RayHitTerrain(const gVector3& origin, const gVector3& direction, const gVector3& a, const gVector3& b,
                   const gVector3& c, gVector3& hit) {
  gVector3 n = (b - a).Cross(b - c);
  n.Normalize();
  const float dn = direction.Dot(n);
  // Written as a negated comparison so that a NaN, as well as zero, is turned away before the
  // division by dn.
  if (!(dn < 0)) return false;
  const float t = (a - origin).Dot(n) / dn;
  const gVector3 p = origin + direction * t;
  // The hit already lies on the triangle's plane, so testing it in x and z alone settles whether
  // it is inside.
  const float flat[3][2] = {{a.x, a.z}, {b.x, b.z}, {c.x, c.z}};
  const float point[2] = {p.x, p.z};
  if (!gMath::PointInPolygon2D(flat, 3, point)) return false;
  hit = p;
  return true;
}

bool RayHitSquare(const gVector3& origin, const gVector3& direction, const gVector3& at, const gVector3 (&corners)[4]) {
  gVector3 hit;
  return gMath::RayHitQuad(origin, direction, at + corners[0], at + corners[1], at + corners[2], at + corners[3],
                           hit) != 0;
}

// The three squares around a character: upright along x, upright along z,
// and level at half height. Short characters get a taller box that reaches below them.
bool RayHitCharacter(const gVector3& origin, const gVector3& direction, const gCharInst& c) {
  const float w = c.m_pickHalfWidth;
  float h = c.m_pickHeight, b = 0;
  // A height of 200 gives a box from -100 to 240 with the level square at 120; a height of 300
  // stays as it is, from 0 to 300 with the level square at 150.
  if (h < kTallCharacter) {
    b = -0.5f * h;
    h = 1.2f * h;
  }
  const float m = h / 2;
  const gVector3 squares[3][4] = {{{-w, h, 0}, {w, h, 0}, {w, b, 0}, {-w, b, 0}},
                                  {{0, h, -w}, {0, h, w}, {0, b, w}, {0, b, -w}},
                                  {{-w, m, -w}, {-w, m, w}, {w, m, w}, {w, m, -w}}};
  for (const auto& square : squares)
    if (RayHitSquare(origin, direction, c.m_pos, square)) return true;
  return false;
}

}  // namespace

int gWorldPick::PickRay(const gFrameView& view) {
  // The frame's own matrices: the 2-D pass and the cursor leave theirs in GL.
  const gViewMatrices& m = view.matrices;
  const gMouse& mouse = gMouse::GetInstance();
  // Pointer coordinates run over 800 by 600 whatever the viewport's size, and GL counts y from the
  // bottom. In a 1600 by 1200 viewport the pointer at (400, 150) becomes (800, 900).
  const float wx = static_cast<float>(mouse.GetX()) * static_cast<float>(m.viewport[2]) * 0.00125f;
  const float wy = static_cast<float>(600 - mouse.GetY()) * static_cast<float>(m.viewport[3]) * 0.0016666667f;
  double px = 0, py = 0, pz = 0;
  // Depth 1.0 unprojects to the far plane, so the ray runs from the eye through the pointer to
  // that point. An empty viewport skips the call.
  const bool unprojected = m.viewport[2] > 0 && m.viewport[3] > 0 &&
                           gluUnProject(wx, wy, 1.0, m.modelView, m.projection, m.viewport, &px, &py, &pz);
  m_rayOrigin = view.eye;
  m_rayDirection = gVector3(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)) - view.eye;
  m_rayDirection.Normalize();
  // On a miss the ground point and both picks keep their earlier values; only the ground state
  // tells callers that nothing was met.
  if (!unprojected || !PickGround()) {
    m_groundState = GROUND_NONE;
    return 0;
  }
  const gMapTileProp& terrain = gMapTileProp::GetInstance();
  const gMapTile* tile = terrain.GetTile(m_groundPoint.x, m_groundPoint.z);
  // A point without a tile counts as walkable, since only a tile with the blocked flag gives the
  // other state.
  m_groundState = tile && (tile->flags & TILE_BLOCKED) ? GROUND_BLOCKED : GROUND_WALKABLE;
  if (PickGroundItem()) {
    SetPickChar(nullptr);
    return 1;
  }
  // Item and character picks exclude each other here: whichever is found clears the other.
  if (PickChar()) SetPickItem(nullptr);
  return 1;
}

const GroundItem* gWorldPick::GetPickItem() const {
  return m_hasPickItem ? gCharCtrl::GetInstance().FindGroundItem(m_pickItemHandle) : nullptr;
}

// The flag alone says whether an item is picked; the 0 stored for null is just a filler and is
// never looked up.
void gWorldPick::SetPickItem(const GroundItem* item) {
  m_hasPickItem = item != nullptr;
  m_pickItemHandle = item ? item->Handle() : 0;
}

void gWorldPick::ForgetDyingChar(std::uint32_t handle) {
  if (m_pickChar.Has() && m_pickChar.Handle() == handle) SetPickChar(nullptr);
}

void gWorldPick::ForgetPicks() {
  SetPickChar(nullptr);
  SetPickItem(nullptr);
}

int gWorldPick::PickGround() {
  const gMapTileProp& terrain = gMapTileProp::GetInstance();
  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  // Without the own character there is no window to search, and the corner reads below rely on the
  // whole grid being loaded.
  if (!player.GetCharInst() || !terrain.HasWholeGrid()) return 0;
  gUtil::RectI w;
  player.GetVisibleTileRect(w);
  // Narrowing applies only when all four sides keep 16 tiles from the map's border. On a map 256
  // wide, for example, right may be at most 240.
  if (w.left >= kInnerMargin && w.top >= kInnerMargin && w.right <= terrain.width - kInnerMargin &&
      w.bottom <= terrain.height - kInnerMargin) {
    w.top += 5;
    w.right -= 4;
  }
  bool found = false;
  float nearest = 0;
  gVector3 best;
  for (int r = w.top; r < w.bottom; ++r) {
    for (int c = w.left; c < w.right; ++c) {
      // Each tile is split along the diagonal from p00 to p11. The corners are passed in the order
      // that makes both normals point up, which RayHitTerrain needs; reversing it would make
      // ground seen from above a miss.
      const gVector3 p00 = TerrainVertex(terrain, c, r), p10 = TerrainVertex(terrain, c + 1, r);
      const gVector3 p11 = TerrainVertex(terrain, c + 1, r + 1), p01 = TerrainVertex(terrain, c, r + 1);
      gVector3 hit;
      if (!RayHitTerrain(m_rayOrigin, m_rayDirection, p00, p10, p11, hit) &&
          !RayHitTerrain(m_rayOrigin, m_rayDirection, p00, p11, p01, hit))
        continue;
      const gVector3 d = hit - m_rayOrigin;
      // Squared distances are enough for ordering, and on a tie the tile met first stays.
      if (found && !(d.Dot(d) < nearest)) continue;
      found = true;
      nearest = d.Dot(d);
      best = hit;
    }
  }
  if (!found) return 0;
  m_groundPoint = best;
  return 1;
}

int gWorldPick::PickGroundItem() {
  static const gVector3 kAlongX[4] = {{-kItemHalfSize, kItemHalfSize, 0},
                                      {kItemHalfSize, kItemHalfSize, 0},
                                      {kItemHalfSize, 0, 0},
                                      {-kItemHalfSize, 0, 0}};
  static const gVector3 kAlongZ[4] = {{0, kItemHalfSize, -kItemHalfSize},
                                      {0, kItemHalfSize, kItemHalfSize},
                                      {0, 0, kItemHalfSize},
                                      {0, 0, -kItemHalfSize}};
  // The first item hit in list order wins, not the one nearest the eye.
  for (const GroundItem* item : gCharCtrl::GetInstance().NearGroundItems()) {
    if (!item || item->state != 2) continue;
    // The item's position is the middle of the bottom edge: both upright squares reach 80 to
    // either side and 80 up.
    const gVector3 at(item->x, item->y, item->z);
    if (RayHitSquare(m_rayOrigin, m_rayDirection, at, kAlongX) ||
        RayHitSquare(m_rayOrigin, m_rayDirection, at, kAlongZ)) {
      SetPickItem(item);
      return 1;
    }
  }
  SetPickItem(nullptr);
  return 0;
}

int gWorldPick::PickChar() {
  const std::span<const gCharInst* const> visible = gCharCtrl::GetInstance().NearChars();
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  // A character that is no longer listed is never kept.
  if (visible.empty() || !own || gCharInstState(own).IsDie()) {
    SetPickChar(nullptr);
    return 0;
  }
  // This may be null, which then matches no candidate, because null entries are skipped in the
  // loop.
  const gCharInst* picked = GetPickChar();
  std::array<const gCharInst*, kMaxPickedChars> players{}, others{};
  std::size_t playerCount = 0, otherCount = 0;
  bool keep = false;
  const std::size_t n = std::min(visible.size(), kMaxPickedChars);
  for (std::size_t i = 0; i < n; ++i) {
    const gCharInst* c = visible[i];
    if (!c || c == own || gCharInstState(c).IsDie() || !RayHitCharacter(m_rayOrigin, m_rayDirection, *c)) continue;
    if (c->m_playerRecord)
      players[playerCount++] = c;
    else
      others[otherCount++] = c;
    // Keeping the earlier pick while the ray still meets it stops the choice from jumping between
    // overlapping characters. The test covers only the entries looped over, so a pick listed after
    // the first 64 is not kept.
    keep |= c == picked;
  }
  if (keep) return 1;
  const gCharInst* firstPlayer = playerCount ? players[0] : nullptr;
  const gCharInst* firstOther = otherCount ? others[0] : nullptr;
  // With one player and one other character on the ray, the other is chosen, or the player while
  // Ctrl is held. When only one kind is hit, Ctrl makes no difference.
  const gCharInst* chosen =
      IsHeld(VK_CONTROL) ? (firstPlayer ? firstPlayer : firstOther) : (firstOther ? firstOther : firstPlayer);
  SetPickChar(chosen);
  return chosen ? 1 : 0;
}
