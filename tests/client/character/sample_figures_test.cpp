// The sample figures load through the character reader, and every bone their
// meshes name is a bone of the skeleton they are bound to.

#include <gtest/gtest.h>

#include <set>

#include "client/character/char_anim_set.h"
#include "tests/client/character/character_fixture.h"
#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_items.h"

namespace {

using namespace character_test;

class SampleFiguresTest : public CharacterFiles {};

TEST_F(SampleFiguresTest, EveryMeshLoadsOnItsSkeletonWithNoUnknownBone) {
  // The files go to disk before anything is loaded, since LoadAnim and LoadMesh read them by path.
  for (const dw::FigureFile& file : dw::SampleCharacterFiles()) Write(file.path, file.bytes);
  std::vector<std::string> textures;
  for (const char* group : {"Hero/human.cax", "NPC/field/beast.cax", "NPC/field/npc_human.cax"}) {
    LoadAnim(dir_ / (std::string("Data/") + group));
    for (const dw::SampleItem& item : dw::SampleItems()) {
      // Items of other groups are skipped, so a mesh is read while its own skeleton is the one
      // loaded last.
      if (item.folder + "/" + item.animGroup != group) continue;
      gCharMesh* mesh = archive_.LoadMesh(dir_ / ("Data/" + item.folder + "/" + item.mesh), textures);
      EXPECT_LE(mesh->vertexCount, kMaxMeshVertices) << item.mesh;
      // Kinds 0 to 15 and 25 must have vertices. Kinds 16 to 24 have none but carry ground and
      // interface models, and kind 25 is the reverse of those: vertices, no such models.
      const bool worn = item.meshKind <= 15 || item.meshKind == 25;
      EXPECT_EQ(mesh->vertexCount > 0, worn) << item.mesh;
      EXPECT_EQ(mesh->groundModel != nullptr, item.meshKind < 25) << item.mesh;
      EXPECT_EQ(mesh->interfaceModel != nullptr, item.meshKind < 25) << item.mesh;
    }
  }
  // An item whose folder and group match none of the three paths would never be loaded, and the
  // count would fall short.
  EXPECT_EQ(archive_.meshes.size(), dw::SampleItems().size());
  // Every texture the meshes name is written beside them.
  for (const std::string& texture : textures)
    EXPECT_TRUE(dir_.Exists("Data/Hero/" + texture) || dir_.Exists("Data/NPC/field/" + texture)) << texture;
}

TEST_F(SampleFiguresTest, MeshBonesAreSkeletonBones) {
  const std::vector<std::string>& human = dw::HumanBones();
  for (const char* bone : {"Spine02", "Head", "R_Hand_tip", "L_Hand_tip"})
    EXPECT_NE(std::find(human.begin(), human.end(), bone), human.end()) << bone;
  // Stops at the first bone missing from the skeleton. A mesh without bones passes.
  const auto known = [](const dw::Cmx& cmx, const std::vector<std::string>& skeleton) {
    for (const std::string& bone : cmx.bones)
      if (std::find(skeleton.begin(), skeleton.end(), bone) == skeleton.end()) return false;
    return true;
  };
  for (dw::ArmourPart part : {dw::ArmourPart::Helm, dw::ArmourPart::Breast, dw::ArmourPart::Pants,
                              dw::ArmourPart::Gloves, dw::ArmourPart::Boots})
    EXPECT_TRUE(known(dw::ArmourCmx(part, "x.bmx"), human));
  // Of these kinds, 5 to 8, 10 and 11 must have a positive length; 9 and 12 to 15 must not.
  for (int kind = 5; kind <= 15; ++kind) {
    const dw::Cmx weapon = dw::WeaponCmx(kind, "x.bmx");
    EXPECT_TRUE(known(weapon, human)) << kind;
    // Swung weapons carry their blade length for the trail.
    EXPECT_EQ(weapon.header2[2] > 0, kind != 9 && kind < 12) << kind;
  }
  EXPECT_TRUE(known(dw::RobeCmx("x.bmx"), human));
  EXPECT_TRUE(known(dw::BeastCmx("x.bmx"), dw::BeastBones()));
}

TEST_F(SampleFiguresTest, PlayersHaveAnAnimationOfEveryPoseType) {
  std::set<int> types;
  for (const dw::FigureAnim& anim : dw::HumanAnims()) {
    // The insert reports false for a type that is already there, so a duplicate fails with its
    // name.
    EXPECT_TRUE(types.insert(anim.type).second) << anim.name;
    EXPECT_GT(anim.speed, 0) << anim.name;
  }
  // Eighty distinct integers with lowest 1 and highest 80 can only be 1 to 80 without a gap.
  EXPECT_EQ(types.size(), 80u);
  EXPECT_EQ(*types.begin(), 1);
  EXPECT_EQ(*types.rbegin(), 80);
  const std::vector<dw::FigureAnim> npc = dw::NpcAnims();
  // Non-player figures need just these ten types; further or repeated ones are allowed.
  for (int needed : {1, 2, 3, 41, 43, 44, 45, 46, 47, 48})
    EXPECT_TRUE(std::any_of(npc.begin(), npc.end(), [&](const dw::FigureAnim& a) { return a.type == needed; }))
        << needed;
}

}  // namespace
