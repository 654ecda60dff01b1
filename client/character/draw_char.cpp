/*
 * Draws the characters near the player's own one and keeps the lists of nearby characters and
 * ground items. The frame pass points OpenGL at one shared scratch vertex buffer, refreshes the
 * lists when due, then draws the listed characters that stand inside the visible tile rectangle. A
 * character is drawn attachment by attachment: the part is skinned into the scratch buffer, and
 * its body, glow, pointer highlight and shadow passes draw from there before the next part
 * overwrites it. The passes share OpenGL state such as depth range, fog, blending and lighting, so
 * their order matters.
 */
#include "client/character/draw_char.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/world_pick.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/reset_for_test.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/core/system.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/world/map_tile_prop.h"
#include "client/world/view.h"
#include "platform/process_reset.h"

namespace {

// Frames longer than this count as slow, and the lists are then built with the shorter reaches
// below.
constexpr float kNearFrameSeconds = 0.2f;
constexpr float kCharReachSq = 3240000.0f, kCharReachSlowSq = 1440000.0f;  // 1,800 and 1,200 units
constexpr float kItemReachSq = 2560000.0f, kItemReachSlowSq = 640000.0f;   // 1,600 and 800 units
constexpr float kRadiansToDegrees = 57.29579f;
constexpr float kLift = 3.0f;
constexpr float kMaxTilt = 10.0f;
constexpr float kTiltRaise = 4.0f;
constexpr float kShakeDecay = 50.0f;  // degrees a second
// Must stay in step with kGlowColours: level 22 gives index (22 - 3) / 2 = 9, its last row.
constexpr int kMaxGrade = 22;
// The depth ranges of the passes over a part: its glow, the outline under
// the pointer and the shadow; kNoDepth: none set.
constexpr float kGlowDepth = -0.00015f, kHighlightDepth = 0.015f, kShadowDepth = -0.00005f, kNoDepth = 2.0f;
constexpr int IT_ARCHER_BOW = 12, IT_ARCHER_CROSSBOW = 13, IT_ARCHER_ARROW = 14, IT_ARCHER_BOLT = 15;
constexpr int AT_ARCHER_ATKH_BOW = 67, AT_ARCHER_ATKH_CROSSBOW = 69;

// The glow colours of grade levels 3 to 22, two levels a colour.
constexpr std::uint8_t kGlowColours[10][3] = {{0, 127, 64}, {0, 255, 128}, {127, 15, 0}, {255, 30, 0},
                                              {25, 0, 127}, {50, 0, 255},  {64, 64, 64}, {128, 128, 128},
                                              {64, 64, 20}, {128, 128, 40}};

bool IsAmmunition(const gCharMesh& mesh) { return mesh.kind == IT_ARCHER_ARROW || mesh.kind == IT_ARCHER_BOLT; }

float DistanceSq(const gVector3& a, float x, float y, float z) {
  const float dx = a.x - x, dy = a.y - y, dz = a.z - z;
  return dx * dx + dy * dy + dz * dz;
}

// Orders the entries by their key, nearest first; equal keys keep the
// table's (handle) order.
template <typename T>
void SortByKey(std::vector<std::pair<float, T*>>& keyed, std::vector<T*>& out, std::size_t keep) {
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Cutting after the sort drops the entries with the largest keys, which are the farthest from
  // the eye.
  if (keyed.size() > keep) keyed.resize(keep);
  for (const auto& [key, entry] : keyed) out.push_back(entry);
}

void SetColour(float r, float g, float b) { glColor4f(r, g, b, 1.0f); }

// Widens the three-part colours to four floats with alpha 1, because OpenGL reads four values for
// a material colour but a single one for shininess.
void Material(float shininess, const float diffuse[3], const float specular[3], const float emission[3]) {
  const float d[4] = {diffuse[0], diffuse[1], diffuse[2], 1.0f};
  const float s[4] = {specular[0], specular[1], specular[2], 1.0f};
  const float e[4] = {emission[0], emission[1], emission[2], 1.0f};
  gGL::Material(GL_SHININESS, &shininess);
  gGL::Material(GL_DIFFUSE, d);
  gGL::Material(GL_SPECULAR, s);
  gGL::Material(GL_EMISSION, e);
}

// An archer's arrows or bolts are solid only when drawn ready to shoot.
bool AmmunitionSolid(const gCharInst& character) {
  if (character.m_animType == AT_ARCHER_ATKH_BOW || character.m_animType == AT_ARCHER_ATKH_CROSSBOW) return false;
  const gCharInstAct act(const_cast<gCharInst*>(&character));
  if (act.IsInTown()) return false;
  const gCharItem* first = nullptr;
  const gCharItem* second = nullptr;
  // The order counts: the bow or crossbow must be the first weapon and its own ammunition the
  // second. A bow with bolts is not solid.
  if (act.GetWeapons(&first, &second) != 2 || !first || !second || !first->mesh || !second->mesh) return false;
  const int a = first->mesh->kind, b = second->mesh->kind;
  return (a == IT_ARCHER_BOW && b == IT_ARCHER_ARROW) || (a == IT_ARCHER_CROSSBOW && b == IT_ARCHER_BOLT);
}

}  // namespace

