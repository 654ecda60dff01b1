// Posing the parts of a character: skinning into the scratch vertex buffer,
// weapons on the hand tips or on the back, the bone effects and the trails.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/quaternion.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/scene/draw_char.h"
#include "client/world/effect_ctrl.h"

namespace {

constexpr int IT_WARRIOR_ONEHAND = 5, IT_WARRIOR_TWOHAND = 6, IT_WARRIOR_TWOHANDAXE = 7, IT_WARRIOR_SPEAR = 8,
              IT_WARRIOR_SHIELD = 9, IT_MAGE_WAND = 10, IT_MAGE_STAFF = 11;
constexpr int kWarriorClass = 0, kMageClass = 1;
constexpr float kUpright = -1.5707f;  // radians about x: the meshes are modelled with z up
constexpr float kDegreesToRadians = 0.0174532f;
constexpr float kTiltRaise = 4.0f;
constexpr float kByteFraction = 0.003921569f;  // 1 / 255

// The back mount of one kind: angles in radians, distances in world units.
struct BackMount {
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

bool LeavesTrail(int kind) {
  return (kind >= IT_WARRIOR_ONEHAND && kind <= IT_WARRIOR_SPEAR) || kind == IT_MAGE_WAND || kind == IT_MAGE_STAFF;
}

// A bone index of the set, or bone 0 for one the set lacks.
int BoneOrRoot(const gCharAnimSet& set, int bone) {
  return bone >= 0 && static_cast<std::size_t>(bone) < set.bones.size() ? bone : 0;
}

bool HasBone(const gCharAnimSet& set, int bone) {
  return bone >= 0 && static_cast<std::size_t>(bone) < set.bones.size();
}

// The 3 x 3 part of a rotation applied to a direction (no division).
gVector3 Rotate(const gMatrix& r, const gVector3& v) {
  const float* m = r.m;
  return gVector3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                  m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

gVector3 PosePoint(const gCharKey& key, const gVector3& local) { return Rotate(key.worldRot, local) + key.worldPos; }

void RotateAboutX(gVector3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float y = v.y * c - v.z * s, z = v.y * s + v.z * c;
  v.y = y, v.z = z;
}

void RotateAboutY(gVector3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = v.x * c + v.z * s, z = v.z * c - v.x * s;
  v.x = x, v.z = z;
}

// Keeps the newest pairs up to the first one faded out on every channel,
// and at most the cap.
void TrimTrail(std::vector<gVector3>& trail, const std::vector<std::array<float, 4>>& colours) {
  std::size_t keep = colours.size();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& c = colours[i];
    if (c[0] <= 0 && c[1] <= 0 && c[2] <= 0 && c[3] <= 0) {
      keep = i + 1;
      break;
    }
  }
  keep = std::min(keep, gDrawChar::kMaxTrailPairs);
  const std::size_t pairs = trail.size() / 2;
  if (pairs > keep) trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>((pairs - keep) * 2));
}

}  // namespace

int gDrawChar::GetWeaponBone(const gCharItem& item) const {
  const gCharMesh* mesh = item.mesh;
  if (!mesh) return -1;
  const char* bone = nullptr;
  const int kind = mesh->kind;
  if (mesh->charClass == kWarriorClass) {
    if (kind == IT_WARRIOR_ONEHAND)
      bone = m_oneHandCount == 0 ? "R_Hand_tip" : m_oneHandCount == 1 ? "L_Hand_tip" : nullptr;
    else if (kind == IT_WARRIOR_TWOHAND || kind == IT_WARRIOR_TWOHANDAXE || kind == IT_WARRIOR_SPEAR)
      bone = "R_Hand_tip";
    else if (kind == IT_WARRIOR_SHIELD)
      bone = "L_Hand_tip";
  } else if (mesh->charClass == kMageClass) {
    if (kind == IT_WARRIOR_SHIELD)
      bone = "L_Hand_tip";
    else if (kind == IT_MAGE_WAND)
      bone = m_oneHandCount == 0 ? "R_Hand_tip" : nullptr;
    else if (kind == IT_MAGE_STAFF)
      bone = "R_Hand_tip";
  }
  return bone ? gCharCtrl::GetInstance().FindAnimElement(mesh->animGroup, bone) : -1;
}

void gDrawChar::CountOneHand(const gCharItem& item) {
  if (item.mesh && item.mesh->charClass == kWarriorClass && item.mesh->kind == IT_WARRIOR_ONEHAND) ++m_oneHandCount;
}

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
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += t.m[4 * i + k] * normal.m[4 * k + j];
      position.m[4 * i + j] = sum;
    }
  return bone;
}

void gDrawChar::SkinPart(float time, const gCharInst& character, const gCharItem& item) {
  gCharAnimSet* set = character.m_anim;
  if (!set || !item.mesh || !item.mesh->GetVertices()) return;
  set->BuildBlendedPose(time);
  gMatrix identity;
  identity.SetIdentity();
  gCharPalette palette;
  BuildPalette(time, character, identity, palette);
  PosePart(character, item, palette, gScratchVertexBuffer, kScratchVertexFloats);
}

void gDrawChar::BuildPalette(float time, const gCharInst& character, const gMatrix& place,
                             gCharPalette& palette) const {
  const gCharAnimSet& set = *character.m_anim;
  gMatrix head;
  head.SetIdentity();
  int headBone = -1;
  if (&character == gCharMainPlayer::GetInstance().GetCharInst()) {
    const float v = gCharMainPlayer::GetInstance().m_lookAngle;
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
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(mesh->vertexCount, 0)),
                                                  std::min(kScratchVertexCount, mesh->frames[0].size()));
  // A weapon hangs whole on one bone, turned onto the back in town.
  const int weaponBone = GetWeaponBone(item);
  if (weaponBone == -1) {
    palette.PoseSkinned(vertices, count, out, stride);
    return count;
  }
  if (CarriedOnBack(mesh->kind) && gCharInstAct(const_cast<gCharInst*>(&character)).IsInTown()) {
    gMatrix position, normal;
    const int bone = BoneOrRoot(*set, GetBackMount(character, item, position, normal));
    palette.PoseOnBone(vertices, count, bone, &position, &normal, out, stride);
  } else {
    palette.PoseOnBone(vertices, count, BoneOrRoot(*set, weaponBone), nullptr, nullptr, out, stride);
  }
  return count;
}

