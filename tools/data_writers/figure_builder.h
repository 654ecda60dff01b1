#pragma once
// The sample figures: a humanoid skeleton with key-rotation animations for
// every pose the characters take, box-limbed armour in a colour per class,
// weapons of every weapon kind, interface and ground models of the items,
// and a four-legged monster. Models are built with z up, facing -y.

#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"
#include "tools/data_writers/cax_writer.h"
#include "tools/data_writers/cmx_writer.h"

namespace data_writers {

// One animation of a figure file with the AT_ value and speed that its
// anim_info line gives it.
struct FigureAnim {
  std::string name;  // the AT_ name
  int type;
  float speed;  // keys per second
};

constexpr int kFigureKeys = 8;

// The pose group of an AT_ type, as the figures move in it.
enum class FigurePose { Stand, Walk, Run, Attack, Skill, Hit, Die, Spawn };
FigurePose FigurePoseOf(int type);

// The humanoid's bones, in index order ("Spine02", "Head", "R_Hand_tip" and
// "L_Hand_tip" among them), and the monster's.
const std::vector<std::string>& HumanBones();
const std::vector<std::string>& BeastBones();

// Every AT_ type of the stand, walk, run, attack, skill, hit, die and spawn
// poses (1 to 80) for the players; the monster's and the map's people's set.
std::vector<FigureAnim> HumanAnims();
std::vector<FigureAnim> NpcAnims();

Cax HumanCax(const std::vector<FigureAnim>& anims);
Cax BeastCax(const std::vector<FigureAnim>& anims);

enum class ArmourPart { Helm, Breast, Pants, Gloves, Boots };
// A part in boxes around its bones, with its interface and ground models.
Cmx ArmourCmx(ArmourPart part, const std::string& texture);
// A weapon of item kind 5 to 15 along +z of the hand-tip bone (header
// vector 2's z is the blade length); bows and crossbows on "L_Hand_tip",
// arrows and bolts in a quiver on "Spine02".
Cmx WeaponCmx(int itemKind, const std::string& texture);
// An item that is not worn (IT_ kinds 16 to 24): only its models.
Cmx ItemCmx(int itemKind, const std::string& texture);
// The monster's body, and the body of a robed person of the map.
Cmx BeastCmx(const std::string& texture);
Cmx RobeCmx(const std::string& texture);

// One file of the sample data, relative to the data root.
struct FigureFile {
  std::string path;
  Bytes bytes;
};
// Every mesh of the sample item catalog with its texture and the animation
// files, in "Hero" and "NPC/field".
std::vector<FigureFile> SampleCharacterFiles();

}  // namespace data_writers