// Draws from the vertex arrays that Render set on the scratch buffer, so the part must have been
// skinned there just before. The mesh supplies the indices and counts. A mesh with more vertices
// than the buffer holds, or with fewer than three indices per triangle, is not drawn.
void DrawSkinnedMesh(const gCharMesh& mesh) {
  if (mesh.triangleCount <= 0 || mesh.vertexCount <= 0 || !mesh.GetVertices()) return;
  if (static_cast<std::size_t>(mesh.vertexCount) > kScratchVertexCount) return;
  if (mesh.triangles.size() < static_cast<std::size_t>(mesh.triangleCount) * 3) return;
  glDrawElements(GL_TRIANGLES, mesh.triangleCount * 3, GL_UNSIGNED_INT, mesh.triangles.data());
}

gDrawChar& gDrawChar::GetInstance() {
  static gDrawChar renderer;
  return renderer;
}

void gDrawChar::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gDrawChar", &gDrawChar::ResetForTest);

// --- The lists ---

void gDrawChar::RefreshDrawLists(int force) { RefreshDrawLists(force, gView::GetInstance().Camera().eye); }

void gDrawChar::RefreshDrawLists(int force, const gVector3& eye) {
  if (gWinGL::GetInstance().GetState() != APP_GAME) ClearDrawLists();
  // The test comes before the subtraction, so a countdown of exactly 0 does not rebuild yet. From
  // the initial 0, a 0.016 s frame leaves -0.016 and returns, and the next call builds the lists.
  if (!force && !(m_listCountdown < 0)) {
    m_listCountdown -= frameSeconds;
    return;
  }
  m_listCountdown = kListInterval;
  BuildCharList(eye);
  BuildGroundItemList(eye);
}

void gDrawChar::BuildCharList(const gVector3& eye) {
  m_visibleChars.clear();
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kNearFrameSeconds ? kCharReachSq : kCharReachSlowSq;
  std::vector<std::pair<float, gCharInst*>> keyed;
  for (const auto& [handle, c] : gCharCtrl::GetInstance().m_chars) {
    // Two distances are in play: the reach is measured from the player's own character, the sort
    // key from the camera eye. Characters out of reach have their voice stopped here, because
    // DrawChar updates sound just for listed ones.
    if (DistanceSq(own->m_pos, c->m_pos.x, c->m_pos.y, c->m_pos.z) < radiusSq)
      keyed.emplace_back(DistanceSq(eye, c->m_pos.x, c->m_pos.y, c->m_pos.z), c.get());
    else
      c->m_voice.Stop();
  }
  SortByKey(keyed, m_visibleChars, kMaxListedChars);
}

