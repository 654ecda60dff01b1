#include "client/character/char_ctrl.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<gCharAnimSet> Set(const std::string& group, std::vector<std::string> bones) {
  auto set = std::make_unique<gCharAnimSet>();
  set->fileName = group;
  for (std::string& name : bones) set->bones.push_back({std::move(name), -1, {}});
  set->boneCount = static_cast<int>(set->bones.size());
  return set;
}

class CharCtrlTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    ctrl_.m_animSets.push_back(Set("human.cax", {"Pelvis", "Head"}));
    ctrl_.m_animSets.push_back(Set("beast.cax", {"Body"}));
    ctrl_.m_animSets.push_back(Set("human.cax", {"Head", "Pelvis"}));
    auto mesh = std::make_unique<gCharMesh>();
    mesh->fileName = "sword.cmx";
    ctrl_.m_meshes.push_back(std::move(mesh));
    ctrl_.m_charItems[20] = std::make_unique<gCharItem>();
    ctrl_.m_skills[31] = std::make_unique<gCharSkill>();
  }
  gCharCtrl& ctrl_ = gCharCtrl::GetInstance();
};

TEST_F(CharCtrlTablesTest, BonesAreFoundInTheFirstSetOfTheGroup) {
  EXPECT_EQ(ctrl_.FindAnimElement("human.cax", "Head"), 1);
  EXPECT_EQ(ctrl_.FindAnimElement("beast.cax", "Head"), -1);
  EXPECT_EQ(ctrl_.FindAnimElement("HUMAN.CAX", "Head"), -1);
  EXPECT_EQ(ctrl_.FindAnimElement("bird.cax", "Head"), -1);
}

TEST_F(CharCtrlTablesTest, CollectingAppendsTheGroupInTableOrder) {
  std::vector<gCharAnimSet*> list = {nullptr};
  EXPECT_EQ(ctrl_.CollectAnimSets("human.cax", list), 3);
  EXPECT_EQ(list[1], ctrl_.m_animSets[0].get());
  EXPECT_EQ(list[2], ctrl_.m_animSets[2].get());
  EXPECT_EQ(ctrl_.CollectAnimSets("bird.cax", list), 3);
}

TEST_F(CharCtrlTablesTest, LookupsFindExactKeysOnly) {
  EXPECT_EQ(ctrl_.FindMesh("sword.cmx"), ctrl_.m_meshes[0].get());
  EXPECT_EQ(ctrl_.FindMesh("Sword.cmx"), nullptr);
  EXPECT_EQ(ctrl_.FindCharItem(20), ctrl_.m_charItems[20].get());
  EXPECT_EQ(ctrl_.FindCharItem(21), nullptr);
  EXPECT_EQ(ctrl_.FindSkill(31), ctrl_.m_skills[31].get());
  EXPECT_EQ(ctrl_.FindSkill(-1), nullptr);
}

}  // namespace
