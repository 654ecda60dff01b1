// Posing the parts of a character: skinning into the scratch vertex buffer,
// weapons on the hand tips or on the back, and the trails' strips.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/quaternion.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/scene/draw_char.h"

namespace {

constexpr int IT_WARRIOR_ONEHAND = 5, IT_WARRIOR_TWOHAND = 6, IT_WARRIOR_TWOHANDAXE = 7, IT_WARRIOR_SPEAR = 8,
              IT_MAGE_STAFF = 11;
constexpr float kDegreesToRadians = 0.0174532f;

// The back mount of one kind: angles in radians, distances in world units.
struct BackMount {
  // GetBackMount takes a as the second Euler angle of the mount's tilt and moves the weapon by c
  // along y and b along z.
  int kind;
  float a, b, c;
};
constexpr BackMount kBackMounts[] = {{IT_WARRIOR_ONEHAND, 0.5235960f, -60.0f, 28.0f},
                                     {IT_WARRIOR_TWOHAND, 0.7330344f, -80.0f, 28.0f},
                                     {IT_WARRIOR_TWOHANDAXE, 2.7925119f, -60.0f, 32.0f},
                                     {IT_WARRIOR_SPEAR, 3.4906399f, -40.0f, 32.0f},
                                     {IT_MAGE_STAFF, 3.4906399f, -80.0f, 32.0f}};

bool CarriedOnBack(int kind) {
  return std::any_of(std::begin(kBackMounts), std::end(kBackMounts),
                     [&](const BackMount& m) { return m.kind == kind; });
}

// A bone index of the set, or bone 0 for one the set lacks.
int BoneOrRoot(const gCharAnimSet& set, int bone) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index; GetBackMount
  // returns -1 when the character has no animation set.
  return bone >= 0 && static_cast<std::size_t>(bone) < set.bones.size() ? bone : 0;
}

}  // namespace

int gDrawChar::GetWeaponBone(const gCharItem& item) const { return item.WeaponBone(m_oneHandCount); }

// The count feeds GetWeaponBone and GetBackMount, so posing an item before or after it is counted
// can change its bone and mount.
void gDrawChar::CountOneHand(const gCharItem& item) {
  if (item.IsOneHand()) ++m_oneHandCount;
}

// Fills both matrices and returns the spine bone, or -1 without an animation set. A kind not in
// the table gets identity matrices, so the outputs are set either way.
int gDrawChar::GetBackMount(const gCharInst& character, const gCharItem& item, gMatrix& position,
                            gMatrix& normal) const {
  const int bone = character.m_anim ? character.m_anim->FindBone("Spine02") : -1;
  const int kind = item.mesh ? item.mesh->kind : -1;
  const auto* mount =
      std::find_if(std::begin(kBackMounts), std::end(kBackMounts), [&](const BackMount& m) { return m.kind == kind; });
  if (mount == std::end(kBackMounts)) {
    position.SetIdentity();
    normal.SetIdentity();
    return bone;
  }
  float c = mount->c, d = 0.2617980f, e = 0;
  // With exactly one one-handed item counted the mount is mirrored: the tilt of about 15 degrees
  // changes sign, a half turn is added and the y offset becomes -32 whatever the table holds.
  if (m_oneHandCount == 1) d = -0.2617980f, e = -180.0f, c = -32.0f;
  gQuaternion q1, q2, q3, r, q;
  q1.FromEuler(1.5707879f, 1.5707879f, 0);
  q2.FromEuler(d, mount->a, 0);
  q3.FromEuler(0, 0, e * kDegreesToRadians);
  q3.Multiply(r, q1);
  q2.Multiply(q, r);
  q.ToMatrix(normal);
  gMatrix t;
  t.SetTranslation(0, c, mount->b);
  // position is t times normal, with entry (i, j) at 4 * i + j; normal keeps the turn without the
  // offset, as directions must not be shifted.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += t.m[4 * i + k] * normal.m[4 * k + j];
      position.m[4 * i + j] = sum;
    }
  return bone;
}

