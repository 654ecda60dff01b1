/*
 * Generates a full set of sample figure files from code: skeletons and animations, box-built
 * meshes with their inventory and ground models, and plain textures. Animation runs from a type
 * number to a pose group, then to bone turns at each key, which are added to the rest pose of a
 * bone table. Meshes attach boxes to bones by name, so the names used there must match the two
 * tables. The last function drives it all, picking a mesh for each sample item by its kind. Type
 * and kind numbers are written as literals throughout, so tables and ranges must change together.
 */
#include "tools/data_writers/figure_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/sample_items.h"

namespace data_writers {
namespace {

constexpr float kPi = 3.14159265f;

// The offset is measured from the parent bone, and a parent of -1 marks the root. A parent is
// given as its index in the same table, and both tables list parents before their children.
struct BoneDef {
  const char* name;
  int parent;
  float offset[3];
  float rotation[3];  // the rest pose
};

// Bone frames line up with the model until a key turns them; hand tips look
// forward (-y), so weapons built along +z point ahead of the figure.
const BoneDef kHuman[] = {
    {"Pelvis", -1, {0, 0, 100}, {0, 0, 0}},     {"Spine01", 0, {0, 0, 15}, {0, 0, 0}},
    {"Spine02", 1, {0, 0, 25}, {0, 0, 0}},      {"Head", 2, {0, 0, 35}, {0, 0, 0}},
    {"R_UpperArm", 2, {-22, 0, 25}, {0, 0, 0}}, {"R_Forearm", 4, {0, 0, -30}, {0, 0, 0}},
    {"R_Hand", 5, {0, 0, -28}, {0, 0, 0}},      {"R_Hand_tip", 6, {0, 0, -8}, {kPi / 2, 0, 0}},
    {"L_UpperArm", 2, {22, 0, 25}, {0, 0, 0}},  {"L_Forearm", 8, {0, 0, -30}, {0, 0, 0}},
    {"L_Hand", 9, {0, 0, -28}, {0, 0, 0}},      {"L_Hand_tip", 10, {0, 0, -8}, {kPi / 2, 0, 0}},
    {"R_Thigh", 0, {-10, 0, -5}, {0, 0, 0}},    {"R_Calf", 12, {0, 0, -45}, {0, 0, 0}},
    {"R_Foot", 13, {0, 0, -45}, {0, 0, 0}},     {"L_Thigh", 0, {10, 0, -5}, {0, 0, 0}},
    {"L_Calf", 15, {0, 0, -45}, {0, 0, 0}},     {"L_Foot", 16, {0, 0, -45}, {0, 0, 0}},
};
// Must keep the order of kHuman: poses use these values as keys, and the cax builder looks them up
// by table position. A bone inserted in one place only would turn the wrong limb.
enum HumanBone {
  PELVIS,
  SPINE01,
  SPINE02,
  HEAD,
  R_UPPER,
  R_FORE,
  R_HAND,
  R_TIP,
  L_UPPER,
  L_FORE,
  L_HAND,
  L_TIP,
  R_THIGH,
  R_CALF,
  R_FOOT,
  L_THIGH,
  L_CALF,
  L_FOOT
};

// The heights add up to the ground: the body at 55, less 5 to the leg, 25 to the foot and a
// 25-unit foot box, gives 0.
const BoneDef kBeast[] = {
    {"Body", -1, {0, 0, 55}, {0, 0, 0}},    {"Neck", 0, {0, -35, 5}, {0, 0, 0}},
    {"Head", 1, {0, -15, 8}, {0, 0, 0}},    {"FR_Leg", 0, {-12, -28, -5}, {0, 0, 0}},
    {"FR_Foot", 3, {0, 0, -25}, {0, 0, 0}}, {"FL_Leg", 0, {12, -28, -5}, {0, 0, 0}},
    {"FL_Foot", 5, {0, 0, -25}, {0, 0, 0}}, {"BR_Leg", 0, {-12, 28, -5}, {0, 0, 0}},
    {"BR_Foot", 7, {0, 0, -25}, {0, 0, 0}}, {"BL_Leg", 0, {12, 28, -5}, {0, 0, 0}},
    {"BL_Foot", 9, {0, 0, -25}, {0, 0, 0}}, {"Tail", 0, {0, 35, 5}, {0, 0, 0}},
};
// Follows the order of kBeast. Unscoped enumerators share the namespace with the human ones, so
// the head needs another name here: it is 2, while the human HEAD is 3.
enum BeastBone { BODY, NECK, BHEAD, FR_LEG, FR_FOOT, FL_LEG, FL_FOOT, BR_LEG, BR_FOOT, BL_LEG, BL_FOOT, TAIL };

// The AT_ names, their values being their positions.
const char* const kAnimNames[] = {
    "AT_NOTUSE",
    "AT_STAND",
    "AT_WALK",
    "AT_RUN",
    "AT_STAND_ONE",
    "AT_WALK_ONE",
    "AT_RUN_ONE",
    "AT_WARRIOR_STAND_TWO",
    "AT_WARRIOR_WALK_TWO",
    "AT_WARRIOR_RUN_TWO",
    "AT_STAND_SPEAR",
    "AT_WALK_SPEAR",
    "AT_RUN_SPEAR",
    "AT_ATTACK1_RIGHT",
    "AT_ATTACK2_RIGHT",
    "AT_WARRIOR_ATTACK3_ONE_RIGHT",
    "AT_WARRIOR_ATTACK4_ONE_RIGHT",
    "AT_WARRIOR_ATTACK5_ONE_RIGHT",
    "AT_WARRIOR_ATTACK1_ONE2",
    "AT_WARRIOR_ATTACK2_ONE2",
    "AT_WARRIOR_ATTACK3_ONE2",
    "AT_WARRIOR_ATTACK4_ONE2",
    "AT_WARRIOR_ATTACK1_TWO",
    "AT_WARRIOR_ATTACK2_TWO",
    "AT_WARRIOR_ATTACK3_TWO",
    "AT_WARRIOR_ATTACK4_TWO",
    "AT_WARRIOR_ATTACK5_TWO",
    "AT_ATTACK1_SPEAR",
    "AT_ATTACK2_SPEAR",
    "AT_WARRIOR_ATTACK3_SPEAR",
    "AT_WARRIOR_ATTACK4_SPEAR",
    "AT_ATTACK1_HAND",
    "AT_ATTACK2_HAND",
    "AT_MAGE_ATTACK1",
    "AT_MAGE_ATTACK2",
    "AT_MAGE_ATTACK3",
    "AT_MAGE_ATTACK4",
    "AT_MAGE_TELE",
    "AT_HIT1",
    "AT_HIT2",
    "AT_SHORT_HIT",
    "AT_DIE1",
    "AT_DIE2",
    "AT_SPAWN",
    "AT_NPC_ATTACK1",
    "AT_NPC_ATTACK2",
    "AT_NPC_ATTACK3",
    "AT_NPC_ATTACK4",
    "AT_STAND_SP1",
    "AT_STAND_SP2",
    "AT_STAND_SP3",
    "AT_STAND_SP4",
    "AT_WARRIOR_SKILL_ATTACK5_ONE",
    "AT_WARRIOR_SKILL_ATTACK6_ONE",
    "AT_WARRIOR_SKILL_ATTACK5_ONE2",
    "AT_WARRIOR_SKILL_ATTACK6_ONE2",
    "AT_WARRIOR_SKILL_ATTACK5_TWO",
    "AT_WARRIOR_SKILL_ATTACK6_TWO",
    "AT_WARRIOR_SKILL_ATTACK5_SPEAR",
    "AT_WARRIOR_SKILL_ATTACK6_SPEAR",
    "AT_ARCHER_BOW_STAND",
    "AT_ARCHER_CROSSBOW_STAND",
    "AT_ARCHER_BOW_WALK",
    "AT_ARCHER_CROSSBOW_WALK",
    "AT_ARCHER_BOW_RUN",
    "AT_ARCHER_CROSSBOW_RUN",
    "AT_ARCHER_ATKS_BOW",
    "AT_ARCHER_ATKH_BOW",
    "AT_ARCHER_ATKS_CROSSBOW",
    "AT_ARCHER_ATKH_CROSSBOW",
    "AT_ARCHER_STAND_CT",
    "AT_ARCHER_WALK_CT",
    "AT_ARCHER_RUN_CT",
    "AT_WARRIOR_SKILL_ATTACK1_ONE",
    "AT_WARRIOR_SKILL_ATTACK2_ONE",
    "AT_WARRIOR_SKILL_ATTACK1_ONE2",
    "AT_WARRIOR_SKILL_ATTACK2_ONE2",
    "AT_WARRIOR_SKILL_ATTACK1_TWO",
    "AT_WARRIOR_SKILL_ATTACK2_TWO",
    "AT_WARRIOR_SKILL_ATTACK1_SPEAR",
    "AT_WARRIOR_SKILL_ATTACK2_SPEAR",
};
// Catches a lost or added name but not a swapped pair; the numeric ranges below rest on the order.
static_assert(std::size(kAnimNames) == 81);

using Pose = FigurePose;

// Both ends count as inside.
bool In(int type, int lo, int hi) { return type >= lo && type <= hi; }

// The pose groups of the character actions.
Pose PoseOf(int type) {
  // The groups do not overlap, so the order of the tests does not matter. Whatever matches none of
  // them falls through to Stand, which covers 0, 1, 4, 48 to 51 and unknown numbers alike.
  if (In(type, 41, 42)) return Pose::Die;
  if (type == 43) return Pose::Spawn;
  if (In(type, 38, 40)) return Pose::Hit;
  if (In(type, 13, 32) || In(type, 44, 47)) return Pose::Attack;
  if (In(type, 33, 37) || In(type, 52, 59) || In(type, 66, 69) || In(type, 73, 80)) return Pose::Skill;
  for (int t : {2, 5, 8, 11, 62, 63, 71})
    if (type == t) return Pose::Walk;
  for (int t : {3, 6, 9, 12, 64, 65, 72})
    if (type == t) return Pose::Run;
  return Pose::Stand;
}

float SpeedOf(Pose pose) {
  switch (pose) {
    case Pose::Stand: return 4;
    case Pose::Walk: return 8;
    case Pose::Run: return 12;
    case Pose::Die: return 6;
    // Attack, Skill, Hit and Spawn share this speed.
    default: return 10;
  }
}

// Rotations (radians) and the root's height at one key of a pose.
struct KeyPose {
  // Holds only the bones the pose moves; a bone without an entry keeps its rest rotation.
  std::map<int, std::array<float, 3>> turns;
  // Tested as "0 or more", so a real height must not be negative.
  float rootHeight = -1;  // -1: the rest height
};

// A swing through the keys: the value at each of the eight keys.
float Swing(const float (&values)[kFigureKeys], int key) { return values[key % kFigureKeys]; }

// Gives the turns of one type at one key. Defaults are set first, the pose group then replaces
// them, and the bow stance goes on last. Each assignment replaces a bone's whole turn, so a case
// that still wants the arm's 0.15 spread has to repeat it.
KeyPose HumanPose(int type, int key) {
  // t stops at 7/8, so a looping pose does not hold its first key twice; s is 1 at key 2 and -1 at
  // key 6.
  const float t = static_cast<float>(key) / kFigureKeys, s = std::sin(2 * kPi * t);
  // Unlike t this reaches exactly 1 at the last key, for poses that must arrive somewhere: Die and
  // Spawn.
  const float done = static_cast<float>(key) / (kFigureKeys - 1);
  // Type 13 gives 0, 14 gives 0.4 and 15 gives -0.4.
  const float side = static_cast<float>(type % 3 - 1) * 0.4f;  // variants swing to either side
  KeyPose p;
  p.turns[R_UPPER] = {0, 0.15f, 0};
  p.turns[L_UPPER] = {0, -0.15f, 0};
  const bool holdsBow = In(type, 60, 72);
  switch (PoseOf(type)) {
    case Pose::Stand:
      p.turns[SPINE02] = {0.04f * s, 0, 0};
      // The four special stands also turn the head from side to side.
      if (In(type, 48, 51)) p.turns[HEAD] = {0, 0, 0.5f * s};
      break;
    case Pose::Walk:
    case Pose::Run: {
      const float amp = PoseOf(type) == Pose::Run ? 0.9f : 0.5f;
      // The thighs swing in opposition, and each calf bends in just one half of the cycle. Running
      // at key 2 has the right thigh at -0.9 and its calf at 0.9, with the left calf straight; key
      // 6 is the mirror image.
      p.turns[R_THIGH] = {-amp * s, 0, 0};
      p.turns[L_THIGH] = {amp * s, 0, 0};
      p.turns[R_CALF] = {amp * std::max(0.0f, s), 0, 0};
      p.turns[L_CALF] = {amp * std::max(0.0f, -s), 0, 0};
      // Each arm goes against the thigh on its own side, at 0.6 of the swing.
      p.turns[R_UPPER] = {0.6f * amp * s, 0.15f, 0};
      p.turns[L_UPPER] = {-0.6f * amp * s, -0.15f, 0};
      if (PoseOf(type) == Pose::Run) p.turns[SPINE01] = {0.2f, 0, 0};
      break;
    }
    case Pose::Attack: {
      // Negative turns raise the arm forward: it is highest at key 3, comes down sharply by key 4
      // and is back at 0 at the last key.
      static const float raise[kFigureKeys] = {0, -0.8f, -1.8f, -2.4f, -0.6f, 0.3f, 0.2f, 0};
      p.turns[R_UPPER] = {Swing(raise, key), side * Swing(raise, key), 0};
      // Types 22 to 30 are the two-handed and spear attacks, so the left arm follows the right
      // with its sideways part mirrored.
      if (In(type, 22, 30)) p.turns[L_UPPER] = {Swing(raise, key), -side * Swing(raise, key), 0};
      // Bare-handed attacks bend the forearm as well, by half the arm's turn.
      if (In(type, 31, 32)) p.turns[R_FORE] = {Swing(raise, key) * 0.5f, 0, 0};
      p.turns[SPINE02] = {0, 0, -0.3f * s};
      break;
    }
    case Pose::Skill: {
      // The top value is held over keys 3 and 4, so the arms pause while raised.
      static const float lift[kFigureKeys] = {0, -1, -2, -2.6f, -2.6f, -2, -1, 0};
      if (In(type, 66, 69)) {  // a shot: the bow arm ahead, the other drawing
        p.turns[L_UPPER] = {-1.57f, 0, 0};
        p.turns[R_UPPER] = {-1.57f, 0, 0};
        // The draw is deepest at key 4, where the sine is 1 and the forearm turns by -1.2.
        p.turns[R_FORE] = {0, 0, -1.2f * std::sin(kPi * t)};
      } else if (In(type, 33, 37)) {
        // The mage types lift both arms alike.
        p.turns[R_UPPER] = {Swing(lift, key), 0, 0};
        p.turns[L_UPPER] = {Swing(lift, key), 0, 0};
      } else {  // a warrior's spin
        // The pelvis is the root, so the whole figure turns with it. Key 7 stands at 315 degrees,
        // and the step back to key 0 closes the circle.
        p.turns[PELVIS] = {0, 0, 2 * kPi * t};
        p.turns[R_UPPER] = {-1.57f, 0, 0};
      }
      break;
    }
    // Leans furthest at key 4 and has come most of the way back by key 7.
    case Pose::Hit: p.turns[SPINE01] = {-0.35f * std::sin(kPi * t), 0, 0}; break;
    case Pose::Die:
      // Types 41 and 42 fall in opposite directions. The pelvis sinks from 100 to 20 meanwhile,
      // since a turn alone would leave the body lying in the air.
      p.turns[PELVIS] = {(type == 41 ? -1.5f : 1.5f) * done, 0, 0};
      p.rootHeight = 100 - 80 * done;
      break;
    case Pose::Spawn:
      p.turns[SPINE01] = {0.8f * (1 - done), 0, 0};
      // Ends at 100, the pelvis' rest height, so the next action starts without a jump.
      p.rootHeight = 50 + 50 * done;
      break;
  }
  // Comes after the switch because it must replace the arm swing of bow walks and runs. The shots,
  // 66 to 69, are Skill poses and keep the arm they set.
  if (holdsBow && PoseOf(type) != Pose::Skill) p.turns[L_UPPER] = {-0.6f, -0.15f, 0};
  return p;
}

// The beast's counterpart to HumanPose, with the same signature so that either can be passed to
// the cax builder. Its keys are BeastBone values.
KeyPose BeastPose(int type, int key) {
  const float t = static_cast<float>(key) / kFigureKeys, s = std::sin(2 * kPi * t);
  const float done = static_cast<float>(key) / (kFigureKeys - 1);
  KeyPose p;
  // The tail sways in every pose, as no case below replaces it.
  p.turns[TAIL] = {0.3f, 0, 0.4f * s};
  switch (PoseOf(type)) {
    case Pose::Stand: p.turns[NECK] = {0.1f * s, 0, 0}; break;
    case Pose::Walk:
    case Pose::Run: {
      const float amp = PoseOf(type) == Pose::Run ? 0.8f : 0.45f;
      // Diagonal legs move together, front right with back left, which gives a trot.
      for (int leg : {FR_LEG, BL_LEG}) p.turns[leg] = {amp * s, 0, 0};
      for (int leg : {FL_LEG, BR_LEG}) p.turns[leg] = {-amp * s, 0, 0};
      break;
    }
    case Pose::Attack:
    case Pose::Skill:
      // The neck dips and recovers, bent to a side by type: 44 gives 0.2, 45 gives -0.2 and 46
      // stays straight.
      p.turns[NECK] = {0.7f * std::sin(kPi * t), 0, 0.2f * static_cast<float>(type % 3 - 1)};
      p.turns[BODY] = {0.15f * std::sin(kPi * t), 0, 0};
      break;
    case Pose::Hit: p.turns[BODY] = {-0.3f * std::sin(kPi * t), 0, 0}; break;
    case Pose::Die:
      // Rolls about y, onto its side, while the body drops from 55 to 20.
      p.turns[BODY] = {0, (type == 41 ? 1.5f : -1.5f) * done, 0};
      p.rootHeight = 55 - 35 * done;
      break;
    // Rises from 20 to 55, the body's rest height.
    case Pose::Spawn: p.rootHeight = 20 + 35 * done; break;
  }
  return p;
}

template <std::size_t N>
std::vector<std::string> NamesOf(const BoneDef (&bones)[N]) {
  std::vector<std::string> names;
  for (const BoneDef& b : bones) names.push_back(b.name);
  return names;
}

// Makes one animation for each entry of anims, with every bone and every key written out even
// where nothing moves. The pose function must number bones as the given table does, since the two
// are matched by index alone.
template <std::size_t N>
Cax BuildCax(const BoneDef (&bones)[N], const std::vector<FigureAnim>& anims, KeyPose (*pose)(int, int)) {
  Cax cax;
  for (const FigureAnim& anim : anims) {
    CaxAnim out;
    out.name = anim.name;
    for (std::size_t b = 0; b < N; ++b) {
      CaxBone bone;
      bone.name = bones[b].name;
      bone.parent = bones[b].parent;
      for (int k = 0; k < kFigureKeys; ++k) {
        // The whole pose is worked out again for each bone and key, and one bone's part of it is
        // used.
        const KeyPose p = pose(anim.type, k);
        CaxKey key;
        for (int i = 0; i < 3; ++i) key.offset[i] = bones[b].offset[i], key.rotation[i] = bones[b].rotation[i];
        // The turn is added angle by angle to the rest rotation, so a hand tip would keep its
        // quarter turn under an added one. A bone not in the map is left at rest.
        if (const auto it = p.turns.find(static_cast<int>(b)); it != p.turns.end())
          for (int i = 0; i < 3; ++i) key.rotation[i] += it->second[i];
        // Only the root takes the height, and only its z; the other bones follow through their
        // parents.
        if (bones[b].parent < 0 && p.rootHeight >= 0) key.offset[2] = p.rootHeight;
        bone.keys.push_back(key);
      }
      out.bones.push_back(std::move(bone));
    }
    cax.anims.push_back(std::move(out));
  }
  return cax;
}

// ---- Meshes ----

struct Box {
  const char* bone;
  float lo[3], hi[3];
};

// A picture box in the item's cells, as fractions of its width and height
// (v downward).
struct IconBox {
  float u0, v0, u1, v1;
};

// Cell size of the windows' interface models and world units of a ground
// model's cell.
constexpr float kCellLayout = 20;
constexpr float kGroundCell = 16;

// Turns each picture box into a flat box 2 units deep on bone 0, for the view in the windows.
CmxModel InterfaceModel(const std::vector<IconBox>& icon, int width, int height) {
  CmxModel model;
  for (const IconBox& b : icon) {
    // Stored as (2x, -2z, -2y): half the layout position, z downward.
    const float x0 = b.u0 * width * kCellLayout / 2, x1 = b.u1 * width * kCellLayout / 2;
    // v runs down and z up, so the lower edge v1 gives the low bound: v from 0.05 to 0.7 in a
    // 3-cell item becomes z from -21 to -1.5.
    const float z0 = -b.v1 * height * kCellLayout / 2, z1 = -b.v0 * height * kCellLayout / 2;
    const float lo[3] = {x0, -1, z0}, hi[3] = {x1, 1, z1};
    AddBox(model.vertices, model.triangles, lo, hi, 0);
  }
  return model;
}

// The same picture stood upright for the world, 6 units thick.
CmxModel GroundModel(const std::vector<IconBox>& icon, int width, int height) {
  CmxModel model;
  for (const IconBox& b : icon) {
    // Stored as (x, z, y): file z is the height above the ground.
    const float x0 = (b.u0 - 0.5f) * width * kGroundCell, x1 = (b.u1 - 0.5f) * width * kGroundCell;
    // v = 1 lies on the ground at 0. For a 3-cell item v = 0.05 is 0.95 * 3 * 16 = 45.6 high,
    // while x is centred, so u = 0.5 gives 0.
    const float z0 = (1 - b.v1) * height * kGroundCell, z1 = (1 - b.v0) * height * kGroundCell;
    const float lo[3] = {x0, -3, z0}, hi[3] = {x1, 3, z1};
    AddBox(model.vertices, model.triangles, lo, hi, 0);
  }
  return model;
}

// A one-frame mesh of boxes on named bones; the bone list is in first-use order.
Cmx BoxMesh(const std::string& name, const std::string& texture, const std::vector<Box>& boxes) {
  Cmx cmx;
  cmx.meshName = name;
  cmx.texture = texture;
  // The single frame has to exist before the loop appends to frames[0].
  cmx.frames.emplace_back();
  for (const Box& box : boxes) {
    std::size_t bone = 0;
    while (bone < cmx.bones.size() && cmx.bones[bone] != box.bone) ++bone;
    // A bone is listed once however many boxes it carries, so a sword's three boxes share index 0.
    // The number is local to this mesh and differs from the bone's place in the skeleton table;
    // the name is the link.
    if (bone == cmx.bones.size()) cmx.bones.push_back(box.bone);
    AddBox(cmx.frames[0], cmx.triangles, box.lo, box.hi, static_cast<float>(bone));
  }
  return cmx;
}

// Both models come from one picture and one size, so an item keeps its shape in the window and on
// the ground.
void AddModels(Cmx& cmx, const std::vector<IconBox>& icon, int width, int height) {
  cmx.interfaceModel = InterfaceModel(icon, width, height);
  cmx.groundModel = GroundModel(icon, width, height);
}

// The first sample item of the kind decides the size; later ones of the same kind are not looked
// at. The fallback serves kinds with no sample.
std::pair<int, int> CellsOfKind(int itemKind, int fallbackWidth, int fallbackHeight) {
  for (const SampleItem& item : SampleItems())
    if (item.meshKind == itemKind) return {item.width, item.height};
  return {fallbackWidth, fallbackHeight};
}

// Kinds 5 to 13 have a picture each; 14, 15 and any other number share the quiver.
std::vector<IconBox> WeaponIcon(int kind) {
  switch (kind) {
    case 5: return {{0.4f, 0.05f, 0.6f, 0.7f}, {0.1f, 0.7f, 0.9f, 0.76f}, {0.42f, 0.76f, 0.58f, 0.95f}};
    case 6: return {{0.42f, 0.03f, 0.58f, 0.72f}, {0.15f, 0.72f, 0.85f, 0.77f}, {0.45f, 0.77f, 0.55f, 0.97f}};
    case 7: return {{0.45f, 0.05f, 0.55f, 0.97f}, {0.55f, 0.05f, 0.95f, 0.3f}};
    case 8: return {{0.45f, 0.15f, 0.55f, 0.98f}, {0.3f, 0.02f, 0.7f, 0.15f}};
    case 9: return {{0.1f, 0.05f, 0.9f, 0.95f}, {0.4f, 0.4f, 0.6f, 0.6f}};
    case 10: return {{0.45f, 0.15f, 0.55f, 0.95f}, {0.3f, 0.05f, 0.7f, 0.2f}};
    case 11: return {{0.45f, 0.12f, 0.55f, 0.98f}, {0.3f, 0.02f, 0.7f, 0.12f}};
    case 12:
      return {{0.3f, 0.05f, 0.45f, 0.5f},
              {0.3f, 0.5f, 0.45f, 0.95f},
              {0.25f, 0.42f, 0.5f, 0.58f},
              {0.7f, 0.05f, 0.74f, 0.95f}};
    case 13: return {{0.45f, 0.1f, 0.55f, 0.95f}, {0.05f, 0.2f, 0.95f, 0.3f}};
    default: return {{0.25f, 0.3f, 0.75f, 0.95f}, {0.35f, 0.05f, 0.45f, 0.3f}, {0.55f, 0.05f, 0.65f, 0.3f}};
  }
}

// The weapon's boxes in its bone's frame and its blade length.
std::vector<Box> WeaponBoxes(int kind, float* blade) {
  // This bone rests a quarter turn forward, so a box's +z runs ahead of the hand and negative z is
  // the grip behind it. Every branch writes through blade, so it must not be null.
  const char* tip = "R_Hand_tip";
  switch (kind) {
    case 5:
      *blade = 72;
      return {{tip, {-1.2f, -1.2f, -12}, {1.2f, 1.2f, 0}},
              {tip, {-7, -1.5f, 0}, {7, 1.5f, 2.5f}},
              {tip, {-2, -0.6f, 2.5f}, {2, 0.6f, 72}}};
    case 6:
      *blade = 110;
      return {{tip, {-1.5f, -1.5f, -22}, {1.5f, 1.5f, 0}},
              {tip, {-10, -2, 0}, {10, 2, 3}},
              {tip, {-3, -0.8f, 3}, {3, 0.8f, 110}}};
    case 7:
      *blade = 95;
      return {{tip, {-1.5f, -1.5f, -20}, {1.5f, 1.5f, 95}}, {tip, {1.5f, -1.5f, 70}, {17, 1.5f, 94}}};
    case 8: *blade = 140; return {{tip, {-1.2f, -1.2f, -50}, {1.2f, 1.2f, 120}}, {tip, {-3, -1, 120}, {3, 1, 140}}};
    // The shield sits on the left hand's tip and has no blade, as have the bows below.
    case 9: *blade = 0; return {{"L_Hand_tip", {-18, -22, 0}, {18, 22, 4}}, {"L_Hand_tip", {-5, -5, 4}, {5, 5, 7}}};
    case 10:
      *blade = 43;
      return {{tip, {-0.8f, -0.8f, -5}, {0.8f, 0.8f, 38}}, {tip, {-2.5f, -2.5f, 38}, {2.5f, 2.5f, 43}}};
    case 11:
      *blade = 130;
      return {{tip, {-1.2f, -1.2f, -40}, {1.2f, 1.2f, 120}}, {tip, {-3.5f, -3.5f, 120}, {3.5f, 3.5f, 130}}};
    case 12:
      *blade = 0;
      return {{"L_Hand_tip", {-1.5f, -6, -1.5f}, {1.5f, 6, 1.5f}},
              {"L_Hand_tip", {-1, 6, -4}, {1, 42, -1}},
              {"L_Hand_tip", {-1, -42, -4}, {1, -6, -1}}};
    case 13:
      *blade = 0;
      return {{"L_Hand_tip", {-1.5f, -1.5f, -20}, {1.5f, 3, 30}}, {"L_Hand_tip", {-22, -1, 25}, {22, 1, 28}}};
    default:  // arrows and bolts in a quiver on the back
      *blade = 0;
      return {{"Spine02", {-5, 11, 0}, {5, 19, 40}}, {"Spine02", {-2, 13, 40}, {2, 17, 50}}};
  }
}

// Pictures for the kinds that nobody wears or wields as a mesh.
std::vector<IconBox> ItemIcon(int kind) {
  switch (kind) {
    case 16: return {{0.15f, 0.25f, 0.85f, 0.75f}, {0.25f, 0.15f, 0.75f, 0.85f}};
    case 17:
    case 18:
    // Three kinds share one bottle shape and are told apart by their texture.
    case 19: return {{0.2f, 0.35f, 0.8f, 0.92f}, {0.4f, 0.12f, 0.6f, 0.35f}};
    case 21:
      // Four bars round an empty middle, since a box cannot have a hole.
      return {
          {0.2f, 0.2f, 0.8f, 0.32f}, {0.2f, 0.68f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.32f, 0.8f}, {0.68f, 0.2f, 0.8f, 0.8f}};
    case 22: return {{0.2f, 0.1f, 0.28f, 0.5f}, {0.72f, 0.1f, 0.8f, 0.5f}, {0.35f, 0.5f, 0.65f, 0.85f}};
    default: return {{0.2f, 0.15f, 0.8f, 0.85f}, {0.1f, 0.1f, 0.9f, 0.2f}, {0.1f, 0.8f, 0.9f, 0.9f}};
  }
}

std::vector<IconBox> ArmourIcon(ArmourPart part) {
  switch (part) {
    case ArmourPart::Helm: return {{0.15f, 0.2f, 0.85f, 0.75f}, {0.05f, 0.7f, 0.95f, 0.85f}};
    case ArmourPart::Breast:
      return {{0.2f, 0.05f, 0.8f, 0.95f}, {0.02f, 0.05f, 0.2f, 0.55f}, {0.8f, 0.05f, 0.98f, 0.55f}};
    case ArmourPart::Pants:
      return {{0.15f, 0.05f, 0.85f, 0.25f}, {0.15f, 0.25f, 0.45f, 0.95f}, {0.55f, 0.25f, 0.85f, 0.95f}};
    case ArmourPart::Gloves: return {{0.1f, 0.3f, 0.45f, 0.9f}, {0.55f, 0.3f, 0.9f, 0.9f}};
    case ArmourPart::Boots: return {{0.1f, 0.1f, 0.42f, 0.9f}, {0.58f, 0.1f, 0.9f, 0.9f}};
  }
  // Reached only for a value outside the enum; the parts listed above all return.
  return {};
}

// Limb boxes hang down from their joint and are as long as the distance to the next one: the upper
// arm's goes to -30, where the forearm starts. The small overlap above 0 covers the joint when it
// bends.
std::vector<Box> ArmourBoxes(ArmourPart part) {
  switch (part) {
    case ArmourPart::Helm: return {{"Head", {-11, -11, -1}, {11, 11, 24}}};
    case ArmourPart::Breast:
      return {{"Spine01", {-16, -10, -2}, {16, 10, 26}}, {"Spine02", {-19, -11, 0}, {19, 11, 32}},
              {"R_UpperArm", {-5, -5, -30}, {5, 5, 2}},  {"L_UpperArm", {-5, -5, -30}, {5, 5, 2}},
              {"R_Forearm", {-4, -4, -28}, {4, 4, 0}},   {"L_Forearm", {-4, -4, -28}, {4, 4, 0}}};
    case ArmourPart::Pants:
      return {{"Pelvis", {-15, -10, -8}, {15, 10, 16}},
              {"R_Thigh", {-6, -6, -45}, {6, 6, 0}},
              {"L_Thigh", {-6, -6, -45}, {6, 6, 0}},
              {"R_Calf", {-5, -5, -45}, {5, 5, 0}},
              {"L_Calf", {-5, -5, -45}, {5, 5, 0}}};
    case ArmourPart::Gloves: return {{"R_Hand", {-4, -4, -9}, {4, 4, 0}}, {"L_Hand", {-4, -4, -9}, {4, 4, 0}}};
    case ArmourPart::Boots: return {{"R_Foot", {-5, -14, -8}, {5, 5, 2}}, {"L_Foot", {-5, -14, -8}, {5, 5, 2}}};
  }
  return {};
}

// The reverse of PartOfKind below; the two must agree, or a part would take its size from another
// kind.
int ArmourKind(ArmourPart part) {
  switch (part) {
    case ArmourPart::Helm: return 2;
    case ArmourPart::Breast: return 3;
    case ArmourPart::Pants: return 4;
    case ArmourPart::Gloves: return 0;
    case ArmourPart::Boots: return 1;
  }
  return 0;
}

// A texture of one colour with a darker rim, so box edges show; below full
// alpha it blends (blend mode 1).
Bytes RimmedTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Full alpha needs no fourth channel, so the image has 3 bytes a pixel; otherwise it has 4 with
  // the alpha in the last.
  Image image = a == 255 ? SolidImage(32, 32, 3, r, g, b) : SolidImage(32, 32, 4, r, g, b, a);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x < 2 || y < 2 || x > 29 || y > 29) {
        std::uint8_t* p = image.At(x, y);
        // Colours are halved, 180 becoming 90. The alpha is left alone, so the rim is as clear as
        // the middle.
        p[0] = r / 2, p[1] = g / 2, p[2] = b / 2;
      }
  Bmx bmx;
  bmx.blendMode = a == 255 ? 0 : 1;
  bmx.frames.push_back(TgaFrame(image));
  return WriteBmx(bmx);
}