void gDrawChar::BuildGroundItemList(const gVector3& eye) {
  m_visibleGroundItems.clear();
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kNearFrameSeconds ? kItemReachSq : kItemReachSlowSq;
  std::vector<std::pair<float, gCharCtrl::GroundItem*>> keyed;
  for (const auto& [handle, item] : gCharCtrl::GetInstance().m_groundItems) {
    // Bytes 14 to 17 of the record hold x and z as 16-bit numbers, low byte first: 0x10, 0x27
    // gives 10000. The reach test uses these and ignores height, while the sort key uses the
    // item's own x, y and z.
    const float wireX = static_cast<float>(item->record[14] | (item->record[15] << 8));
    const float wireZ = static_cast<float>(item->record[16] | (item->record[17] << 8));
    const float dx = own->m_pos.x - wireX, dz = own->m_pos.z - wireZ;
    if (dx * dx + dz * dz < radiusSq) keyed.emplace_back(DistanceSq(eye, item->x, item->y, item->z), item.get());
  }
  // Passing the full size as the limit keeps every item in reach; ground items have no cap.
  SortByKey(keyed, m_visibleGroundItems, keyed.size());
}

void gDrawChar::ClearDrawLists() {
  m_visibleChars.clear();
  m_visibleGroundItems.clear();
}

// --- The frame pass ---

void gDrawChar::Render(const gFrameView& view) {
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  const gUtil::RectI& tiles = view.visibleTiles;
  // A tile is 100 world units wide, so tiles 5 to 8 become 500 to 800. DrawChar tests positions
  // against this rectangle, so it must be set first.
  m_visibleRect = {tiles.left * 100, tiles.top * 100, tiles.right * 100, tiles.bottom * 100};
  // Sets the texture coordinate, normal and position arrays once for the whole pass. Later draws
  // pass just indices, so code run in between must not leave other arrays set.
  glInterleavedArrays(GL_T2F_N3F_V3F, static_cast<GLsizei>(kScratchVertexBytes), gScratchVertexBuffer);
  RefreshDrawLists(0, view.eye);
  DrawChar();
  DrawDropItems();
  // DrawChar skips the player's own character when updating sound, so it is done here, whether or
  // not that character was listed or drawn.
  if (gCharInst* own = player.GetCharInst()) own->UpdateSound();
}

void gDrawChar::DrawChar() {
  gGL::Enable(GL_LIGHTING);
  gGL::Enable(GL_LIGHT0);
  const float none[3] = {0, 0, 0};
  // OpenGL transforms a light position by the modelview matrix current at the call. Mode 0
  // therefore has to run before any character's matrix is applied, or the light would turn with
  // that character.
  SetMaterial(0, none);
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  for (gCharInst* character : m_visibleChars) {
    // Sound comes before the rectangle test, so a listed character outside the visible tiles is
    // still heard.
    if (character != own) {
      character->m_voice.SetPosition(&character->m_pos, nullptr, 0);
      character->UpdateSound();
    }
    const float position[3] = {character->m_pos.x, character->m_pos.y, character->m_pos.z};
    if (!gUtil::PtInRectXZ(position, m_visibleRect)) continue;
    DrawOneChar(*character);
  }
  gGL::SetDepthRange(0);
  gGL::Disable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
}

