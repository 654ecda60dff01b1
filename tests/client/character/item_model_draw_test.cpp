// The item-model draw on a real context: the sample sword's ground and
// interface models, textured with the sample weapon texture.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "client/character/char_archive.h"
#include "client/character/char_mesh.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "tests/client/character/character_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/data_writers/figure_builder.h"

namespace {

using namespace character_test;

constexpr std::uint32_t kBackground = 0x000000FF;

// The sample "weapon.bmx" (195, 195, 205) with its darker rim, as the
// minified texture shows it on faces a few pixels wide.
bool IsWeapon(std::uint32_t rgba) {
  const int r = rgba >> 24, g = (rgba >> 16) & 255, b = (rgba >> 8) & 255;
  return r > 140 && r <= 195 && g == r && b >= r && b - r <= 12;
}

class ItemModelDrawTest : public CharacterFiles {
 protected:
  void SetUp() override {
    CharacterFiles::SetUp();
    ASSERT_TRUE(gl_.Ok());
    for (const dw::FigureFile& file : dw::SampleCharacterFiles())
      if (file.path == "Hero/sword.cmx" || file.path == "Hero/weapon.bmx") Write(file.path, file.bytes);
    std::vector<std::string> names;
    sword_ = archive_.LoadMesh(dir_ / "Data/Hero/sword.cmx", names);
    ASSERT_EQ(gTexList::GetInstance().Add("Hero", names[sword_->textureIndex], 1), sword_->textureIndex);
    gTex::ResetBoundCache();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    gTexList::GetInstance().ReleaseAll();
    CharacterFiles::TearDown();
  }
  void Project(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -100, 100);
    glMatrixMode(GL_MODELVIEW);
  }

  testing_support::GLContext gl_{64, 64};
  gCharMesh* sword_ = nullptr;
};

TEST_F(ItemModelDrawTest, GroundModelStandsTheSwordUp) {
  Project(-32, 32, -8, 56);  // one world unit a pixel, the ground 8 pixels up
  sword_->DrawGroundModel();
  // The blade runs from 14.4 to 45.6 units up, 1.6 either side of the axis;
  // the guard is 12.8 wide from 11.5 to 14.4 units up.
  EXPECT_TRUE(IsWeapon(gl_.PixelAt(32, 8 + 30)));
  EXPECT_TRUE(IsWeapon(gl_.PixelAt(32, 8 + 40)));
  EXPECT_TRUE(IsWeapon(gl_.PixelAt(34, 8 + 13)));
  EXPECT_EQ(gl_.PixelAt(35, 8 + 30), kBackground);
  EXPECT_EQ(gl_.PixelAt(32, 8 + 50), kBackground);
  EXPECT_EQ(gl_.PixelAt(12, 8 + 13), kBackground);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ItemModelDrawTest, InterfaceModelFillsItsCellsFromTheTopLeft) {
  Project(0, 64, 64, 0);  // the windows' layout: y down
  sword_->DrawInterfaceModel();
  // One cell wide, three high: the blade from x 8 to 12 and y 3 to 42.
  EXPECT_TRUE(IsWeapon(gl_.PixelAt(10, 63 - 20)));
  EXPECT_TRUE(IsWeapon(gl_.PixelAt(10, 63 - 50)));  // the grip
  EXPECT_EQ(gl_.PixelAt(15, 63 - 20), kBackground);
  EXPECT_EQ(gl_.PixelAt(30, 63 - 20), kBackground);
  // No array is left enabled on the model's memory.
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

}  // namespace