// Alpha defaults to opaque, so an entry names it only to become see-through.
struct TextureDef {
  const char* folder;
  const char* name;
  std::uint8_t r, g, b, a = 255;
};

// Meshes refer to these files by bare name, so renaming one here means renaming it in the
// functions that choose textures below.
const TextureDef kTextures[] = {
    {"Hero", "warrior.bmx", 180, 45, 40},      {"Hero", "mage.bmx", 55, 75, 190},
    {"Hero", "archer.bmx", 45, 150, 60},       {"Hero", "weapon.bmx", 195, 195, 205},
    {"Hero", "gold.bmx", 230, 190, 40},        {"Hero", "potion_red.bmx", 220, 30, 40},
    {"Hero", "potion_blue.bmx", 40, 80, 230},  {"Hero", "potion_green.bmx", 40, 200, 80},
    {"Hero", "paper.bmx", 230, 220, 180},      {"Hero", "leather.bmx", 140, 95, 50},
    {"NPC/field", "wolf.bmx", 115, 95, 75},    {"NPC/field", "vendor.bmx", 135, 60, 150},
    {"NPC/field", "banker.bmx", 60, 125, 145}, {"Hero", "crystal.bmx", 150, 205, 240, 150},  // the shield, half clear
};

const char* ItemTexture(int kind) {
  switch (kind) {
    case 17: return "potion_red.bmx";
    case 18: return "potion_blue.bmx";
    case 19: return "potion_green.bmx";
    case 23:
    case 24: return "paper.bmx";
    default: return "gold.bmx";
  }
}