void gDrawChar::DrawOneChar(gCharInst& character) {
  if (!character.m_anim) return;  // neither posed nor drawn
  const float time = character.FrameInAnim();
  m_oneHandCount = 0;
  float colour[3] = {0, 0, 0};
  gMapTileProp::GetInstance().GetColor(character.m_pos, colour);
  glPushMatrix();
  glTranslatef(character.m_pos.x, character.m_pos.y + kLift, character.m_pos.z);
  glRotatef(character.m_facing * kRadiansToDegrees, 0, 1, 0);
  const float tilt = Tilt(character.m_hitShake);
  // The matrices act on a vertex in reverse order of the calls: this one first turns the model's
  // z-up axes to the world's y-up, then come the facing and the move into place. The tilt,
  // highlight and shadow below thus work in model space, where z is height.
  glRotatef(-90.0f, 1, 0, 0);
  const bool underPointer = gPickChar == &character;
  // Holds the depth range of the latest pass for the trail after the loop. The value 2 lies
  // outside the ranges used and means that no part was drawn.
  float trailDepth = kNoDepth;
  const std::vector<gCharInst::Attachment>& attachments = character.Attachments();
  for (std::size_t j = 0; j < attachments.size(); ++j) {
    const gCharInst::Attachment& entry = attachments[j];
    if (!entry.item || !entry.item->mesh) continue;
    const gCharItem& item = *entry.item;
    // Fills the shared scratch buffer. All passes over this part must finish before the next part
    // is skinned.
    SkinPart(time, character, item);
    // The lean of a struck character. The part is first shifted along model y by 4 units a degree,
    // then rotated: a tilt of 10 shifts it by 40 units.
    if (tilt > 0) {
      glPushMatrix();
      glRotatef(-tilt, 1, 0, 0);
      glTranslatef(0, tilt * kTiltRaise, 0);
    }
    DrawPart(character, entry, colour);
    // The glow's depth range only where a glow is drawn; what follows sets its own.
    trailDepth = kGlowDepth;
    if (DrawsLevelEffect(entry)) gGL::SetDepthRange(kGlowDepth);
    // DrawPart turns fog off for grade levels other than 0 and 2, so it is turned on again for the
    // passes that follow.
    gGL::Enable(GL_FOG);
    DrawLevelEffect(character, entry, colour);
    UpdateBoneEffects(time, character, item, tilt);
    if (underPointer && DrawsHighlight(character, item)) {
      DrawHighlight(character, item);
      trailDepth = kHighlightDepth;
    }
    // Popped before the shadow, which must be projected from the untilted model space to stay flat
    // on the ground.
    if (tilt > 0) glPopMatrix();
    // With the projected shadow each part casts its own. Otherwise one quad stands for the whole
    // character, so it is drawn with attachment 0 alone.
    if ((gSystem::IsGeForce() || j == 0) && DrawsShadow(item)) {
      DrawShadow(character, item);
      trailDepth = kShadowDepth;
    }
    CountOneHand(item);
  }
  glPopMatrix();
  // The trail is drawn in the depth range the parts' passes left.
  if (trailDepth != kNoDepth) gGL::SetDepthRange(trailDepth);
  DrawWeaponTrail(time, character);
  // The shake may start above the 10 degree limit, which holds the full tilt for a while: 15 stays
  // at 10 for 0.1 s, then falls to 0 in 0.2 s. Values below 0 are harmless, since Tilt clamps
  // them.
  character.m_hitShake -= frameSeconds * kShakeDecay;
}

// Must agree with the early returns in DrawLevelEffect. Level 2 is left out because its pulse
// comes from the emission set in DrawPart, not from an extra pass. The entry needs an item with a
// mesh.
bool gDrawChar::DrawsLevelEffect(const gCharInst::Attachment& entry) {
  const int level = GradeLevel(entry.flag);
  return level > 0 && level != 2 && !IsAmmunition(*entry.item->mesh);
}

bool gDrawChar::DrawsHighlight(const gCharInst& character, const gCharItem& item) {
  return !(character.m_type == CT_PLAYER_ARCHER && IsAmmunition(*item.mesh));
}

bool gDrawChar::DrawsShadow(const gCharItem& item) {
  return item.shadow != 0 && item.mesh && !IsAmmunition(*item.mesh);
}

float gDrawChar::Tilt(float hitShake) { return std::clamp(hitShake, 0.0f, kMaxTilt); }

// Ten flag steps make one level: 0 to 9 give level 0, 37 gives 3, and 220 or more stays at 22.
int gDrawChar::GradeLevel(std::int32_t flag) { return std::min(flag / 10, kMaxGrade); }

// Mode 0 sets up the light and ignores the colour. The others set the material: 1 the plain part,
// 2 the pulsing one, 3 white highlights without diffuse colour, for the additive pass of level 1.
void gDrawChar::SetMaterial(int mode, const float colour[3]) {
  const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  switch (mode) {
    case 0: {
      const float position[4] = {0, 1, 1, 0}, diffuse[4] = {1, 1, 1, 1};
      glLightfv(GL_LIGHT0, GL_POSITION, position);
      glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
      break;
    }
    case 1: {
      const float diffuse[3] = {colour[0] + 0.2f, colour[1] + 0.2f, colour[2] + 0.2f};
      Material(12.0f, diffuse, black, black);
      break;
    }
    case 2: {
      const float diffuse[3] = {colour[0] - 0.2f, colour[1] - 0.2f, colour[2] - 0.2f};
      // Moves the sine from -1..1 to 0..1, so the part swells to full white emission and back
      // about every 1.57 s of game clock.
      const float s = (std::sin(gameClockSeconds * 4.0f) + 1.0f) * 0.5f;
      const float emission[3] = {s, s, s};
      Material(12.0f, diffuse, black, emission);
      break;
    }
    case 3: Material(36.0f, black, white, black); break;
    default: break;
  }
}

