/*
 * Checks the shared texture list against real files and a real GL context: adding by folder and
 * name, lookup and binding by short name, removal of entries added without the keep flag, and full
 * release. Tests write small one-colour files under a temporary data root, then load them through
 * the single gTexList instance. That instance outlives the fixture, so it is emptied after each
 * test; expected indices such as 0 for a first addition depend on this.
 */
#include "client/core/tex_list.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/core/tex.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace dw = data_writers;

class TexListTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    // The cache is static and may still hold a name from an earlier test's context. A new texture
    // given the same number would then count as bound and its bind would be skipped.
    gTex::ResetBoundCache();
  }
  // Runs before the members are destroyed, so the list is emptied while gl_ still exists.
  void TearDown() override { list_.ReleaseAll(); }

  // A one-colour texture "Data/<folder>/<name>"; the colour tells files apart.
  void Write(const std::string& folder, const std::string& name, std::uint8_t red) {
    const dw::Bytes bytes = dw::SolidBmx(4, 4, 3, red, 0, 0);
    dir_.Write("Data/" + folder + "/" + name, std::string(bytes.begin(), bytes.end()));
  }
  void Remove(const std::string& folder, const std::string& name) {
    std::filesystem::remove(dir_ / ("Data/" + folder + "/" + name));
  }

  testing_support::GLContext gl_;
  testing_support::TempDir dir_;
  gTexList& list_ = gTexList::GetInstance();
};

TEST_F(TexListTest, AddingANameAgainFindsTheLoadedTexture) {
  Write("Hero", "item_box_01.bmx", 1);
  const int first = list_.Add("Hero", "item_box_01.bmx", 1);
  EXPECT_EQ(first, 0);
  // The file is gone: a second load would be fatal.
  Remove("Hero", "item_box_01.bmx");
  EXPECT_EQ(list_.Add("Hero", "item_box_01.bmx", 0), first);
  EXPECT_EQ(list_.Add("Hero", "Item_Box_01.BMX", 0), first);  // letter case does not matter
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Get(first)->keep, 1u);  // the first addition's flag stays
}

// Entries are matched by file name alone. The second frame.bmx gets the first one's index despite
// its other folder and colour, and other.bmx landing on a + 1 shows that no entry was added in
// between.
TEST_F(TexListTest, FilesOfOneNameInDifferentFoldersShareAnEntry) {
  Write("ui/main", "frame.bmx", 10);
  Write("sfx", "frame.bmx", 20);
  Write("sfx", "other.bmx", 30);
  const int a = list_.Add("ui/main", "frame.bmx", 0);
  EXPECT_EQ(list_.Add("sfx", "frame.bmx", 0), a);
  EXPECT_EQ(list_.Add("sfx", "other.bmx", 0), a + 1);
  EXPECT_EQ(list_.Get(a)->shortName, "frame.bmx");
}

TEST_F(TexListTest, FindAndIndexOfByShortName) {
  Write("Hero", "Level_Effect.bmx", 1);
  const int index = list_.Add("Hero", "Level_Effect.bmx", 1);
  EXPECT_EQ(list_.IndexOf("level_effect.bmx"), index);
  EXPECT_EQ(list_.Find("LEVEL_EFFECT.BMX"), list_.Get(index));
  // The extension is part of the short name, so the bare stem finds nothing.
  EXPECT_EQ(list_.IndexOf("level_effect"), -1);
  EXPECT_EQ(list_.Find("missing.bmx"), nullptr);
  EXPECT_EQ(list_.Get(-1), nullptr);
  EXPECT_EQ(list_.Get(list_.Count()), nullptr);
}

TEST_F(TexListTest, BindByNameBindsTheNamedTextureOrNothing) {
  Write("sfx/sub", "ati_shadow.bmx", 1);
  const int index = list_.Add("sfx/sub", "ati_shadow.bmx", 1);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(list_.BindByName("unknown.bmx"), 0);
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(list_.BindByName("ati_shadow.bmx"), 1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, GLint(list_.Get(index)->frames[0].glName));
}

// b.bmx at index 1 lacks the keep flag. Its removal moves c.bmx from 2 to 1, so an index held
// across RemoveUnkept can point at another texture.
TEST_F(TexListTest, RemoveUnkeptKeepsTheOrderOfTheRest) {
  Write("t", "a.bmx", 1);
  Write("t", "b.bmx", 2);
  Write("t", "c.bmx", 3);
  list_.Add("t", "a.bmx", 1);
  list_.Add("t", "b.bmx", 0);
  EXPECT_EQ(list_.Add("t", "c.bmx", 1), 2);
  list_.RemoveUnkept();
  ASSERT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.Get(0)->shortName, "a.bmx");
  EXPECT_EQ(list_.IndexOf("c.bmx"), 1);
  EXPECT_EQ(list_.IndexOf("b.bmx"), -1);
}

TEST_F(TexListTest, ReleaseAllEmptiesTheListButKeepsTheDefault) {
  Write("t", "a.bmx", 1);
  ASSERT_EQ(list_.CreateDefault(), 1);
  gTex* def = list_.GetDefault();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->frames[0].width, 16);
  EXPECT_EQ(def->frames[0].height, 16);
  list_.Add("t", "a.bmx", 1);
  list_.ReleaseAll();
  EXPECT_EQ(list_.Count(), 0);
  // The default lives outside the counted entries: the count is 0, yet its pointer and GL texture
  // survive.
  EXPECT_EQ(list_.GetDefault(), def);
  EXPECT_EQ(glIsTexture(def->frames[0].glName), GL_TRUE);
}

TEST_F(TexListTest, AddingAMissingFileIsFatal) {
  EXPECT_EXIT(list_.Add("Hero", "nothing_here.bmx", 1), testing::ExitedWithCode(3),
              "\\[E1035\\].*Hero/nothing_here\\.bmx");
}

}  // namespace
