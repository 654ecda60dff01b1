// Whole frames against the reference pictures in tests/pictures: the map
// benchmark's scene (terrain, layered and fading structures) and the sample
// world with twenty characters (armour, weapons, glows, trails, shadows,
// names, weather, flares and effects). Every pixel within 1 per channel,
// and the GL state cache agreeing with GL after every frame.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "client/core/gl_state_cache.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/frame_picture.h"
#include "tests/support/gl_context.h"
#include "tests/support/map_bench_scene.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_data/sample_data.h"

namespace {

using testing_support::CompareWithPicture;

void ExpectPicture(const char* name, const testing_support::GLContext& gl) {
  glFinish();
  const testing_support::PictureDifference d = CompareWithPicture(name, gl.ReadPixels(), gl.Width(), gl.Height(), 1);
  ASSERT_TRUE(d.readable) << name;
  EXPECT_EQ(d.pixelsOver, 0) << name << ": worst channel off by " << d.worst;
}

TEST(FramePictures, TheMapBenchmarkSceneDrawsAsItsPicture) {
  testing_support::GLContext gl(256, 192);
  ASSERT_TRUE(gl.Ok());
  gWinGL::GetInstance().Resize(256, 192);
  testing_support::MapBenchScene scene;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glClearColor(0.1f, 0.2f, 0.3f, 1);
  for (int frame = 0; frame < 2; ++frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const gFrameView view = gDrawMap::GetInstance().SetupProjection().value();
    gMapCtrl::GetInstance().StepFrame(view);
    gDrawMap::GetInstance().DrawWorld(view);
    gDrawMap::GetInstance().DrawDeferred(view);
  }
  ExpectPicture("map_bench_scene", gl);
}

TEST(FramePictures, TheSampleWorldWithTwentyCharactersDrawsAsItsPicture) {
  testing_support::TempDir dir;
  ASSERT_TRUE(sample_data::WriteSampleData(dir / "Data"));
  testing_support::GLContext gl(800, 600);
  ASSERT_TRUE(gl.Ok());
  ASSERT_TRUE(testing_support::StartSampleWorld(dir / "Data", 800, 600));
  gCharInst* player = testing_support::PlaceSampleFigures();
  testing_support::PlaceCrowd(15);
  testing_support::EnterWorld(player);
  int mismatches = 0;  // of the GL state cache with GL, in debug builds
  for (int frame = 0; frame < 40; ++frame) {
    testing_support::RunWorldFrame(50);
    mismatches += gGL::VerifyState();
  }
  EXPECT_EQ(mismatches, 0);
  ExpectPicture("sample_world_20_characters", gl);
  testing_support::StopSampleWorld();
}

}  // namespace