// Indexed by an armour item's meshClass: 0, 1 or 2.
const char* const kClassTextures[] = {"warrior.bmx", "mage.bmx", "archer.bmx"};

// Kind 1 reaches Boots through the default, as would any number that is not armour.
ArmourPart PartOfKind(int kind) {
  switch (kind) {
    case 2: return ArmourPart::Helm;
    case 3: return ArmourPart::Breast;
    case 4: return ArmourPart::Pants;
    case 0: return ArmourPart::Gloves;
    default: return ArmourPart::Boots;
  }
}

// Kinds are split by rising limits, each test relying on the ones before it: 0 to 4 armour, 5 to
// 15 weapons, 16 to 24 loose items, and from 25 on the figures.
Cmx SampleMesh(const SampleItem& item) {
  // There is no range check, so an armour item must have a meshClass from 0 to 2.
  if (item.meshKind <= 4) return ArmourCmx(PartOfKind(item.meshKind), kClassTextures[item.meshClass]);
  if (item.meshKind <= 15) {
    const char* texture = item.meshKind == 12 || item.meshKind == 14 || item.meshKind == 15 ? "leather.bmx"
                          : item.meshKind == 9                                              ? "crystal.bmx"
                                                                                            : "weapon.bmx";
    return WeaponCmx(item.meshKind, texture);
  }
  if (item.meshKind < 25) return ItemCmx(item.meshKind, ItemTexture(item.meshKind));
  // Figures share one kind, so the animation file tells the beast from the robed people, and the
  // item index tells those two apart.
  if (item.animGroup == "beast.cax") return BeastCmx("wolf.bmx");
  return RobeCmx(item.index == 61 ? "vendor.bmx" : "banker.bmx");
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. A name's position is
// the bone's index in the table.
const std::vector<std::string>& HumanBones() {
  static const std::vector<std::string> names = NamesOf(kHuman);
  return names;
}

const std::vector<std::string>& BeastBones() {
  static const std::vector<std::string> names = NamesOf(kBeast);
  return names;
}

std::vector<FigureAnim> HumanAnims() {
  std::vector<FigureAnim> anims;
  // Starts at 1 to leave out AT_NOTUSE, which gives 80 animations, with type n at position n - 1.
  for (int type = 1; type < static_cast<int>(std::size(kAnimNames)); ++type)
    anims.push_back({kAnimNames[type], type, SpeedOf(PoseOf(type))});
  return anims;
}

std::vector<FigureAnim> NpcAnims() {
  std::vector<FigureAnim> anims;
  // Stands, walks, runs, hits, deaths, the spawn and NPC attacks only. Position and type part ways
  // here, 38 being the fourth entry, so each entry carries its type.
  for (int type : {1, 2, 3, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51})
    anims.push_back({kAnimNames[type], type, SpeedOf(PoseOf(type))});
  return anims;
}

FigurePose FigurePoseOf(int type) { return PoseOf(type); }

// Works with either animation list; the sample files use it for both players and human NPCs.
Cax HumanCax(const std::vector<FigureAnim>& anims) { return BuildCax(kHuman, anims, HumanPose); }

Cax BeastCax(const std::vector<FigureAnim>& anims) { return BuildCax(kBeast, anims, BeastPose); }

Cmx ArmourCmx(ArmourPart part, const std::string& texture) {
  Cmx cmx = BoxMesh("armour", texture, ArmourBoxes(part));
  const auto [width, height] = CellsOfKind(ArmourKind(part), 2, 2);
  AddModels(cmx, ArmourIcon(part), width, height);
  return cmx;
}

Cmx WeaponCmx(int itemKind, const std::string& texture) {
  float blade = 0;
  // WeaponBoxes runs first as an argument and sets blade, which is why the length can be stored
  // only after this statement.
  Cmx cmx = BoxMesh("weapon", texture, WeaponBoxes(itemKind, &blade));
  cmx.header2[2] = blade;
  const auto [width, height] = CellsOfKind(itemKind, 1, 3);
  AddModels(cmx, WeaponIcon(itemKind), width, height);
  return cmx;
}

// Has no bones and no frames, so its skinned part is written with zero counts and only the two
// attached models hold geometry.
Cmx ItemCmx(int itemKind, const std::string& texture) {
  Cmx cmx;
  cmx.meshName = "item";
  cmx.texture = texture;
  const auto [width, height] = CellsOfKind(itemKind, 1, 1);
  AddModels(cmx, ItemIcon(itemKind), width, height);
  return cmx;
}

// Sets neither attached model, so both are written as absent.
Cmx BeastCmx(const std::string& texture) {
  return BoxMesh("wolf", texture,
                 {{"Body", {-13, -35, -10}, {13, 35, 12}},
                  {"Neck", {-7, -15, -6}, {7, 2, 8}},
                  {"Head", {-8, -18, -6}, {8, 4, 8}},
                  {"FR_Leg", {-4, -4, -25}, {4, 4, 2}},
                  {"FR_Foot", {-3, -5, -25}, {3, 3, 0}},
                  {"FL_Leg", {-4, -4, -25}, {4, 4, 2}},
                  {"FL_Foot", {-3, -5, -25}, {3, 3, 0}},
                  {"BR_Leg", {-4, -4, -25}, {4, 4, 2}},
                  {"BR_Foot", {-3, -5, -25}, {3, 3, 0}},
                  {"BL_Leg", {-4, -4, -25}, {4, 4, 2}},
                  {"BL_Foot", {-3, -5, -25}, {3, 3, 0}},
                  {"Tail", {-2, 0, -2}, {2, 25, 2}}});
}

// The skirt hangs on the pelvis down to -95, 5 units above the ground at rest, and stands in for
// the legs. No box follows the thighs, so a walk shows in the arms.
Cmx RobeCmx(const std::string& texture) {
  return BoxMesh("robe", texture,
                 {{"Head", {-10, -10, 0}, {10, 10, 22}},
                  {"Spine02", {-18, -11, 0}, {18, 11, 34}},
                  {"Spine01", {-17, -11, -2}, {17, 11, 26}},
                  {"Pelvis", {-20, -14, -95}, {20, 14, 16}},
                  {"R_UpperArm", {-5, -5, -30}, {5, 5, 2}},
                  {"L_UpperArm", {-5, -5, -30}, {5, 5, 2}},
                  {"R_Forearm", {-5, -5, -28}, {5, 5, 0}},
                  {"L_Forearm", {-5, -5, -28}, {5, 5, 0}},
                  {"R_Hand", {-3.5f, -3.5f, -8}, {3.5f, 3.5f, 0}},
                  {"L_Hand", {-3.5f, -3.5f, -8}, {3.5f, 3.5f, 0}}});
}

// Everything is built in memory and returned as path and bytes; nothing is written to disk here.
std::vector<FigureFile> SampleCharacterFiles() {
  std::vector<FigureFile> files;
  files.push_back({"Hero/human.cax", WriteCax(HumanCax(HumanAnims()))});
  files.push_back({"NPC/field/beast.cax", WriteCax(BeastCax(NpcAnims()))});
  // Same skeleton as the player's file but with the shorter NPC list.
  files.push_back({"NPC/field/npc_human.cax", WriteCax(HumanCax(NpcAnims()))});
  // Each item contributes a mesh under its own folder and file name, so those strings decide where
  // it goes.
  for (const SampleItem& item : SampleItems())
    files.push_back({item.folder + "/" + item.mesh, WriteCmx(SampleMesh(item))});
  for (const TextureDef& t : kTextures)
    files.push_back({std::string(t.folder) + "/" + t.name, RimmedTexture(t.r, t.g, t.b, t.a)});
  return files;
}

}  // namespace data_writers