void gDrawChar::DrawPart(const gCharInst& character, const gCharInst::Attachment& entry, const float colour[3]) {
  const gCharMesh& mesh = *entry.item->mesh;
  gTex* texture = gTexList::GetInstance().Get(mesh.textureIndex);
  if (texture) {
    texture->ApplyBlendState();
    texture->Bind();
  }
  gGL::SetDepthRange(0);
  const int level = GradeLevel(entry.flag);
  // Levels 1 and 3 upward get a further additive pass, and their base is drawn without fog; the
  // others keep it.
  if (level == 0 || level == 2)
    gGL::Enable(GL_FOG);
  else
    gGL::Disable(GL_FOG);
  SetMaterial(level == 2 ? 2 : 1, colour);
  SetColour(1, 1, 1);
  if (texture && texture->blendMode == 1) {
    gGL::Enable(GL_BLEND);
    gGL::Enable(GL_ALPHA_TEST);
  } else {
    gGL::Disable(GL_BLEND);
    gGL::Disable(GL_ALPHA_TEST);
  }
  gGL::Enable(GL_LIGHTING);
  gGL::Enable(GL_LIGHT0);
  gGL::Enable(GL_TEXTURE_2D);
  if (character.m_type == CT_PLAYER_ARCHER && IsAmmunition(mesh)) {
    if (AmmunitionSolid(character)) {
      gGL::Disable(GL_BLEND);
      gGL::Disable(GL_ALPHA_TEST);
      DrawSkinnedMesh(mesh);
    } else {
      // Ammunition that is not solid is drawn through its texture's alpha: fragments at 0.5 or
      // below are dropped, the rest blended.
      gGL::Enable(GL_BLEND);
      gGL::Enable(GL_ALPHA_TEST);
      gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL::AlphaFunc(GL_GREATER, 0.5f);
      DrawSkinnedMesh(mesh);
      gGL::Disable(GL_ALPHA_TEST);
      gGL::Disable(GL_BLEND);
    }
    return;
  }
  DrawSkinnedMesh(mesh);
}

gTex* gDrawChar::GlowTexture() {
  // Looked up on first use and then kept. A failed lookup leaves null, so the next call tries
  // again.
  if (!m_glowTexture) m_glowTexture = gTexList::GetInstance().Find("level_effect.bmx");
  return m_glowTexture;
}

// Adds light over the part that DrawPart has just drawn, using the same skinned vertices. Level 1
// adds lit highlights without a texture; levels from 3 up add a tinted sphere-mapped texture.
void gDrawChar::DrawLevelEffect(const gCharInst&, const gCharInst::Attachment& entry, const float colour[3]) {
  const gCharMesh& mesh = *entry.item->mesh;
  const int level = GradeLevel(entry.flag);
  if (level <= 0 || IsAmmunition(mesh)) return;
  gGL::Disable(GL_LIGHTING);
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_ONE, GL_ONE);
  if (level == 1) {
    SetMaterial(3, colour);
    gGL::Disable(GL_TEXTURE_2D);
    gGL::Enable(GL_LIGHTING);
    DrawSkinnedMesh(mesh);
    gGL::Enable(GL_TEXTURE_2D);
    gGL::Disable(GL_LIGHTING);
    return;
  }
  if (level == 2) return;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  gGL::Enable(GL_TEXTURE_GEN_S);
  gGL::Enable(GL_TEXTURE_GEN_T);
  if (gTex* glow = GlowTexture()) glow->Bind();
  // Levels 3 and 4 share row 0, and 21 and 22 share row 9. The even level of a pair also scrolls:
  // level 8 uses row 2 and moves. Levels below 3 have returned by now, so the index cannot be
  // negative.
  const std::uint8_t* c = kGlowColours[(level - 3) / 2];
  glColor3ub(c[0], c[1], c[2]);
  const bool scrolling = level % 2 == 0;
  if (scrolling) {
    const float g = gameClockSeconds * 0.3f;
    glMatrixMode(GL_TEXTURE);
    glTranslatef(g, g, 0);
  }
  DrawSkinnedMesh(mesh);
  SetColour(1, 1, 1);
  gGL::Disable(GL_TEXTURE_GEN_S);
  gGL::Disable(GL_TEXTURE_GEN_T);
  if (scrolling) {
    // Must run while the texture matrix is still selected. After the switch back it would wipe the
    // character's modelview matrix, and without it the scroll would shift later textures.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }
}

