// The sample data set's map loads as the local servers name it.

#include <gtest/gtest.h>

#include "client/character/char_main_player.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/ui/ui_win_hp.h"
#include "platform/audio.h"
#include "tests/client/world/map_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

class SampleMapTest : public map_testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(sample_data::WriteMap(Map().GetDataRoot()));
  }
  void TearDown() override {
    MapTest::TearDown();
    gSoundCtrl::GetInstance().Shutdown();
  }
  // As the login core loads it: from the folder "map".
  static int LoadField() {
    gUtil::PushFolder("map");
    const int result = Load("field.map");
    gUtil::PopFolder();
    return result;
  }
};

TEST_F(SampleMapTest, LoadsWithSoundOff) {
  gUIWinHP hp;
  ASSERT_EQ(LoadField(), 1);
  EXPECT_EQ(hp.MapTitle(), "초원");
  EXPECT_EQ(Terrain().width, 48);
  EXPECT_EQ(Terrain().height, 48);
  EXPECT_EQ(Terrain().textures.size(), 3u);
  EXPECT_TRUE(Terrain().textures[1].soundRecords.empty());
  EXPECT_EQ(Terrain().areas.size(), 3u);
  EXPECT_EQ(Terrain().areas[2].mapJump, 2);
  EXPECT_EQ(Objects().meshes.size(), 2u);
  EXPECT_EQ(Objects().meshes[1].partCount, 4);
  EXPECT_EQ(Objects().textures.size(), 4u);
  EXPECT_EQ(Objects().objects.size(), 9u);

  // The wall blocks all along but for its gap; the hill rises; the town is paved.
  EXPECT_TRUE(Terrain().GetTile(3050, 2350)->flags & TILE_BLOCKED);
  EXPECT_FALSE(Terrain().GetTile(3050, 2450)->flags & TILE_BLOCKED);
  EXPECT_TRUE(Terrain().GetTile(4050, 1050)->flags & TILE_HOLE);
  EXPECT_TRUE(Terrain().GetTile(2200, 900)->flags & TILE_TOWN);
  float top = 0;
  ASSERT_EQ(Map().GetTerrainHeight(1200, 3400, &top), 1);
  EXPECT_NEAR(top, 600, 1);
  const gVector3& start = gCharMainPlayer::GetInstance().m_startPos;
  EXPECT_EQ(start.x, 2200);
  EXPECT_EQ(start.z, 900);
}

TEST_F(SampleMapTest, LoadsWithSoundOnAndItsFootsteps) {
  plat::UseLoopbackAudio(true);
  gFeatureFlags |= FEATURE_SOUND;
  ASSERT_EQ(gSoundCtrl::GetInstance().Init(0), 1);
  ASSERT_EQ(LoadField(), 1);
  ASSERT_EQ(Terrain().textures[1].soundRecords.size(), 2u);
  EXPECT_EQ(Terrain().textures[1].soundRecords[1]->kind, 1);
  EXPECT_NE(Terrain().areas[0].sound, nullptr);
  EXPECT_NE(gSoundCtrl::GetInstance().FindSound("mill_loop.ssx"), nullptr);
}

}  // namespace
