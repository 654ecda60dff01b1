// The skill table read from a plain "skill.txt" over animation sets put into
// the character manager, and the SK_ names.

#include <gtest/gtest.h>

#include <memory>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_skill.h"
#include "client/character/script_char.h"
#include "client/world/effect_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/emx_writer.h"

namespace {

namespace dw = data_writers;

// AT_MAGE_ATTACK1 .. AT_MAGE_ATTACK4 and AT_MAGE_TELE are 33 .. 37.
constexpr int kMageAttack1 = 33, kMageAttack2 = 34;

// Fixture for tests that parse a skill file: it lays out a data root with one icon, its texture
// and one effect, and fills the animation sets that the AT_ names in a line resolve to. The effect
// is written before the effect manager's Init, and the tests then expect it at index 0.
class SkillScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    gl_ = std::make_unique<testing_support::GLContext>();
    ASSERT_TRUE(gl_->Ok());
    dw::Button icon;
    icon.rect = {0, 0, 22, 22};
    icon.texture = "fire.bmx";
    const dw::UiFiles files = dw::WriteButton(icon);
    dir_.Write("Data/ui/skill/fire.blk", files.blk);
    dir_.Write("Data/ui/skill/fire.bmx", files.bmx);
    dir_.Write("Data/Sfx/emx/fire.emx", dw::WriteEmx(dw::NewEmx("fire.emx")));
    gSfxEffectCtrl::GetInstance().Init();
    // Type 33 is added twice around 34, at indexes 0 and 2, so a test can tell whether a lookup
    // takes the first or the last set of a type.
    for (int type : {kMageAttack1, kMageAttack2, kMageAttack1}) AddSet(type);
  }
  // The manager owns the set. The returned pointer stays good when more sets are added, because
  // growing the vector moves the owning pointers and not the sets.
  static gCharAnimSet* AddSet(int type) {
    auto set = std::make_unique<gCharAnimSet>();
    set->type = type;
    Chars().m_animSets.push_back(std::move(set));
    return Chars().m_animSets.back().get();
  }
  void Load(const std::string& text) {
    dir_.Write("Data/skill.txt", text);
    gScriptChar::ParseSkillScript();
  }
  static gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::GLContext> gl_;
};

TEST_F(SkillScriptTest, ASkillLineFillsItsEntry) {
  // A line has thirteen arguments after the keyword: id, icon, two effects, four animations, type
  // and four numbers.
  Load(
      "skill 21 fire.blk fire.emx nowhere.emx AT_MAGE_ATTACK1 AT_MAGE_ATTACK2 AT_NOTUSE AT_NOTUSE SK_FIREBOLT "
      "900 10.5 30 7\n");
  const gCharSkill* skill = Chars().FindSkill(21);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->skillId, 21);
  EXPECT_EQ(skill->firstEffect, 0);
  EXPECT_EQ(skill->secondEffect, -1);  // an unknown effect is none, not an error
  EXPECT_EQ(skill->skillType, SK_FIREBOLT);
  EXPECT_FLOAT_EQ(skill->areaDistance, 900);
  EXPECT_FLOAT_EQ(skill->areaWidth, 10.5f);
  EXPECT_FLOAT_EQ(skill->areaSpan, 30);
  EXPECT_FLOAT_EQ(skill->fourthNumber, 7);
  EXPECT_EQ(skill->anims[0], Chars().m_animSets[2].get());  // the last set of the type
  EXPECT_EQ(skill->anims[1], Chars().m_animSets[1].get());
  // No set of type 0 exists yet, so AT_NOTUSE resolves to null here without an error.
  EXPECT_EQ(skill->anims[2], nullptr);
  EXPECT_EQ(skill->anims[3], nullptr);
  EXPECT_EQ(skill->icon.m_file, "fire.blk");
  EXPECT_EQ(skill->icon.m_sound, "ui_button2.ssx");
  EXPECT_FALSE(skill->icon.m_quad.parts.empty());
}

TEST_F(SkillScriptTest, AnEmptyTypeIsPassiveAndNoSetForAT_NOTUSEIsNoError) {
  Load("skill 1 fire.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0\n");
  const gCharSkill* skill = Chars().FindSkill(1);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->skillType, SK_PASSIVE);
  EXPECT_EQ(skill->firstEffect, -1);
  EXPECT_EQ(skill->secondEffect, -1);
  for (gCharAnimSet* anim : skill->anims) EXPECT_EQ(anim, nullptr);

  // AT_NOTUSE is looked up like the other names, as type 0. Once a set of that type exists, all
  // four places point at it instead of being null.
  const gCharAnimSet* unused = AddSet(0);
  Load("skill 2 fire.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0\n");
  for (gCharAnimSet* anim : Chars().FindSkill(2)->anims) EXPECT_EQ(anim, unused);
}