gVector3 gDrawChar::ModelToWorld(const gCharInst& character, const gVector3& point, float tilt) {
  gVector3 v = point + gVector3(0, tilt * kTiltRaise, 0);
  RotateAboutX(v, -tilt * kDegreesToRadians);
  RotateAboutX(v, kUpright);
  RotateAboutY(v, character.m_facing);
  return character.m_pos + v;
}

void gDrawChar::UpdateBoneEffects(float time, gCharInst& character, const gCharItem& item, float tilt) {
  gCharAnimSet* set = character.m_anim;
  if (!set) return;
  const bool dying = gCharInstAct(&character).IsDie() != 0;
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  if (!dying && character.m_boneEffectsStopped) {
    for (const std::int32_t id : character.m_boneEffectIds) effects.SetEnabled(id, 1);
    character.m_boneEffectsStopped = false;
  }
  const int weaponBone = GetWeaponBone(item);
  int k = 0;
  for (const std::unique_ptr<gCharBoneFX>& effect : item.boneEffects) {
    const int bone = weaponBone != -1 ? weaponBone : effect->bone;
    if (!HasBone(*set, bone)) continue;
    const gCharKey& key = set->GetFrame(time, bone);
    const gVector3 local = PosePoint(key, gVector3(effect->offset[0], effect->offset[1], effect->offset[2]));
    const gVector3 world = ModelToWorld(character, local, tilt);
    std::int32_t id = 0;
    if (effect->kind == gSfxSimple::kEffect) {
      // A server's handle may be any 32 bits: the id wraps as a 32-bit value.
      id = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) +
                                     static_cast<std::uint32_t>(character.m_handle) * 10u);
      if (std::find(character.m_boneEffectIds.begin(), character.m_boneEffectIds.end(), id) ==
          character.m_boneEffectIds.end())
        character.m_boneEffectIds.push_back(id);
      ++k;
    }
    if (dying) {
      effect->Stop(id);
      character.m_boneEffectsStopped = true;
    } else {
      const float at[3] = {world.x, world.y, world.z};
      effect->Play(id, at);
    }
  }
}

void gDrawChar::TrailColours(const gCharAnimSet& set, std::size_t pairs, std::vector<std::array<float, 4>>& out) {
  out.clear();
  const float v = static_cast<float>(set.trailBrightness) * 0.01f;
  std::array<float, 4> c = {v, v, v, 1.0f};
  const float s = static_cast<float>(set.trailFadeSpeed) * frameSeconds * kByteFraction;
  for (std::size_t i = 0; i < pairs; ++i) {
    out.push_back(c);
    for (int k = 0; k < 4; ++k) c[k] = std::max(c[k] - static_cast<float>(set.trailFade[k]) * s, 0.0f);
  }
}

bool gDrawChar::RecordTrail(float time, gCharInst& character) {
  gCharAnimSet* set = character.m_anim;
  if (!set || set->trailBrightness == 0) {
    character.m_trailA.clear();
    character.m_trailB.clear();
    return false;
  }
  const gCharItem* weapons[2] = {nullptr, nullptr};
  const int held = gCharInstAct(&character).GetWeapons(&weapons[0], &weapons[1]);
  std::vector<gVector3>* trails[2] = {&character.m_trailB, &character.m_trailA};
  for (int i = 0; i < held; ++i) {
    const gCharItem* weapon = weapons[i];
    if (!weapon || !weapon->mesh || !LeavesTrail(weapon->mesh->kind)) continue;
    const int bone = set->FindBone(i == 0 ? "R_Hand_tip" : "L_Hand_tip");
    if (bone == -1) continue;
    const gCharKey& key = set->GetFrame(time, bone);
    const gVector3 inner = key.worldPos;
    const gVector3 outer = PosePoint(key, gVector3(0, 0, weapon->mesh->header2.z));
    trails[i]->push_back(ModelToWorld(character, inner, 0));
    trails[i]->push_back(ModelToWorld(character, outer, 0));
  }
  return true;
}

void gDrawChar::TrailStrips(gCharInst& character, std::vector<std::vector<float>>& strips) {
  strips.clear();
  const gCharItem* weapons[2] = {nullptr, nullptr};
  const int held = gCharInstAct(&character).GetWeapons(&weapons[0], &weapons[1]);
  std::vector<gVector3>* trails[2] = {&character.m_trailB, &character.m_trailA};
  std::vector<std::array<float, 4>> colours;
  for (int i = 0; i < held; ++i) {
    std::vector<gVector3>& trail = *trails[i];
    if (trail.size() <= 2) continue;
    const std::size_t pairs = trail.size() / 2;
    TrailColours(*character.m_anim, pairs, colours);
    std::vector<float>& strip = strips.emplace_back();
    for (std::size_t p = 0; p < pairs; ++p) {
      const std::size_t at = (pairs - 1 - p) * 2;  // newest first
      for (const gVector3& point : {trail[at + 1], trail[at]})
        strip.insert(strip.end(),
                     {colours[p][0], colours[p][1], colours[p][2], colours[p][3], point.x, point.y, point.z});
    }
    TrimTrail(trail, colours);
  }
}