void gDrawChar::SkinPart(float time, const gCharInst& character, const gCharItem& item) {
  const gCharAnimSet* set = character.m_anim;
  const gCharMesh* mesh = item.mesh;
  if (!set || !mesh || !mesh->GetVertices()) return;
  set->BuildBlendedPose(time);
  gMatrix identity;
  identity.SetIdentity();
  gCharPalette palette;
  BuildPalette(time, character, identity, palette);
  PosePart(character, item, palette, gScratchVertexBuffer, kScratchVertexFloats);
}

// The caller must have checked character.m_anim, which is dereferenced at once. SkinPart passes an
// identity place and so leaves the vertices where the pose puts them.
void gDrawChar::BuildPalette(float time, const gCharInst& character, const gMatrix& place,
                             gCharPalette& palette) const {
  const gCharAnimSet& set = *character.m_anim;
  gMatrix head;
  head.SetIdentity();
  int headBone = -1;
  if (&character == gCharMainPlayer::GetInstance().GetCharInst()) {
    const float v = gCharMainPlayer::GetInstance().m_lookAngle;
    // A turn by the look angle in the plane of the first two axes; an angle of 0 gives the
    // identity. For other characters headBone stays -1.
    head.m[0] = std::cos(v), head.m[1] = std::sin(v), head.m[4] = -std::sin(v), head.m[5] = std::cos(v);
    headBone = set.FindBone("Head");
  }
  palette.Build(set, time, place, headBone, head);
}

std::size_t gDrawChar::PosePart(const gCharInst& character, const gCharItem& item, const gCharPalette& palette,
                                float* out, std::size_t stride) const {
  const gCharAnimSet* set = character.m_anim;
  const gCharMesh* mesh = item.mesh;
  const gCharVertex* vertices = mesh ? mesh->GetVertices() : nullptr;
  if (!set || !vertices) return 0;
  // The smallest of three limits, with a negative vertexCount taken as 0: 500 vertices declared
  // but 480 in the first frame give 480 if the scratch buffer has room.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(mesh->vertexCount, 0)),
                                                  std::min(kScratchVertexCount, mesh->frames[0].size()));
  // A weapon hangs whole on one bone, turned onto the back in town.
  const int weaponBone = GetWeaponBone(item);
  if (weaponBone == -1) {
    palette.PoseSkinned(vertices, count, out, stride);
    return count;
  }
  if (CarriedOnBack(mesh->kind) && gCharInstState(&character).IsInTown()) {
    gMatrix position, normal;
    const int bone = BoneOrRoot(*set, GetBackMount(character, item, position, normal));
    palette.PoseOnBone(vertices, count, bone, &position, &normal, out, stride);
  } else {
    palette.PoseOnBone(vertices, count, BoneOrRoot(*set, weaponBone), nullptr, nullptr, out, stride);
  }
  return count;
}

void gDrawChar::TrailStrips(const gCharInst& character, std::vector<std::vector<float>>& strips) const {
  strips.clear();
  const int held = gCharInstState(&character).GetWeapons(nullptr, nullptr);
  std::vector<std::array<float, 4>> colours;
  for (int i = 0; i < held; ++i) {
    const std::vector<gVector3>& trail = character.Trail(i);
    // Two points or fewer span no area. Trails skipped here add no entry, so an index into strips
    // need not be the weapon's index.
    if (trail.size() <= 2) continue;
    const std::size_t pairs = trail.size() / 2;
    character.m_anim->TrailColours(pairs, colours);
    std::vector<float>& strip = strips.emplace_back();
    // With 6 points there are 3 pairs: p = 0 reads points 5 and 4, p = 2 reads 1 and 0, so the
    // first colour goes to the newest pair. With an odd count the last point is left out.
    for (std::size_t p = 0; p < pairs; ++p) {
      const std::size_t at = (pairs - 1 - p) * 2;  // newest first
      for (const gVector3& point : {trail[at + 1], trail[at]})
        strip.insert(strip.end(),
                     {colours[p][0], colours[p][1], colours[p][2], colours[p][3], point.x, point.y, point.z});
    }
  }
}