TEST_F(SkillScriptTest, TheFirstOfTwoEqualIdsStaysAndOtherKeywordsAreIgnored) {
  // None of the first four lines may count as a skill: a comment, a longer word, another keyword
  // and the keyword in capitals. Taken as skill lines they would have too few arguments and end
  // the program.
  Load(
      "// skill 5\nskills 5 x\nmesh 1 2 3\nSKILL 5\n"
      "skill 5 fire.blk \"\" \"\" AT_MAGE_ATTACK1 AT_NOTUSE AT_NOTUSE AT_NOTUSE SK_SLASH 1 0 0 0\n"
      "skill 5 fire.blk \"\" \"\" AT_MAGE_ATTACK2 AT_NOTUSE AT_NOTUSE AT_NOTUSE SK_INFERNO 2 0 0 0\n");
  ASSERT_EQ(Chars().m_skills.size(), 1u);
  EXPECT_EQ(Chars().FindSkill(5)->skillType, SK_SLASH);
  EXPECT_FLOAT_EQ(Chars().FindSkill(5)->areaDistance, 1);
}

struct BadSkill {
  const char* what;
  const char* line;
  const char* message;  // a pattern of the fatal message
};

// googletest calls this to show a parameter. Without it the struct would be printed as raw bytes,
// which are pointers here.
void PrintTo(const BadSkill& skill, std::ostream* out) { *out << skill.what; }

class BadSkillTest : public SkillScriptTest, public testing::WithParamInterface<BadSkill> {};

TEST_P(BadSkillTest, EndsTheProgram) {
  EXPECT_EXIT(Load(std::string("// the skills\n") + GetParam().line + "\n"), testing::ExitedWithCode(3),
              GetParam().message);
}

// AT_MAGE_TELE is a known name, but the fixture adds no set of type 37, and unlike AT_NOTUSE that
// is fatal. An empty argument is accepted for an effect or the type but not for an animation. The
// last argument makes the test name from what, so each what must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadSkillTest,
    testing::Values(
        BadSkill{"AnimationNotLoaded",
                 "skill 31 fire.blk \"\" \"\" AT_MAGE_TELE AT_NOTUSE AT_NOTUSE AT_NOTUSE SK_TELEPORT 0 800 0 0",
                 "SCRIPT ERROR \\(File : skill\\.csc, Line : 1\\)\n\\[skill 31 fire\\.blk \"\" \"\" AT_MAGE_TELE"},
        BadSkill{"TwelveArguments", "skill 31 fire.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE \"\" 0 0 0",
                 "SCRIPT ERROR \\(File : skill\\.csc, Line : 1\\)"},
        BadSkill{"LowerCaseType", "skill 3 fire.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE sk_slash 0 0 0 0",
                 "CAN NOT FIND UNIQUE ID = sk_slash\n"},
        BadSkill{"UnknownAnimation", "skill 3 fire.blk \"\" \"\" AT_NOTUSE AT_FLY AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0",
                 "CAN NOT FIND UNIQUE ID = AT_FLY\n"},
        BadSkill{"EmptyAnimation", "skill 3 fire.blk \"\" \"\" AT_NOTUSE \"\" AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0",
                 "CAN NOT FIND UNIQUE ID = \n"},
        BadSkill{"MissingIcon", "skill 3 ice.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0",
                 "\\[E1042\\].*ice\\.blk"}),
    [](const testing::TestParamInfo<BadSkill>& info) { return info.param.what; });

// The match is exact in case too: SK_SLASH gives 2, while SK_Slash ends the program.
TEST(SkillTypes, NamesGiveTheirValuesExactly) {
  const struct {
    const char* name;
    int value;
  } types[] = {{"SK_PASSIVE", 0}, {"SK_FIREBOLT", 1}, {"SK_SLASH", 2},
               {"SK_INFERNO", 3}, {"SK_TELEPORT", 4}, {"SK_RANDOMSHOT", 5}};
  for (const auto& t : types) EXPECT_EQ(gCharSkill::TypeFromName(t.name), t.value) << t.name;
  EXPECT_EXIT(gCharSkill::TypeFromName("SK_Slash"), testing::ExitedWithCode(3), "CAN NOT FIND UNIQUE ID = SK_Slash");
}

}  // namespace
