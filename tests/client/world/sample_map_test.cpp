// The sample data set's map loads as the local servers name it.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/character/script_char.h"
#include "client/core/frame_time.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/ui/ui_win_hp.h"
#include "client/world/light_gen.h"
#include "client/world/path_finder.h"
#include "client/world/sfx_particle_ctrl.h"
#include "client/world/sfx_trigger_ctrl.h"
#include "platform/audio.h"
#include "tests/client/world/map_fixture.h"
#include "tools/local_servers/sample_world.h"
#include "tools/sample_data/sample_data.h"

namespace {

class SampleMapTest : public map_testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(sample_data::WriteMap(Map().GetDataRoot()));
  }
  void TearDown() override {
    gLightGen::GetInstance().Clear();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    MapTest::TearDown();
    gSoundCtrl::GetInstance().Shutdown();
  }
  static int VertexSum(int x, int z) {
    const std::uint8_t* c = &Terrain().litColours[(std::size_t(z) * 49 + std::size_t(x)) * 3];
    return c[0] + c[1] + c[2];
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
  EXPECT_EQ(Terrain().areas.size(), 4u);
  EXPECT_EQ(Terrain().areas[2].mapJump, 2);
  EXPECT_EQ(Objects().meshes.size(), 2u);
  EXPECT_EQ(Objects().meshes[1].partCount, 4);
  EXPECT_EQ(Objects().textures.size(), 4u);
  EXPECT_EQ(Objects().objects.size(), 10u);

  // The wall blocks all along but for its gap; the hill rises; the town is paved.
  EXPECT_TRUE(Terrain().GetTile(3050, 2350)->flags & TILE_BLOCKED);
  EXPECT_FALSE(Terrain().GetTile(3050, 2450)->flags & TILE_BLOCKED);
  EXPECT_TRUE(Terrain().GetTile(4050, 1050)->flags & TILE_HOLE);
  EXPECT_TRUE(Terrain().GetTile(2200, 900)->flags & TILE_TOWN);
  float top = 0;
  ASSERT_EQ(Map().GetTerrainHeight(1200, 3400, &top), 1);
  EXPECT_NEAR(top, 600, 1);
  // The start ("/hango") is where the local servers start and revive a player.
  const gVector3& start = gCharMainPlayer::GetInstance().m_startPos;
  EXPECT_EQ(start.x, local_servers::sample_world::kStartX);
  EXPECT_EQ(start.z, local_servers::sample_world::kStartZ);
  EXPECT_FALSE(Terrain().GetTile(start.x, start.z)->flags & (TILE_BLOCKED | TILE_HOLE));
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

TEST_F(SampleMapTest, TheTownAndTheHouseAreLitAndTheWallsShadowIsDarker) {
  ASSERT_EQ(LoadField(), 1);
  EXPECT_GT(VertexSum(22, 9), 450);  // the town by the house, warm
  const std::vector<std::uint8_t>& house = Objects().objects[0].meshInst->litColours;
  ASSERT_FALSE(house.empty());
  int darkest = 255, brightest = 0;
  for (std::size_t corner = 0; corner < house.size(); corner += 3) {
    darkest = std::min<int>(darkest, house[corner]);
    brightest = std::max<int>(brightest, house[corner]);
  }
  EXPECT_GT(darkest, 0);  // walls facing away still get the light beside the house
  EXPECT_GT(brightest, 150);
  // Eleven tiles either side of the warm light, flat ground: east of the
  // wall the dark light takes its share away.
  EXPECT_LT(VertexSum(35, 20), VertexSum(13, 20) - 200);
}

TEST_F(SampleMapTest, TheLampByTheHouseBlinks) {
  ASSERT_EQ(LoadField(), 1);
  ASSERT_EQ(gLightGen::GetInstance().GetDynamicLights().size(), 1u);
  gCharInst me;
  me.m_pos.Set(2200, 0, 900);  // in the town, by the house
  gCharMainPlayer::GetInstance().SetCharInst(&me);
  std::uint8_t on[4], off[4];
  gameClockSeconds = 0.5f;
  gLightGen::GetInstance().UpdateDynamic();
  gLightGen::GetInstance().GetVertexColor(24, 13, on);
  gameClockSeconds = 1.5f;
  gLightGen::GetInstance().UpdateDynamic();
  gLightGen::GetInstance().GetVertexColor(24, 13, off);
  EXPECT_EQ(gLightGen::GetInstance().GetActiveLights().size(), 1u);
  EXPECT_GT(on[0] + on[1] + on[2], off[0] + off[1] + off[2] + 100);
}

TEST_F(SampleMapTest, APathAcrossTheWallGoesThroughItsGap) {
  ASSERT_EQ(LoadField(), 1);
  gPathFinder path;
  ASSERT_EQ(path.FindPath(2650, 2050, 3450, 2050), 1);
  EXPECT_LT(path.GetStepCount(), 65);  // short enough for a character to keep
  bool throughGap = false;
  for (; !path.IsAtEnd(); path.NextStep()) {
    const gMapTile* tile = Terrain().GetTile(float(path.GetX()), float(path.GetZ()));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->flags & TILE_BLOCKED);
    throughGap |= path.GetX() / 100 == 30 && path.GetZ() / 100 == 24;
  }
  EXPECT_TRUE(throughGap);
  EXPECT_EQ(path.GetX(), 3450);
}

// The town stands in its fog and ambient sound, the start in a haze of its
// own; the falling leaves and the flare find their textures among those of
// "sfx/sub".
TEST_F(SampleMapTest, ItsWeatherFlareAndStartAreasFindWhatTheyName) {
  ASSERT_TRUE(sample_data::WriteWeather(Map().GetDataRoot()));
  ASSERT_EQ(LoadField(), 1);
  gScriptChar::LoadSubTextures();
  gSfxParticleCtrl& weather = gSfxParticleCtrl::GetInstance();
  weather.LoadWeather();
  EXPECT_EQ(weather.Kind(), gSfxParticleCtrl::kWindDown);
  EXPECT_EQ(weather.Texture(), gTexList::GetInstance().IndexOf("wind_leaf.bmx"));
  EXPECT_GE(weather.Texture(), 0);
  EXPECT_GE(gTexList::GetInstance().IndexOf("flare.bmx"), 0);

  gCharInst me;
  me.m_pos.Set(2200, 0, 900);
  gCharMainPlayer::GetInstance().SetCharInst(&me);
  gSfxTriggerCtrl::GetInstance().FindAreas();
  ASSERT_EQ(gSfxTriggerCtrl::GetInstance().CurrentAreas().size(), 1u);
  const gMapArea& town = *gSfxTriggerCtrl::GetInstance().CurrentAreas()[0];
  EXPECT_TRUE(town.fogOn);
  EXPECT_GT(town.fogBlue, town.fogRed);  // a colour of its own, not black
  EXPECT_EQ(town.soundMode, 1);

  me.m_pos = gCharMainPlayer::GetInstance().m_startPos;
  gSfxTriggerCtrl::GetInstance().FindAreas();
  ASSERT_EQ(gSfxTriggerCtrl::GetInstance().CurrentAreas().size(), 1u);
  const gMapArea& haze = *gSfxTriggerCtrl::GetInstance().CurrentAreas()[0];
  EXPECT_TRUE(haze.fogOn);
  EXPECT_NE(haze.fogRed, town.fogRed);
  gSfxTriggerCtrl::GetInstance().Clear();
  gTexList::GetInstance().ReleaseAll();
}

}  // namespace