void gDrawChar::DrawHighlight(const gCharInst& character, const gCharItem& item) {
  const gCharMesh& mesh = *item.mesh;
  if (character.m_type == CT_PLAYER_ARCHER && IsAmmunition(mesh)) return;
  gGL::SetDepthRange(kHighlightDepth);
  glPushMatrix();
  glScalef(1.02f, 1.02f, 1.02f);
  if (character.m_type == CT_NPC)
    SetColour(1.0f, 0, 0);
  else
    SetColour(1.0f, 1.0f, 0.5f);
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Disable(GL_LIGHTING);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_ONE, GL_ONE);
  // The enlarged copy must not write depth, or it could hide things drawn after it.
  gGL::DepthMask(false);
  DrawSkinnedMesh(mesh);
  gGL::DepthMask(true);
  SetColour(1, 1, 1);
  glPopMatrix();
}

// Builds the planar projection dot * I - light * plane for the ground z = 0, stored column by
// column. At facing 0 the light is (0, -1000, 1500), so a point 150 high at the origin lands at
// (0, 100, 0) after the divide by w. Turning the light with the facing cancels the character's own
// rotation, so shadows fall the same way in the world for everyone.
gMatrix gDrawChar::ShadowMatrix(float facing) {
  const float light[4] = {-1000.0f * std::sin(facing), -1000.0f * std::cos(facing), 1500.0f, 0};
  const float plane[4] = {0, 0, 1, 0};
  const float dot = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
  gMatrix s;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) s.m[column * 4 + row] = (column == row ? dot : 0.0f) - light[row] * plane[column];
  return s;
}

void gDrawChar::DrawShadow(const gCharInst& character, const gCharItem& item) {
  if (!DrawsShadow(item)) return;
  gGL::SetDepthRange(kShadowDepth);
  gGL::Disable(GL_LIGHTING);
  if (gSystem::IsGeForce()) {
    const gMatrix shadow = ShadowMatrix(character.m_facing);
    gGL::Disable(GL_TEXTURE_2D);
    gGL::Disable(GL_BLEND);
    glColor4f(0, 0, 0, 1);
    glPushMatrix();
    glMultMatrixf(shadow.m);
    DrawSkinnedMesh(*item.mesh);
    glPopMatrix();
    gGL::Enable(GL_TEXTURE_2D);
    SetColour(1, 1, 1);
    return;
  }
  // The quad is a fixed upright-body shape, so a dead character gets none; the projected shadow
  // above follows the pose and has no such test.
  if (gCharInstAct(const_cast<gCharInst*>(&character)).IsDie()) return;
  gTexList::GetInstance().BindByName("ati_shadow.bmx");
  gGL::Enable(GL_BLEND);
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Disable(GL_CULL_FACE);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(255, 255, 255, 64);
  gGL::DepthMask(false);
  // A square of 160 units around the character's origin, 1 unit above its ground plane. The vertex
  // alpha of 64 out of 255 keeps it to about a quarter of full strength.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex3f(-80, 80, 1);
  glTexCoord2f(1, 0), glVertex3f(80, 80, 1);
  glTexCoord2f(1, 1), glVertex3f(80, -80, 1);
  glTexCoord2f(0, 1), glVertex3f(-80, -80, 1);
  glEnd();
  gGL::DepthMask(true);
}
